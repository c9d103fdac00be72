#pragma once

#include <QCursor>
#include <QString>
#include <optional>

namespace korvane {

/// The two mouse pointers of a program's plots, by the names of its resources. Each is a drawing (SVG) whose element
/// "hotspot" is centred on the point that the pointer stands for. An empty name stands for no image.
struct PointerImages {
  QString hover;  ///< Over what can be dragged.
  QString drag;   ///< While it is dragged.
};

/// The pointer at the drawing's own size on a screen of `pixel_ratio`, drawn in device pixels. Nothing when the
/// resource is missing, is no drawing, or marks no hot spot.
std::optional<QCursor> LoadPointerImage(const QString& resource, qreal pixel_ratio);

}  // namespace korvane

#pragma once

#include <QImage>
#include <QStringList>
#include <filesystem>

#include "platform/status.h"

namespace korvane {

/// The picture types that can be written, as the filters of a save dialog: "Bmp (*.bmp *.dib *.rle)", ...
QStringList ListImageEncoderTypes();

/// The extension chooses the type; a missing or unknown one is a failure. A failure leaves an older file whole.
Status WritePicture(const QImage& picture, const std::filesystem::path& path);

}  // namespace korvane

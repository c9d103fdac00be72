#pragma once

#include <QComboBox>

#include "plot/controls/control_colors.h"

namespace korvane {

/// Turns the small deltas of fine wheels and touch pads into whole notches.
class WheelNotches {
 public:
  /// +1 for a notch away from the user, -1 for one towards the user, 0 while the sum is still too small.
  int Add(int delta);

 private:
  int sum_ = 0;
};

/// Where a list of `size` opens for the closed box at `box`: below it, or above when fewer than five rows fit there.
QRect PlaceDropList(const QRect& box, QSize size, int row_height, const QRect& screen);

/// A drop-down list in a plot's colours. `activated` reports each choice of the user, also one made with the wheel.
/// While closed it leaves the arrow keys and letters to the plot.
class CProPlotComboBox : public QComboBox {
  Q_OBJECT

 public:
  /// The font and the row height are those of the open list.
  CProPlotComboBox(const QFont& list_font, int row_height, QWidget* parent);

  const ControlColors& colors() const { return colors_; }
  void SetColors(const ControlColors& colors);
  /// For the closed box.
  void SetCaptionFont(const QFont& font);
  /// Rewrites the entries in place, so an open list stays open.
  void SetEntries(const QStringList& entries);

  /// The face and the current text, for pictures of the plot.
  void DrawFace(QPainter& painter, const QRect& rect) const;

  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  class EntryDelegate;

  void DrawCaption(QPainter& painter, const QRect& rect, const QString& text) const;

  QFont list_font_;
  QFont font_;
  int row_height_;
  ControlColors colors_;
  WheelNotches wheel_;
  QWidget* size_grip_;
};

}  // namespace korvane

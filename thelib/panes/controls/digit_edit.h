#pragma once

#include <QBasicTimer>
#include <QWidget>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace korvane {

/// A number field in the manner of an instrument's digit display. With the focus it is edited digit by digit;
/// without, arrows above and below the digit under the pointer step that digit. A value out of range is clamped,
/// framed in red, and makes the range pop up.
class COwnDrawEdit : public QWidget {
  Q_OBJECT

 public:
  explicit COwnDrawEdit(QWidget* parent = nullptr);

  /// Does not emit `Changed`.
  virtual void SetValue(double value);
  virtual double GetValue() const;
  /// The step decides the number of decimals; `digits` does when the step is 0. The value shown stays as it is.
  virtual void SetRange(double minimum, double maximum, double step, int digits = 0);

  QString Text() const { return QString::fromStdString(text_); }
  bool IsOutOfRange() const { return out_of_range_; }
  /// The cell of the character at `index` of `Text`. The caret stands at a cell's right edge.
  QRect CharacterRect(int index) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  /// The user changed the value. Typing that leaves the range is reported only when the focus goes.
  void Changed();

 protected:
  struct Range {
    double minimum = std::numeric_limits<std::int32_t>::min();
    double maximum = std::numeric_limits<std::int32_t>::max();
    double step = 1;
  };

  static constexpr int kTextMargin = 8;

  virtual void UpdateRangeTip();
  /// Places the frame and the digits with `SetRects`.
  virtual void LayoutRects();

  void SetRects(const QRect& frame, const QRect& text);
  const Range& ShownRange() const { return range_; }
  int Decimals() const { return decimals_; }

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  enum class HitRule { kClick, kHover };

  struct SpinArrow {
    QPolygon shape;
    bool active = false;
  };
  struct SpinArrows {
    int digit = 0;
    SpinArrow up;
    SpinArrow down;
  };

  int Length() const { return static_cast<int>(text_.size()); }
  char At(int index) const { return text_[static_cast<std::size_t>(index)]; }
  bool IsGap(int index) const;
  int PointIndex() const;
  int CharacterWidth(char character) const;
  int RightEdge(int index) const;
  int HitTestCharacter(int x, HitRule rule) const;

  void PlaceCaret(int index) { selection_start_ = selection_end_ = index; }
  void MoveCaret(int delta);
  void TypeCharacter(char character);
  void Negate();
  void StepDigit(int index, int direction);
  void UpdateSpinArrows(std::optional<QPoint> pointer);
  void PopUpRangeTip();

  QColor FrameColor() const;
  void PaintDigits(QPainter& painter) const;
  void PaintArrow(QPainter& painter, const SpinArrow& arrow) const;

  double value_ = 0;
  Range range_;
  int integer_digits_ = 8;
  int decimals_ = 4;
  bool out_of_range_ = false;
  std::string text_;

  // The selection holds the characters after the lower index, up to and including the higher.
  int selection_start_ = 0;
  int selection_end_ = 0;
  bool editing_ = false;
  bool caret_shown_ = false;
  QBasicTimer blink_timer_;
  std::optional<SpinArrows> arrows_;

  QRect frame_rect_;
  QRect text_rect_;
};

}  // namespace korvane

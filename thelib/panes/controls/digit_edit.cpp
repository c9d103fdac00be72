#include "panes/controls/digit_edit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "panes/controls/digit_text.h"

namespace korvane {
namespace {

using digit_text::kSeparator;

constexpr int kBlinkPeriodMs = 500;
constexpr int kArrowSlack = 2;
constexpr int kMarkSize = 8;

}  // namespace

COwnDrawEdit::COwnDrawEdit(QWidget* parent) : QWidget(parent) {
  // A click on an arrow must not start editing, so the mouse gives the focus only inside the frame.
  setFocusPolicy(Qt::TabFocus);
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  COwnDrawEdit::SetValue(0);
}

void COwnDrawEdit::SetValue(double value) {
  if (std::isnan(value) || value == 0) value = 0;  // also drops the sign of -0
  out_of_range_ = value < range_.minimum || value > range_.maximum;
  if (out_of_range_) QTimer::singleShot(0, this, &COwnDrawEdit::PopUpRangeTip);

  // While typing, a value too close to zero is left alone: further digits may bring it into the range.
  const bool negative = value < 0;
  if (negative || !editing_) value = std::max(value, range_.minimum);
  if (!negative || !editing_) value = std::min(value, range_.maximum);
  value_ = value;

  const int old_length = Length();
  text_ = digit_text::FormatValue(value_, integer_digits_, decimals_);
  selection_start_ = std::min(selection_start_, Length() - 1);
  selection_end_ = std::min(selection_end_, Length() - 1);
  if (Length() != old_length) arrows_.reset();
  update();
}

double COwnDrawEdit::GetValue() const { return value_; }

void COwnDrawEdit::SetRange(double minimum, double maximum, double step, int digits) {
  range_ = {minimum, maximum, step};
  decimals_ = std::max(0, step == 0 ? digits : -digit_text::MagnitudeDigits(std::abs(step)));
  const double largest = std::max(std::abs(minimum), std::abs(maximum));
  integer_digits_ = largest == 0 ? -digits : digit_text::MagnitudeDigits(largest);
  UpdateRangeTip();
  updateGeometry();
}

void COwnDrawEdit::UpdateRangeTip() {
  setToolTip(QString("[%1 %2]").arg(range_.minimum, 0, 'f', decimals_).arg(range_.maximum, 0, 'f', decimals_));
}

void COwnDrawEdit::PopUpRangeTip() {
  if (isVisible()) QToolTip::showText(mapToGlobal(frame_rect_.bottomLeft()), toolTip(), this);
}

// Geometry

QSize COwnDrawEdit::sizeHint() const {
  int width = 2 * kTextMargin;
  for (const char character : digit_text::FormatValue(range_.minimum < 0 ? -1 : 0, integer_digits_, decimals_)) {
    width += CharacterWidth(character);
  }
  const int arrow_height = CharacterWidth('8') + 1;
  return {width, fontMetrics().height() + 2 * arrow_height};
}

void COwnDrawEdit::LayoutRects() {
  const int digit_height = fontMetrics().height();
  const QRect line(0, height() / 2 - digit_height / 2, width(), digit_height);
  SetRects(line.adjusted(0, -1, 0, 1), line.adjusted(kTextMargin, 0, -kTextMargin, 0));
}

void COwnDrawEdit::SetRects(const QRect& frame, const QRect& text) {
  frame_rect_ = frame;
  text_rect_ = text;
  update();
}

bool COwnDrawEdit::IsGap(int index) const {
  return index >= 0 && index < Length() && (At(index) == '.' || At(index) == kSeparator);
}

int COwnDrawEdit::PointIndex() const { return static_cast<int>(std::min(text_.find('.'), text_.size())); }

int COwnDrawEdit::CharacterWidth(char character) const {
  return fontMetrics().horizontalAdvance(QLatin1Char(character == '.' || character == kSeparator ? character : '8'));
}

int COwnDrawEdit::RightEdge(int index) const {
  int x = text_rect_.x() + text_rect_.width();
  for (int i = Length() - 1; i > index; --i) x -= CharacterWidth(At(i));
  return x;
}

QRect COwnDrawEdit::CharacterRect(int index) const {
  const int left = RightEdge(index - 1);
  return {left, text_rect_.y(), RightEdge(index) - left, text_rect_.height()};
}

int COwnDrawEdit::HitTestCharacter(int x, HitRule rule) const {
  // A click finds the nearest place for the caret, hovering the digit under the pointer.
  const int reach = CharacterWidth('8') / (rule == HitRule::kClick ? 2 : 1);
  int index = Length() - 1;
  while (index >= 0 && x < RightEdge(index) - reach) --index;
  if (IsGap(index)) --index;
  if (rule == HitRule::kHover) index = std::max(index, static_cast<int>(text_.find_first_not_of("- ")));
  return index;
}

// Editing

void COwnDrawEdit::MoveCaret(int delta) {
  int index = std::min(selection_start_, selection_end_) + delta;
  if (IsGap(index)) index += delta < 0 ? -1 : 1;
  PlaceCaret(std::clamp(index, value_ < 0 ? 1 : 0, Length() - 1));
}

void COwnDrawEdit::TypeCharacter(char character) {
  const int low = std::min(selection_start_, selection_end_);
  const int high = std::max(selection_start_, selection_end_);
  if (high < 0) return PlaceCaret(high);
  const int point = PointIndex();
  const bool crosses_point = low + 1 < point && high >= point;

  std::string text = text_;
  const auto replace = [&text](int first, int last, const std::string& with) {
    const auto from = static_cast<std::size_t>(first);
    text.replace(from, static_cast<std::size_t>(last) + 1 - from, with);
  };
  if (low == high && low < point) {
    replace(low + 1, low, {character});
  } else if (low == high) {
    replace(low, low, {character});
    MoveCaret(1);
  } else if (high < point) {
    replace(low + 1, high, {character});
    MoveCaret(high - low);
  } else if (crosses_point) {
    replace(low + 1, high, {character, '.'});
  } else {
    const int kept_point = low + 1 == point ? 1 : 0;
    replace(low + 1 + kept_point, high, {character});
    MoveCaret(2 + kept_point);
  }

  COwnDrawEdit::SetValue(digit_text::ParseText(text));
  if (crosses_point) PlaceCaret(PointIndex() - 1);
  if (!out_of_range_) emit Changed();
}

void COwnDrawEdit::Negate() {
  COwnDrawEdit::SetValue(-value_);
  if (value_ != 0) MoveCaret(value_ < 0 ? 1 : -1);  // stays with its digit as the sign comes or goes
  if (!out_of_range_) emit Changed();
}

void COwnDrawEdit::StepDigit(int index, int direction) {
  const double stepped = value_ + direction * digit_text::PlaceValue(text_, index);
  // Rounded to what is shown, or the error of many steps would carry the value over a limit it only touches.
  COwnDrawEdit::SetValue(digit_text::ParseText(digit_text::FormatValue(stepped, 1, decimals_)));
  emit Changed();
}

void COwnDrawEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    TypeCharacter(static_cast<char>('0' + key - Qt::Key_0));
  } else if (key == Qt::Key_Backspace) {
    if (selection_start_ == selection_end_) --selection_start_;
    TypeCharacter(kSeparator);
  } else if (key == Qt::Key_Left || key == Qt::Key_Up) {
    MoveCaret(-1);
  } else if (key == Qt::Key_Right || key == Qt::Key_Down) {
    MoveCaret(1);
  } else if (key == Qt::Key_Minus) {
    Negate();
  } else if ((key == Qt::Key_Period || key == Qt::Key_Comma) && PointIndex() < Length()) {
    PlaceCaret(PointIndex() + 1);
  } else {
    return QWidget::keyPressEvent(event);
  }
  caret_shown_ = true;
  update();
}

void COwnDrawEdit::focusInEvent(QFocusEvent* event) {
  if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) PlaceCaret(PointIndex() - 1);
  editing_ = true;
  caret_shown_ = true;
  arrows_.reset();
  blink_timer_.start(kBlinkPeriodMs, this);
  update();
}

void COwnDrawEdit::focusOutEvent(QFocusEvent*) {
  editing_ = false;
  caret_shown_ = false;
  blink_timer_.stop();
  selection_end_ = selection_start_;
  update();
  if (!out_of_range_) return;
  COwnDrawEdit::SetValue(value_);
  emit Changed();
}

void COwnDrawEdit::timerEvent(QTimerEvent*) {
  caret_shown_ = !caret_shown_;
  update();
}

// Mouse

bool COwnDrawEdit::event(QEvent* event) {
  if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) LayoutRects();
  if (event->type() == QEvent::Leave) UpdateSpinArrows(std::nullopt);
  return QWidget::event(event);
}

void COwnDrawEdit::UpdateSpinArrows(std::optional<QPoint> pointer) {
  arrows_.reset();
  update();
  if (!pointer || editing_) return;

  const int digit = HitTestCharacter(pointer->x(), HitRule::kHover);
  const int right = RightEdge(digit);
  const int base = CharacterWidth('8') - 2;
  const auto triangle = [&](int y, int height) {
    return QPolygon({{right, y}, {right - base, y}, {right - base / 2, y + height}});
  };
  arrows_ = SpinArrows{digit,
                       {triangle(frame_rect_.top() - 1, -base), digit != 0 || At(0) != '9'},
                       {triangle(frame_rect_.bottom() + 2, base), digit >= digit_text::LeadingCount(text_)}};
}

void COwnDrawEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const QPoint point = event->position().toPoint();
  if (frame_rect_.contains(point)) {
    setFocus(Qt::MouseFocusReason);
    PlaceCaret(HitTestCharacter(point.x(), HitRule::kClick));
    update();
    return;
  }

  UpdateSpinArrows(point);
  if (!arrows_) return;
  const auto is_hit = [point](const SpinArrow& arrow) {
    const QMargins slack(kArrowSlack, kArrowSlack, kArrowSlack, kArrowSlack);
    return arrow.active && arrow.shape.boundingRect().marginsAdded(slack).contains(point);
  };
  if (is_hit(arrows_->up)) {
    StepDigit(arrows_->digit, 1);
  } else if (is_hit(arrows_->down)) {
    StepDigit(arrows_->digit, -1);
  }
  UpdateSpinArrows(point);
}

void COwnDrawEdit::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (editing_ && event->buttons().testFlag(Qt::LeftButton)) {
    selection_end_ = HitTestCharacter(point.x(), HitRule::kClick);
  }
  UpdateSpinArrows(point);
}

// Painting

QColor COwnDrawEdit::FrameColor() const {
  if (out_of_range_) return Qt::red;
  return palette().color(editing_ ? QPalette::Highlight : QPalette::Mid);
}

void COwnDrawEdit::PaintDigits(QPainter& painter) const {
  const int leading_count = digit_text::LeadingCount(text_);
  const int low = std::min(selection_start_, selection_end_);
  const int high = std::max(selection_start_, selection_end_);
  for (int i = 0; i < Length(); ++i) {
    const QRect cell = CharacterRect(i);
    const bool selected = i > low && i <= high;
    if (selected) painter.fillRect(cell, palette().highlight());
    const bool dimmed = i < leading_count && At(i) != '-';
    painter.setPen(dimmed ? palette().color(QPalette::Disabled, QPalette::Text)
                          : palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(cell, Qt::AlignCenter | Qt::TextDontClip, QString(QLatin1Char(At(i))));
  }
}

void COwnDrawEdit::PaintArrow(QPainter& painter, const SpinArrow& arrow) const {
  const QColor color = palette().color(arrow.active ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
  painter.setPen(color);
  painter.setBrush(color);
  painter.drawPolygon(arrow.shape);
}

void COwnDrawEdit::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(frame_rect_, isEnabled() ? palette().base() : palette().window());
  PaintDigits(painter);
  painter.setPen(FrameColor());
  painter.drawRect(frame_rect_.adjusted(0, 0, -1, -1));

  if (arrows_) {
    PaintArrow(painter, arrows_->up);
    PaintArrow(painter, arrows_->down);
  }
  if (caret_shown_) {
    painter.fillRect(RightEdge(selection_start_), text_rect_.y(), 1, text_rect_.height(), palette().text());
  }
  if (out_of_range_) {
    const QPoint corner = frame_rect_.topLeft() + QPoint(1, 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawPolygon(QPolygon({corner, corner + QPoint(kMarkSize, 0), corner + QPoint(0, kMarkSize)}));
  }
}

}  // namespace korvane

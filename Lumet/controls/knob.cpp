#include "Lumet/controls/knob.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "panes/qt_text.h"

namespace korvane::lumet {
namespace {

constexpr int kSweepDegrees = 270;
constexpr int kMinimumDegrees = 135;
constexpr int kShade = 55;
constexpr int kFocusShade = -40;

/// The offsets of the ticks outside the disc, in units of a sixteenth of the text height.
struct TickSpan {
  double inner;
  double outer;
};

QFont LabelFont(double points) {
  QFont font("Times New Roman");
  font.setStyleHint(QFont::Serif);
  font.setPointSizeF(points);
  return font;
}

QString Number(double value) { return QString::number(value, 'f', 0); }

}  // namespace

std::optional<int> FindExactEntry(std::span<const double> table, double value) {
  const auto found = std::ranges::find(table, value);
  if (found == table.end()) return std::nullopt;
  return static_cast<int>(found - table.begin());
}

CKnobControl::CKnobControl(Face face, QWidget* parent) : QAbstractSlider(parent), face_(face) {
  TakePaletteColors();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CKnobControl::TakePaletteColors() {
  m_clrKnob = palette().color(QPalette::Button);
  m_clrBack = palette().color(QPalette::Button);
  m_clrTicks = palette().color(QPalette::WindowText);
  m_clrText = palette().color(QPalette::WindowText);
  m_clrDisabled = palette().color(QPalette::Disabled, QPalette::WindowText);
}

void CKnobControl::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) {
    TakePaletteColors();
    update();
  }
  QAbstractSlider::changeEvent(event);
}

QColor CKnobControl::AdjustBrightness(int delta, const QColor& color) {
  if (delta < -255 || delta > 255) return color;
  const int channels[] = {color.red(), color.green(), color.blue()};
  int shift = delta;
  for (const int c : channels) {
    if (delta > 0 && c + delta > 255) shift = std::min(shift, 255 - c);
    if (delta <= 0 && c + delta < 0) shift = std::max(shift, -c);
  }
  return QColor(color.red() + shift, color.green() + shift, color.blue() + shift, color.alpha());
}

QRect CKnobControl::DiscRect() const {
  const int w = width();
  const int h = height();
  switch (face_) {
    case Face::kPlain: {
      const int s = std::min(w, h);
      return {static_cast<int>(0.1 * s), static_cast<int>(0.1 * s), static_cast<int>(0.8 * s),
              static_cast<int>(0.8 * s)};
    }
    case Face::kVolts:
    case Face::kTime:
      return {static_cast<int>(0.325 * w), static_cast<int>(0.3 * h), static_cast<int>(0.35 * w),
              static_cast<int>(0.35 * w)};
    case Face::kSamples:
      return {static_cast<int>(0.3 * w), static_cast<int>(0.3 * h), static_cast<int>(0.4 * w),
              static_cast<int>(0.4 * w)};
    case Face::kSpectrum: {
      const int side = static_cast<int>(0.8 * std::min(w, h));
      return {w / 2 - side / 2, h / 2 - side / 2, side, side};
    }
  }
  return {};
}

QPoint CKnobControl::PointAt(int position, double radial) const {
  const QRect disc = DiscRect();
  const int range = maximum() - minimum();
  if (range == 0) return {};
  const int relative = position * kSweepDegrees / range;
  const double theta = (relative + kMinimumDegrees) * std::numbers::pi / 180;
  const int half_w = disc.width() / 2;
  const int half_h = disc.height() / 2;
  return {static_cast<int>(std::cos(theta) * (half_w + radial) + half_w + disc.x()),
          static_cast<int>(std::sin(theta) * (half_h + radial) + half_h + disc.y())};
}

int CKnobControl::PositionAt(QPoint point) const {
  const QRect disc = DiscRect();
  const double cx = disc.x() + disc.width() / 2.0;
  const double cy = disc.y() + disc.height() / 2.0;
  // The centre stands for no angle at all.
  if (point.x() == cx && point.y() == cy) return value();
  double t = 0;
  double d = 0;
  if (point.x() > cx) {
    t = (point.y() - cy) / (point.x() - cx);
    d = 225;
  } else {
    // Straight above or below the centre gives an infinite slope, whose angle is still right.
    t = (cy - point.y()) / (cx - point.x());
    d = 45;
  }
  const double degrees = std::atan(t) * 180 / std::numbers::pi + d;
  const int position = static_cast<int>((maximum() - minimum()) * degrees / kSweepDegrees);
  return std::max(minimum(), std::min(position, maximum()));
}

QString CKnobControl::Label(int /*position*/) const { return {}; }

void CKnobControl::paintEvent(QPaintEvent* /*event*/) {
  QImage image(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatioF());
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const double u = fontMetrics().height() * 0.0625;
  knob_rect_ = DiscRect();
  const QRectF disc(knob_rect_);

  painter.fillRect(rect(), m_clrBack);
  QLinearGradient shade(disc.topRight(), disc.bottomLeft());
  shade.setColorAt(0, AdjustBrightness(kShade, m_clrKnob));
  shade.setColorAt(1, AdjustBrightness(-kShade, m_clrKnob));
  if (isEnabled()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
  } else {
    painter.setPen(QPen(m_clrDisabled, 1));
    painter.setBrush(Qt::NoBrush);
  }
  painter.drawEllipse(disc);
  if (hasFocus()) {
    QPen dashed(AdjustBrightness(kFocusShade, m_clrKnob), 1, Qt::DashLine, Qt::FlatCap);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc);
  }

  const QPoint dot = PointAt(value(), -(static_cast<int>(0.1 * knob_rect_.width()) + static_cast<int>(5 * u)));
  const int diameter = static_cast<int>(10 * u);
  const QRectF dot_rect(static_cast<int>(dot.x() - 5 * u), static_cast<int>(dot.y() - 5 * u), diameter, diameter);
  const QColor dot_color = hasFocus() ? m_clrDotFocus : m_clrDot;
  QLinearGradient dot_shade(dot_rect.topLeft(), dot_rect.bottomRight());
  dot_shade.setColorAt(0, AdjustBrightness(kShade, dot_color));
  dot_shade.setColorAt(1, AdjustBrightness(-kShade, dot_color));
  painter.setPen(Qt::NoPen);
  painter.setBrush(dot_shade);
  painter.drawEllipse(dot_rect);

  const bool plain = face_ == Face::kPlain;
  const TickSpan minor = plain ? TickSpan{4, 7} : TickSpan{1, 3};
  const TickSpan major = plain ? TickSpan{2, 7} : TickSpan{1, 7};
  painter.setPen(QPen(m_clrTicks, 1));
  const auto ticks = [&](int step, TickSpan span) {
    if (step <= 0) return;
    for (int t = minimum(); t <= maximum(); t += step) {
      painter.drawLine(PointAt(t, static_cast<int>(span.inner * u)), PointAt(t, static_cast<int>(span.outer * u)));
    }
  };
  if (m_bMinorTicks) ticks(m_nMinorTickStep, minor);
  if (m_bMajorTicks) {
    ticks(m_nMajorTickStep, major);
    const double points = face_ == Face::kTime ? 10 : 9;
    const QFont font = LabelFont(points);
    painter.setPen(isEnabled() ? m_clrText : m_clrDisabled);
    for (int t = minimum(); m_nMajorTickStep > 0 && t <= maximum(); t += m_nMajorTickStep) DrawLabel(painter, t, font);
  }
  painter.end();
  QPainter(this).drawImage(0, 0, image);
}

void CKnobControl::DrawLabel(QPainter& painter, int position, const QFont& font) const {
  const QString text = Label(position);
  if (text.isEmpty() || maximum() == minimum()) return;
  const double u = fontMetrics().height() * 0.0625;
  const QPoint inner = PointAt(position, static_cast<int>(u));
  const QPoint outer = PointAt(position, static_cast<int>(7 * u));
  const int a = position * kSweepDegrees / (maximum() - minimum());
  const QFontMetrics metrics(font);
  const int tw = metrics.horizontalAdvance(text);
  const int th = metrics.height();
  const bool right = outer.x() > inner.x();
  QPoint at;
  if (face_ == Face::kTime) {
    if (right) {
      at = a >= 180 ? QPoint(inner.x() + 5, outer.y() - th / 2) : QPoint(inner.x(), outer.y() - 3 * th / 4 - 2);
    } else if (a == 135) {
      at = {outer.x() - tw / 2 - 2, outer.y() - th - 2};
    } else {
      at = a < 120 ? QPoint(outer.x() - tw - 2, outer.y() - th / 2 - 2)
                   : QPoint(outer.x() - 2 * tw / 3, outer.y() - 3 * th / 4 - 2);
    }
  } else {
    const int low = face_ == Face::kSamples ? 105 : 90;
    const int high = face_ == Face::kSamples ? 165 : 180;
    if (right) {
      at = a >= high ? QPoint(inner.x() + 5, outer.y() - th / 2) : QPoint(inner.x() - tw / 3, outer.y() - th - 2);
    } else {
      at = a <= low ? QPoint(outer.x() - tw - 2, outer.y() - th / 2)
                    : QPoint(outer.x() - 2 * tw / 3, outer.y() - th - 2);
    }
  }
  painter.setFont(font);
  painter.drawText(QRect(at, QSize(tw, th)), Qt::AlignLeft | Qt::AlignTop, text);
}

void CKnobControl::MoveByUser(int position) {
  setValue(position);
  update();
  emit Turned(value());
}

void CKnobControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  knob_rect_ = DiscRect();
  dragging_ = knob_rect_.contains(event->position().toPoint());
}

void CKnobControl::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) MoveByUser(PositionAt(event->position().toPoint()));
}

void CKnobControl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool was_dragging = std::exchange(dragging_, false);
  if (was_dragging && DiscRect().contains(event->position().toPoint())) {
    MoveByUser(PositionAt(event->position().toPoint()));
  }
}

void CKnobControl::wheelEvent(QWheelEvent* event) {
  const int notches = event->angleDelta().y() / 120;
  MoveByUser(
      std::clamp(value() + (notches != 0 ? notches : (event->angleDelta().y() > 0 ? 1 : -1)), minimum(), maximum()));
  event->accept();
}

void CKnobControl::keyPressEvent(QKeyEvent* event) {
  int position = value();
  switch (event->key()) {
    case Qt::Key_PageUp: position = std::min(value() + m_nMinorTickStep, maximum()); break;
    case Qt::Key_PageDown: position = std::max(value() - m_nMinorTickStep, minimum()); break;
    case Qt::Key_End: position = minimum(); break;
    case Qt::Key_Home: position = maximum(); break;
    case Qt::Key_Left:
    case Qt::Key_Down: position = std::max(value() - 1, minimum()); break;
    case Qt::Key_Up:
    case Qt::Key_Right: position = std::min(value() + 1, maximum()); break;
    default: QAbstractSlider::keyPressEvent(event); return;
  }
  event->accept();
  const bool pages = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
  if (position != value() || pages) MoveByUser(position);
}

double CKnobAxisControl::Value() const {
  return m_nScale * kVoltsPerDivTable[std::clamp<int>(value(), 0, std::size(kVoltsPerDivTable) - 1)];
}

void CKnobAxisControl::SelectValue(double value) {
  if (m_nScale == 0) return;
  if (const auto index = FindExactEntry(kVoltsPerDivTable, value / m_nScale)) {
    setValue(*index);
    update();
  }
}

QString CKnobAxisControl::Label(int position) const {
  if (position < 0 || position >= static_cast<int>(std::size(kVoltsPerDivTable))) return {};
  const double v = m_nScale * kVoltsPerDivTable[position];
  return v >= 1 ? Number(v) + "V" : Number(v * 1000) + "mV";
}

double CKnobTimeControl::Value() const {
  return kTimePerDivTable[std::clamp<int>(value(), 0, std::size(kTimePerDivTable) - 1)];
}

void CKnobTimeControl::SelectValue(double ns) {
  if (const auto index = FindExactEntry(kTimePerDivTable, ns)) {
    setValue(*index);
    update();
  }
}

QString CKnobTimeControl::Label(int position) const {
  if (position < 0 || position >= static_cast<int>(std::size(kTimePerDivTable))) return {};
  const double v = kTimePerDivTable[position];
  if (v < 1e3) return Number(v) + "ns";
  if (v < 1e6) return Number(v / 1e3) + "us";
  if (v < 1e9) return Number(v / 1e6) + "ms";
  return Number(v / 1e9) + "s";
}

void KnobSampleAxisControl::SelectValue(double count) {
  if (const auto index = FindExactEntry(kSampleCountTable, count)) {
    setValue(*index);
    update();
  }
}

QString KnobSampleAxisControl::Label(int position) const {
  if (position < 0 || position >= static_cast<int>(std::size(kSampleCountTable))) return {};
  return Number(kSampleCountTable[position]);
}

}  // namespace korvane::lumet

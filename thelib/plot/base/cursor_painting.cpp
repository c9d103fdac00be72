#include <algorithm>
#include <cmath>

#include "plot/base/clr_mng_plot.h"
#include "plot/drawing/shapes.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane {
namespace {

constexpr std::array kLineStyles{Qt::DashDotLine, Qt::DashDotDotLine};
constexpr int kValueDecimals = 2;
constexpr int kActiveMarkLength = 25;
constexpr int kLabelGap = 4;
constexpr int kReadoutMargin = 10;
// The read-out starts this many font heights before the right edge, so it stands still while its numbers change.
constexpr int kTimeReadoutWidth = 14;
constexpr int kValueReadoutWidth = 9;

QString CursorName(int index) { return ClrMngPlot::tr("Cur%1").arg(index + 1); }

QString DeltaLabel(char axis_letter) { return QString("|Δ") + axis_letter + '|'; }

QString FormatReading(std::optional<double> value, PlotUnitType unit) {
  return value ? FormatValueWithUnit(*value, kValueDecimals, unit) : "**";
}

}  // namespace

std::vector<ReadoutLine> ClrMngPlot::GetCursorReadout() const {
  if (!store_ || !cursors_.shown()) return {};
  return IsValueCursors() ? ValueCursorReadout() : TimeCursorReadout();
}

std::optional<double> ClrMngPlot::TrackValueAt(const PlotCursor& cursor) const {
  return store_->GetTrackValueAt(cursor.source, cursor.position - area_.rect.left);
}

QColor ClrMngPlot::DifferenceColor() const {
  return cursors_[0].source == cursors_[1].source ? GetTraceColor(cursors_[0].source) : palette_.marker();
}

std::vector<ReadoutLine> ClrMngPlot::TimeCursorReadout() const {
  const auto format_x = [this](double x) {
    return FormatAxisValue(x, time_axis_->GetUnitType(), options_.axis_value_decimals);
  };
  const AxisRange x = time_axis_->window().FromAxisUnits({cursors_[0].value, cursors_[1].value});
  const std::array values{TrackValueAt(cursors_[0]), TrackValueAt(cursors_[1])};

  std::vector<ReadoutLine> lines;
  for (int index = 0; index < PlotCursors::kCount; ++index) {
    const std::string& source = cursors_[index].source;
    QString text = CursorName(index) + "   " + format_x(index == 0 ? x.low : x.high);
    if (ShowsTrackValues()) text += " ( " + FormatReading(values[index], GetTraceUnit(source)) + " )";
    lines.push_back({text, GetTraceColor(source)});
  }
  const QColor color = DifferenceColor();
  lines.push_back({DeltaLabel('X') + "   " + format_x(std::abs(x.span())), color});
  if (ShowsInverseDelta()) {
    lines.push_back({"1/" + DeltaLabel('X') + ' ' + FormatFrequencyFromPeriod(std::abs(x.span())), color});
  }
  if (IsTrackCursors()) {
    const auto difference = values[0] && values[1] ? std::optional(std::abs(*values[1] - *values[0])) : std::nullopt;
    lines.push_back({DeltaLabel('Y') + "   " + FormatReading(difference, GetTraceUnit(cursors_[0].source)), color});
  }
  return lines;
}

std::vector<ReadoutLine> ClrMngPlot::ValueCursorReadout() const {
  std::vector<ReadoutLine> lines;
  for (int index = 0; index < PlotCursors::kCount; ++index) {
    const PlotCursor& cursor = cursors_[index];
    lines.push_back({CursorName(index) + "  " + FormatReading(cursor.value, GetTraceUnit(cursor.source)),
                     GetTraceColor(cursor.source)});
  }
  const double difference = std::abs(cursors_[1].value - cursors_[0].value);
  lines.push_back(
      {DeltaLabel('Y') + "  " + FormatReading(difference, GetTraceUnit(cursors_[0].source)), DifferenceColor()});
  return lines;
}

void ClrMngPlot::DrawCursors(QPainter& painter) const {
  if (!store_ || !cursors_.shown()) return;
  for (int index = 0; index < PlotCursors::kCount; ++index) {
    if (cursors_.IsInsideArea(index)) DrawCursorLine(painter, index);
  }
  DrawCursorHandles(painter);
  DrawCursorReadout(painter);
}

void ClrMngPlot::DrawCursorLine(QPainter& painter, int index) const {
  const PlotCursor& cursor = cursors_[index];
  const PixelRect& rect = area_.rect;
  const QColor color = GetTraceColor(cursor.source);
  const int from = IsValueCursors() ? rect.left : rect.top;
  const int to = IsValueCursors() ? rect.right : rect.bottom;
  const auto line = [&](int position, int start, int end, const QColor& ink, Qt::PenStyle style) {
    if (IsValueCursors()) return DrawHLine(painter, start, end, position, ink, style);
    DrawVLine(painter, position, start, end, ink, style);
  };

  line(cursor.position, from, to, color, kLineStyles[index]);
  if (cursors_.active() == index) {
    for (const int beside : {cursor.position - 1, cursor.position + 1}) {
      line(beside, from, from + kActiveMarkLength, palette_.marker(), Qt::SolidLine);
      line(beside, to - kActiveMarkLength, to, palette_.marker(), Qt::SolidLine);
    }
  }
  if (const auto value = IsTrackCursors() ? TrackValueAt(cursor) : std::nullopt) {
    const int row = ValueToPixelByName(cursor.source, *value);
    if (rect.top <= row && row <= rect.bottom)
      DrawHLine(painter, rect.left, rect.right, row, color, kLineStyles[index]);
  }
}

// Behind the handle; beside it where the overlay is in the way; inside the plot area where the margin ends too soon for
// that.
QRect ClrMngPlot::CursorLabelRect(const Pointer& handle, QSize size) const {
  const QRect body = handle.HitRect();
  QRect label({}, size);
  label.moveCenter(body.center());
  switch (handle.direction) {
    case Direction::kDown: label.moveBottom(body.top() - kLabelGap / 2); break;
    case Direction::kUp: label.moveTop(body.bottom() + kLabelGap / 2); break;
    case Direction::kLeft: label.moveLeft(body.right() + kLabelGap); break;
    case Direction::kRight: label.moveRight(body.left() - kLabelGap); break;
  }
  if (label.intersects(OverlayAboveArea())) {
    const int aside = fonts_.height() + label.width() / 2;
    label.moveCenter({body.center().x() + (handle.direction == Direction::kRight ? -aside : aside),
                      area_.rect.top - label.height() / 4});
  }
  if (label.right() < EndOfRightMargin()) return label;
  if (handle.direction == Direction::kLeft) {
    label.moveBottomRight(handle.tip - QPoint(kLabelGap, kLabelGap / 2));
  } else {
    label.moveRight(EndOfRightMargin() - 1);
  }
  return label;
}

void ClrMngPlot::DrawCursorHandles(QPainter& painter) const {
  const QFont font = fonts_.small();
  QRect taken;
  for (int index = 0; index < PlotCursors::kCount; ++index) {
    const Pointer handle = cursors_.Handle(index);
    const QColor color = GetTraceColor(cursors_[index].source);
    QRect label = CursorLabelRect(handle, TextSize(font, CursorName(index)));
    if (label.intersects(taken)) {
      // The second label steps aside, towards its own cursor or, when the two are parked together, inwards.
      const QPoint away = label.center() - taken.center();
      if (IsValueCursors()) {
        const bool above = away.y() < 0 || (away.y() == 0 && handle.direction == Direction::kDown);
        label.moveTop(taken.top() + (above ? -label.height() : taken.height()));
      } else {
        const bool before = away.x() < 0 || (away.x() == 0 && handle.direction == Direction::kRight);
        label.moveLeft(before ? taken.left() - label.width() - kLabelGap : taken.right() + kLabelGap);
      }
    }
    taken = label;
    FillTextBacking(painter, label.adjusted(1, 2, -1, -2), palette_.background);
    DrawLabel(painter, label, Qt::AlignCenter, CursorName(index), font, color);
    FillMarkerPolygon(painter, handle.Corners(), color);
  }
}

void ClrMngPlot::DrawCursorReadout(QPainter& painter) const {
  const std::vector<ReadoutLine> lines = GetCursorReadout();
  const QFont font = fonts_.regular();
  int width = 0;
  for (const ReadoutLine& line : lines) width = std::max(width, TextSize(font, line.text).width());
  const int reserved = (IsValueCursors() ? kValueReadoutWidth : kTimeReadoutWidth) * fonts_.height();
  const int left = std::max(area_.rect.right - std::max(reserved, width + kLabelGap), area_.rect.left + kLabelGap);

  QRect row(left, area_.rect.top + kReadoutMargin, width, fonts_.height());
  FillTextBacking(painter, row.adjusted(0, 0, 0, row.height() * (static_cast<int>(lines.size()) - 1)),
                  palette_.background);
  for (const ReadoutLine& line : lines) {
    DrawLabel(painter, row, Qt::AlignLeft | Qt::AlignVCenter, line.text, font, line.color);
    row.translate(0, row.height());
  }
}

}  // namespace korvane

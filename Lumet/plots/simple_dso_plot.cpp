#include "Lumet/plots/simple_dso_plot.h"

#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "Lumet/plots/value_texts.h"
#include "plot/drawing/shapes.h"
#include "plot/value_format.h"
#include "scope/passfail/pass_fail_info.h"
#include "scopeui/plots/mask_fill.h"
#include "scopeui/plots/measure_format.h"
#include "wave/trigger.h"

namespace korvane::lumet {
namespace {

constexpr std::chrono::milliseconds kBlinkPeriod{800};
constexpr std::chrono::milliseconds kLevelReportPeriod{400};
constexpr int kInfoRows = 3;
// In font heights.
constexpr double kBoxWidth = 7;
constexpr double kCellWidth = 9;
constexpr double kEdge = 0.8;
/// 1 ms a division, as a first start shows.
constexpr int kFirstTimeScale = 48;
constexpr ScaleIndexRange kTimeScales{33, 60};
constexpr QRgb kOutsideMaskColor = 0xFF0A4001;
constexpr QRgb kMaskColor = 0xFF0A0A0A;

QString ProbeText(int factor) {
  switch (factor) {
    case 10: return "X10";
    case 100: return "X100";
    case 1000: return "X1000";
    default: return "X1";
  }
}

}  // namespace

SimpleDsoPlot::SimpleDsoPlot(PlotClrMng& color_mng, const DsoReadouts& readouts, MeasureOf measure_of, QWidget* parent)
    : SimplePlot(color_mng, std::make_unique<simpletimeaxis>(TimeAxisType::kTime, kTimeScales, kFirstTimeScale), true,
                 parent),
      readouts_(readouts),
      measure_of_(std::move(measure_of)) {
  auto* blink_timer = new QTimer(this);
  connect(blink_timer, &QTimer::timeout, this, [this] {
    blink_.Tick();
    update();
  });
  blink_timer->start(kBlinkPeriod);
  auto* level_timer = new QTimer(this);
  connect(level_timer, &QTimer::timeout, this, [this] {
    if (const auto level = level_.TakeUnreported()) emit TriggerLevelChanged(*level);
  });
  level_timer->start(kLevelReportPeriod);
}

void SimpleDsoPlot::SetRunState(ChannelStatus state, int frame_counter) {
  run_state_ = state;
  blink_.SetCounter(frame_counter);
  update();
}

QString SimpleDsoPlot::GetStatusText() const {
  if (run_state_ == ChannelStatus::kNone) return tr("Stop");
  const std::string_view name = RunStateName(run_state_);
  return name.empty() ? QString() : tr(std::string(name).c_str());
}

void SimpleDsoPlot::SetRollMode(bool on) {
  if (roll_mode_ == on) return;
  const double anchor = time_axis().GetAnchorValue();
  roll_mode_ = on;
  time_axis().SetAnchorAtEnd(on);
  // Only the anchor's place changes, its value stays: the newest sample, at time 0, comes to the right edge, and back
  // out of roll mode the trigger point to the middle.
  time_axis().SetAnchorValue(anchor);
  UpdateTimeCursorPixels();
  update();
}

void SimpleDsoPlot::SetTriggerLevel(double volts) {
  if (level_.Show(volts)) update();
}

void SimpleDsoPlot::SetTimeScaleFor(double ns_per_division) {
  time_axis().SetScaleFor(ns_per_division);
  UpdateTimeCursorPixels();
  update();
}

const simpleaxis* SimpleDsoPlot::GetTriggerAxis() const {
  if (!readouts_.trigger) return nullptr;
  const std::string_view name = readouts_.trigger->source == TriggerSource::kCh1 ? "CH1" : "CH2";
  const simpleaxis* found = nullptr;
  for (const simpleaxis* axis : trace_axes()) {
    if (axis->trace().alias == QString::fromUtf8(name.data(), static_cast<int>(name.size()))) found = axis;
  }
  return found;
}

std::optional<Pointer> SimpleDsoPlot::GetLevelPointer() const {
  const simpleaxis* axis = GetTriggerAxis();
  if (roll_mode_ || !axis) return std::nullopt;
  const PixelRect& rect = area().rect;
  return PlaceValuePointer(level_.level(), axis->scale().GetRange(), rect.right + 2, Direction::kLeft, rect,
                           fonts().height());
}

std::optional<Pointer> SimpleDsoPlot::GetTimePointer() const {
  if (roll_mode_) return std::nullopt;
  return PlaceTimePointer(0, time_axis().GetRange(), area().rect, fonts().height());
}

void SimpleDsoPlot::CountRows() {
  const bool any = wave_mng() && AnyTableCells();
  SetRowsBelow(IsTableShown() && any ? CountTableRows(kCellWidth) + kInfoRows + 1 : kInfoRows);
}

QRect SimpleDsoPlot::TimeBox() const {
  const QRect rows = RowsRect(RowsBelow(), RowsBelow() - kInfoRows);
  const int right = client_size().width() - static_cast<int>(kEdge * h());
  return QRect(QPoint(right - static_cast<int>(kBoxWidth * h()), rows.top()), QPoint(right, rows.bottom()));
}

QRect SimpleDsoPlot::CounterBox() const {
  if (CounterText().isEmpty()) return {};
  return TimeBox().translated(-static_cast<int>((kBoxWidth + kEdge) * h()), 0);
}

std::vector<QRect> SimpleDsoPlot::TraceBoxes() const {
  const std::size_t count = trace_axes().size();
  if (count == 0) return {};
  const QRect time = TimeBox();
  const QRect counter = CounterBox();
  const int room_right = counter.isEmpty() ? time.left() : counter.left();
  // Four traces and the counter fill more than a narrow plot: the trace boxes then share what is left of the row.
  const double edge = kEdge * h();
  const auto n = static_cast<double>(count);
  const int width =
      std::clamp(static_cast<int>((room_right - edge * (n + 1)) / n), 0, static_cast<int>(kBoxWidth * h()));
  std::vector<QRect> boxes;
  for (std::size_t i = 1; i <= count; ++i) {
    const int left = static_cast<int>(edge * static_cast<double>(i)) + width * static_cast<int>(i - 1);
    boxes.emplace_back(QPoint(left, time.top()), QPoint(left + width, time.bottom()));
  }
  return boxes;
}

QRect SimpleDsoPlot::TableRect() const {
  if (RowsBelow() <= kInfoRows) return {};
  const QRect rows = RowsRect(RowsBelow() - kInfoRows - 1, 0);
  return QRect(QPoint(static_cast<int>(kEdge * h()), rows.top()),
               QPoint(client_size().width() - static_cast<int>(kEdge * h()), rows.bottom()));
}

QStringList SimpleDsoPlot::TimeBoxLines() const {
  std::uint64_t rate = 0;
  std::uint64_t bytes = 0;
  for (const simpleaxis* axis : trace_axes()) {
    const ViewMeasureInfo* info = measure_of_ ? measure_of_(axis->name()) : nullptr;
    if (info && info->sample_rate_hz > 0) {
      rate = info->sample_rate_hz;
      bytes = info->bytes_per_channel;
    }
  }
  return {tr("Time"), FormatTimeText(time_axis().GetPerDivision(), 0) + "/div", FormatSampleRateShort(rate) + "Sa/s",
          FormatByteCount(bytes)};
}

QStringList SimpleDsoPlot::TraceBoxLines(const simpleaxis& axis) const {
  QString title = axis.trace().alias;
  // The probe and the coupling are those of a channel: math and reference have neither.
  const bool channel = axis.name() == "CH1" || axis.name() == "CH2";
  if (const ViewMeasureInfo* info = channel && measure_of_ ? measure_of_(axis.name()) : nullptr;
      info && info->sample_rate_hz) {
    title += "\t" + ProbeText(info->probe_factor) + "  " + (info->ac_coupled ? "AC" : "DC");
  }
  return {title, FormatValueWithUnit(axis.scale().GetPerDivision(), 0, axis.trace().unit) + "/div",
          FormatValueWithUnit(axis.GetPosition(), 2, axis.trace().unit)};
}

QString SimpleDsoPlot::CounterText() const {
  if (!readouts_.counter || !readouts_.switches || !readouts_.switches->hard_freq || !readouts_.counter->valid) {
    return {};
  }
  return FormatFreqCounterValue(readouts_.counter->count_available, readouts_.counter->frequency_hz);
}

void SimpleDsoPlot::DrawPosBar(PlotCanvas& canvas) {
  if (!roll_mode_) {
    SimplePlot::DrawPosBar(canvas);
    if (const auto range = bar_range(); range && range->span() > 0) {
      const QRect bar = PosBarRect();
      const PixelRect pixels{bar.left(), bar.top(), bar.right() + 1, bar.bottom() + 1};
      DrawPointer(canvas, PlacePositionPointer(0, *range, pixels, fonts().height()), colors().text,
                  colors().pos_bar_background);
    }
    return;
  }
  const QRect bar = PosBarRect();
  SetBarWindow(bar);
  canvas.fillRect(bar.adjusted(-2, -2, 2, 2), colors().pos_bar_background);
  canvas.save();
  canvas.setPen(QPen(colors().pos_bar_light, ThinPen(h())));
  canvas.setBrush(Qt::NoBrush);
  canvas.drawRect(bar);
  QFont font("Times New Roman");
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(std::max(1, bar.height() * 2 / 3));
  font.setWeight(QFont::Thin);
  canvas.setFont(font);
  canvas.setPen(colors().pos_bar_text);
  canvas.drawText(bar, Qt::AlignCenter, tr("Roll Mode"));
  canvas.restore();
}

void SimpleDsoPlot::DrawInfo(QPainter& painter) {
  if (const auto pointer = GetTimePointer()) {
    DrawPointer(painter, *pointer, colors().text, colors().out_background);
    if (position_drag_) DrawTimeLabel(painter);
  }
}

void SimpleDsoPlot::DrawOverlay(QPainter& painter) {
  DrawTriggerInfo(painter);
  DrawTriggerLevel(painter);
  DrawStatusTag(painter);
  DrawBoxes(painter);
  DrawTable(painter);
}

void SimpleDsoPlot::DrawStatusTag(QPainter& painter) const {
  if (!readouts_.trigger || !wave_mng()) return;
  const QString text = GetStatusText();
  const QFont font = fonts().regular();
  const QSize size = TextSize(font, text);
  const QRect tag(top_strip().left() + 10, top_strip().top() + 5, size.width(), size.height());
  painter.fillRect(tag, blink_.on() ? QColor(0xB4, 0xC8, 0xB4) : colors().out_background);
  DrawLabel(painter, tag, Qt::AlignCenter, text, font, colors().text);
}

void SimpleDsoPlot::DrawTriggerInfo(QPainter& painter) const {
  if (!readouts_.trigger) return;
  const TriggerParaInfo& trigger = *readouts_.trigger;
  const simpleaxis* axis = GetTriggerAxis();
  const QColor color = axis ? axis->color() : colors().text;
  const QFont font = fonts().regular();
  const int top = top_strip().top() + 5;
  int right = top_strip().right() - 10;
  const auto write = [&](const QString& text) {
    const QSize size = TextSize(font, text);
    DrawLabel(painter, QRect(right - size.width(), top, size.width(), size.height()), Qt::AlignRight | Qt::AlignTop,
              text, font, color);
    right -= size.width();
  };
  if (axis) {
    write(FormatValueWithUnit(level_.level(), 3, PlotUnitType::kVolts));
    right -= 5;
    write(axis->trace().alias);
  }
  const int cell = fonts().height();
  const QRect symbol(right - static_cast<int>(1.25 * cell), top, cell, cell);
  DrawPointMarker(painter, symbol, trigger.style, color, ThinPen(h()));
  right = symbol.left() - 5;
  const QString modes[] = {tr("Auto"), tr("Normal"), tr("Single")};
  const auto mode = static_cast<std::size_t>(trigger.mode);
  if (mode < std::size(modes)) write(modes[mode]);
}

void SimpleDsoPlot::DrawTriggerLevel(QPainter& painter) const {
  const auto pointer = GetLevelPointer();
  if (!pointer) return;
  const simpleaxis* axis = GetTriggerAxis();
  DrawPointer(painter, *pointer, axis->color(), colors().out_background);
  const AxisRange range = axis->scale().GetRange();
  if (!level_.IsDragging() || level_.level() < range.low || level_.level() > range.high) return;
  const PixelRect& rect = area().rect;
  const int row = pointer->tip.y();
  const QString text = FormatValueWithUnit(level_.level(), 3, PlotUnitType::kVolts);
  DrawLabel(painter, QRect(rect.right - 98, row - fonts().height(), 98, fonts().height()),
            Qt::AlignRight | Qt::AlignBottom, text, fonts().regular(), axis->color());
  DrawHLine(painter, rect.left, rect.right, row, QColor(0xFF, 0xFF, 0x00), Qt::DotLine);
}

void SimpleDsoPlot::DrawBoxes(QPainter& painter) const {
  const QFont font = fonts().regular();
  const int pitch = TextSize(font, "A").height();
  const auto box = [&](const QRect& rect, const QStringList& lines, const QColor& color) {
    DrawBox(painter, rect);
    for (int i = 0; i < lines.size() && i < kInfoRows; ++i) {
      const QRect line(rect.left() + 2, rect.top() + i * pitch, rect.width() - 4, pitch);
      const QStringList parts = lines[i].split('\t');
      DrawLabel(painter, line, i == 0 ? Qt::AlignLeft : Qt::AlignRight, parts[0], font, color);
      if (parts.size() > 1) DrawLabel(painter, line, Qt::AlignRight, parts[1], font, color);
    }
  };
  const QRect time = TimeBox();
  QStringList time_lines = TimeBoxLines();
  const QString size = time_lines.takeLast();
  box(time, time_lines, colors().text);
  DrawLabel(painter, QRect(time.left() + 2, time.top() + 2 * pitch, time.width() - 4, pitch), Qt::AlignLeft, size, font,
            colors().text);

  if (const QString counter = CounterText(); !counter.isEmpty()) {
    box(CounterBox(), {tr("Freq Counter"), counter}, colors().text);
  }
  const std::vector<simpleaxis*> axes = trace_axes();
  const std::vector<QRect> boxes = TraceBoxes();
  for (std::size_t i = 0; i < axes.size(); ++i) box(boxes[i], TraceBoxLines(*axes[i]), axes[i]->color());
}

void SimpleDsoPlot::DrawTable(QPainter& painter) const {
  if (const QRect block = TableRect(); !block.isEmpty()) SimplePlot::DrawTable(painter, block, kCellWidth);
}

std::optional<QCursor> SimpleDsoPlot::PointerAt(QPoint point) const {
  const auto level = GetLevelPointer();
  if (level_.IsDragging() || (level && level->HitRect().contains(point))) return Qt::SizeVerCursor;
  const auto time = GetTimePointer();
  if (position_drag_ || (time && time->HitRect().contains(point))) return Qt::SizeHorCursor;
  return SimplePlot::PointerAt(point);
}

void SimpleDsoPlot::CancelDrags() {
  SimplePlot::CancelDrags();
  level_.End();
  position_drag_.reset();
}

void SimpleDsoPlot::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->pos();
  if (event->button() == Qt::LeftButton) {
    if (const auto level = GetLevelPointer(); level && level->HitRect().contains(point)) {
      setFocus(Qt::MouseFocusReason);
      level_.Begin(point.y());
      return;
    }
    const bool on_cursor = !AreCursorsOff() && cursors().HandleAt(point);
    if (const auto time = GetTimePointer(); time && time->HitRect().contains(point) && !on_cursor) {
      setFocus(Qt::MouseFocusReason);
      position_drag_ = point;
      return;
    }
  }
  SimplePlot::mousePressEvent(event);
}

void SimpleDsoPlot::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->pos();
  if (level_.IsDragging()) {
    const simpleaxis* axis = GetTriggerAxis();
    level_.MoveTo(
        point.y(), [axis](int pixels) { return axis ? axis->PixelsToValue(pixels) : 0; },
        axis ? std::optional(axis->scale().GetRange()) : std::nullopt);
    update();
    return;
  }
  if (position_drag_) {
    const simpletimeaxis& axis = time_axis();
    if (axis.GetEnd() < 0) {
      ScrollTime(0 - axis.GetEnd());
    } else if (axis.GetStart() > 0) {
      ScrollTime(0 - axis.GetStart());
    } else {
      ScrollPixels(position_drag_->x() - point.x());
    }
    position_drag_ = point;
    emit TimeWindowMoved();
    return;
  }
  SimplePlot::mouseMoveEvent(event);
}

void SimpleDsoPlot::mouseReleaseEvent(QMouseEvent* event) {
  const bool dragged = level_.End() || position_drag_.has_value();
  position_drag_.reset();
  if (dragged) {
    update();
    return;
  }
  SimplePlot::mouseReleaseEvent(event);
}

SimplePassFailDsoPlot::SimplePassFailDsoPlot(PlotClrMng& color_mng, const DsoReadouts& readouts, MeasureOf measure_of,
                                             SbqPassFailInfo& test, QWidget* parent)
    : SimpleDsoPlot(color_mng, readouts, std::move(measure_of), parent), test_(test) {}

bool SimplePassFailDsoPlot::CreateMask() {
  const std::optional<MaskGeometry> geometry = MaskGeometryOf(Geometry(), test_.GetChannelName());
  update();
  return geometry && wave_mng() && test_.BuildMask(*geometry, *wave_mng());
}

void SimplePassFailDsoPlot::Arrange() {
  SimpleDsoPlot::Arrange();
  test_.BuildMaskEnvelope(area().rect.width(), area().rect.height());
}

void SimplePassFailDsoPlot::PrepareFrame() {
  auto mask = test_.IsMaskShown() ? std::optional(test_.GetMaskPoints()) : std::nullopt;
  if (mask == drawn_mask_) return;
  drawn_mask_ = std::move(mask);
  InvalidateBackdrop();
}

void SimplePassFailDsoPlot::FillBackground(QPainter& painter) {
  SimpleDsoPlot::FillBackground(painter);
  if (!drawn_mask_) return;
  const QRect area = ToQRect(this->area().rect);
  painter.fillRect(area, QColor(kOutsideMaskColor));
  FillMaskBand(painter, area, *drawn_mask_, QColor(kMaskColor));
}

}  // namespace korvane::lumet

#include "scopeui/plots/dso_plot.h"

#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace korvane {
namespace {

constexpr std::chrono::milliseconds kBlinkPeriod{800};
constexpr std::chrono::milliseconds kLevelReportPeriod{200};
constexpr double kTimeLimitNs = 1e10;
constexpr LayoutSettings kLayout{.pos_bar = true, .rows_below = 4};
constexpr double kTableMargins = 1.6;
constexpr double kFarthestOffsetDivisions = 50;

}  // namespace

ProfessionalDsoPlot::ProfessionalDsoPlot(PlotClrMng& color_mng, const DsoReadouts& readouts, QWidget* parent,
                                         const PlotOptions& options)
    : ProfessionalPlot(color_mng, std::make_unique<professionaldsotimeaxis>(-kTimeLimitNs, kTimeLimitNs), kLayout,
                       parent, options),
      readouts_(readouts) {
  auto* blink_timer = new QTimer(this);
  connect(blink_timer, &QTimer::timeout, this, [this] { blink_.Tick(); });
  blink_timer->start(kBlinkPeriod);

  auto* level_timer = new QTimer(this);
  connect(level_timer, &QTimer::timeout, this, [this] {
    if (const auto level = level_.TakeUnreported()) emit TriggerLevelChanged(*level);
  });
  level_timer->start(kLevelReportPeriod);
}

void ProfessionalDsoPlot::SetRunState(ChannelStatus state, int frame_counter) {
  run_state_ = state;
  blink_.SetCounter(frame_counter);
  if (IsPinned()) SettleTimeAxis();
  ShowNewData();
}

QString ProfessionalDsoPlot::GetStatusText() const {
  const std::string_view name = RunStateName(run_state_);
  return name.empty() ? QString() : tr(std::string(name).c_str());
}

QStringList ProfessionalDsoPlot::GetRateLabels() const {
  const RateReadings readings = ReadRates(*this, readouts_);
  QStringList labels;
  if (readings.sample_rate_hz) labels << FormatSampleRateLabel(*readings.sample_rate_hz);
  if (const auto& counter = readings.counter) {
    labels << FormatFreqCounterReadout(counter->count_available, counter->frequency_hz);
  }
  return labels;
}

int ProfessionalDsoPlot::CountTableRows() const {
  if (!wave_mng()) return 0;
  const int height = fonts().height();
  const int columns = CountTableColumns(client_size().width() - kTableMargins * height, kCellWidth * height);
  return CountRows(columns, [](const TraceReadouts& readouts) {
    return readouts.cells ? static_cast<int>(readouts.cells().size()) : 0;
  });
}

void ProfessionalDsoPlot::SetRollMode(bool on) {
  if (on == roll_mode_) return;
  roll_mode_ = on;
  time_axis().window().AnchorForRollMode(on);
  SettleTimeAxis();
  update();
}

void ProfessionalDsoPlot::UpdatePosBar(std::optional<AxisRange> /*fallback*/) {
  TimeWindow& window = time_axis().window();
  if (!roll_mode_ && wave_mng() && !HasTracks()) {
    const AxisRange data = GetDataRangeOrLimits();
    window.span = std::min(window.span, data.span());
    window.start = std::max(std::min(window.start, data.high - window.span), data.low);
    return;
  }
  // With a trace, the window may leave the frame: the next one can be longer.
  const double span = std::clamp(window.span, window.divisions * ScaleStep(window.offered.lowest),
                                 window.divisions * ScaleStep(window.offered.highest));
  if (std::exchange(window.span, span) != span || IsPinned()) window.AnchorForRollMode(roll_mode_);
}

void ProfessionalDsoPlot::ScrollTimeAxis(int pixels) {
  if (!IsPinned()) ProfessionalPlot::ScrollTimeAxis(pixels);
}

void ProfessionalDsoPlot::ZoomTimeAxisInAt(int column) {
  if (!roll_mode_) return ProfessionalPlot::ZoomTimeAxisInAt(column);
  if (dso_axis().ZoomInAround(0, GetMinTimeStep())) SettleTimeAxis();
}

void ProfessionalDsoPlot::ZoomTimeAxisOutAt(int column) {
  if (!roll_mode_) return ProfessionalPlot::ZoomTimeAxisOutAt(column);
  dso_axis().ZoomOutFrom(0);
  SettleTimeAxis();
}

void ProfessionalDsoPlot::DecreaseScale(professionalaxis& axis, int row) {
  if (std::abs(axis.GetTop()) / kFarthestOffsetDivisions >= axis.scale().GetPerDivision()) return;
  ProfessionalPlot::DecreaseScale(axis, row);
}

std::optional<WavePosBar> ProfessionalDsoPlot::GetPosBar() const {
  if (!roll_mode_) return ProfessionalPlot::GetPosBar();
  if (IsPinned()) return std::nullopt;
  return RollingPosBar(time_axis().GetRange(), plot_layout().pos_bar);
}

void ProfessionalDsoPlot::SetTriggerLevel(double volts) {
  if (level_.Show(volts)) ShowNewData();
}

const professionalaxis* ProfessionalDsoPlot::GetTriggerAxis() const {
  if (!readouts_.trigger) return nullptr;
  const qsizetype index = GetTraceAliases().lastIndexOf(readouts_.trigger->source_channel() == 1 ? "CH1" : "CH2");
  return index < 0 ? nullptr : trace_axes()[index];
}

Pointer ProfessionalDsoPlot::GetTimePointer() const {
  return PlaceTimePointer(professionaldsotimeaxis::kTriggerTime, time_axis().GetRange(), area().rect, fonts().height());
}

std::optional<Pointer> ProfessionalDsoPlot::GetLevelPointer() const {
  const professionalaxis* axis = GetTriggerAxis();
  if (!axis || roll_mode_) return std::nullopt;
  const Direction direction = axis->column().side == Side::kLeft ? Direction::kLeft : Direction::kRight;
  return PlaceValuePointer(level_.level(), axis->scale().GetRange(), axis->column().scale_x(), direction, area().rect,
                           fonts().height());
}

bool ProfessionalDsoPlot::IsOnLevelPointer(QPoint point) const {
  const std::optional<Pointer> pointer = GetLevelPointer();
  return pointer && pointer->HitRect().contains(point);
}

std::optional<QCursor> ProfessionalDsoPlot::PointerAt(QPoint point) const {
  if (level_.IsDragging() || IsOnLevelPointer(point)) return Qt::SizeVerCursor;
  return ProfessionalPlot::PointerAt(point);
}

void ProfessionalDsoPlot::mousePressEvent(QMouseEvent* event) {
  ProfessionalPlot::mousePressEvent(event);
  if (event->button() != Qt::LeftButton || !IsOnLevelPointer(event->pos())) return;
  level_.Begin(event->pos().y());
  update();
}

void ProfessionalDsoPlot::mouseMoveEvent(QMouseEvent* event) {
  if (!level_.IsDragging()) return ProfessionalPlot::mouseMoveEvent(event);
  const professionalaxis* axis = GetTriggerAxis();
  level_.MoveTo(
      event->pos().y(), [axis](int pixels) { return axis->PixelsToValue(pixels); },
      axis ? std::optional(AxisRange{axis->scale().GetBottom(), axis->GetTop()}) : std::nullopt);
  if (axis) update();
}

void ProfessionalDsoPlot::mouseReleaseEvent(QMouseEvent* event) {
  ProfessionalPlot::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) CancelDrags();
}

void ProfessionalDsoPlot::CancelDrags() {
  ProfessionalPlot::CancelDrags();
  if (level_.End()) update();
}

}  // namespace korvane

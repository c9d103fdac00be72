#include "Lumet/plots/simple_plot.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"
#include "plot/plot_colors.h"

namespace korvane::lumet {
namespace {

// A stored start may lie any distance from the trace. Rows beyond this are off every screen, and still numbers that
// the painting can take; NaN, of an axis without a span, becomes 0.
constexpr double kFarRows = 1 << 20;

}  // namespace

int simpleaxis::ReferenceRow() const {
  const double bottom = scale().GetBottom();
  const double rows = std::floor(GetPixelHeight() * (0 - bottom) / GetSpan());
  return GetBottomPixel() - Truncate(std::clamp(rows, -kFarRows, kFarRows));
}

simpletimeaxis::simpletimeaxis(TimeAxisType type, ScaleIndexRange offered, int scale_index)
    : basictimeaxis(TimeWindow{.type = type, .offered = offered}), scale_index_(scale_index) {
  window().span = window().divisions * ScaleStep(scale_index);
  window().start = -window().span / 2;
}

void simpletimeaxis::SetScaleIndex(int index) {
  const double anchor = GetAnchorValue();
  scale_index_ = std::clamp(index, window().offered.lowest, window().offered.highest);
  window().span = window().divisions * ScaleStep(scale_index_);
  SetAnchorValue(anchor);
}

void simpletimeaxis::SetScaleFor(double per_division) {
  if (!std::isfinite(per_division)) return;
  SetScaleIndex(window().offered.AtLeast(per_division));
}

void simpletimeaxis::SetAnchorValue(double value) {
  if (!std::isfinite(value)) return;
  window().start = anchor_at_end_ ? value - GetSpan() : value - GetSpan() / 2;
}

int ThinPen(double h) { return std::max(1, static_cast<int>(h * 0.0625)); }

SimplePlot::SimplePlot(PlotClrMng& color_mng, std::unique_ptr<simpletimeaxis> time_axis, bool pos_bar, QWidget* parent)
    : ClrMngPlot(color_mng, std::move(time_axis), parent, {}), pos_bar_shown_(pos_bar) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
}

bool SimplePlot::AddTrace(const std::string& name, const QColor& color, PlotUnitType unit,
                          const TraceReadouts& readouts) {
  if (FindTrace(name)) return false;
  ValueScale scale;
  scale.offered = {GetMinScaleIndex(), GetMaxScaleIndex()};
  scale.index = std::clamp(scale.index, scale.offered.lowest, scale.offered.highest);
  scale.CenterZero();
  AddAxis(std::make_unique<simpleaxis>(
      TraceInfo{
          .name = name, .alias = QString::fromStdString(name), .color = color, .unit = unit, .readouts = readouts},
      scale));
  return true;
}

void SimplePlot::RemoveAllTraces() {
  for (simpleaxis* axis : trace_axes()) RemoveAxis(std::string(axis->name()));
}

std::vector<simpleaxis*> SimplePlot::trace_axes() const {
  std::vector<simpleaxis*> traces;
  for (const auto& axis : axes()) traces.push_back(static_cast<simpleaxis*>(axis.get()));
  return traces;
}

simpleaxis* SimplePlot::FindTrace(std::string_view name) const {
  return static_cast<simpleaxis*>(FindAxis(axes(), name));
}

void SimplePlot::SetTraceScaleAt(std::string_view name, double bottom, double per_division) {
  SetAxisRange(name, bottom, per_division);
  update();
}

void SimplePlot::SetTraceScaleKeepLevel(std::string_view name, double per_division) {
  simpleaxis* axis = FindTrace(name);
  if (!axis || !std::isfinite(per_division)) return;
  ValueScale& scale = axis->scale();
  const double fraction = -scale.GetBottom() / scale.GetSpan();
  scale.SelectScaleFor(scale.GetBottom(), per_division);
  scale.offset = -fraction * scale.GetSpan() / scale.probe_factor;
  UpdateCursorsForAxis(*axis);
  update();
}

double SimplePlot::GetTraceScale(std::string_view name) const {
  const simpleaxis* axis = FindTrace(name);
  return axis ? axis->scale().GetPerDivision() : 0;
}

double SimplePlot::GetTraceBottom(std::string_view name) const {
  const simpleaxis* axis = FindTrace(name);
  return axis ? axis->scale().GetBottom() : 0;
}

double SimplePlot::GetTracePosition(std::string_view name) const {
  const simpleaxis* axis = FindTrace(name);
  return axis ? axis->GetPosition() : 0;
}

double SimplePlot::SetTracePosition(std::string_view name, double position) {
  simpleaxis* axis = FindTrace(name);
  if (!axis || !std::isfinite(position)) return GetTracePosition(name);
  const double span = axis->GetSpan();
  const double wanted = std::clamp(position, -span / 2, span / 2);
  MoveTraceOffset(*axis, axis->GetPosition() - wanted);
  return axis->GetPosition();
}

void SimplePlot::MoveTraceOffset(simpleaxis& axis, double delta) {
  axis.scale().Move(delta);
  UpdateCursorsForAxis(axis);
  update();
}

void SimplePlot::SetTimeAxisRange(AxisRange range, RangeFit fit) {
  if (!std::isfinite(range.low) || !std::isfinite(range.high) || range.span() <= 0) return;
  simpletimeaxis& axis = time_axis();
  const double per_division = range.span() / axis.window().divisions;
  const ScaleIndexRange offered = axis.window().offered;
  axis.SetScaleIndex(fit == RangeFit::kSnapDown ? offered.AtMost(per_division) : offered.AtLeast(per_division));
  axis.SetAnchorValue(range.middle());
  UpdateTimeCursorPixels();
  update();
}

void SimplePlot::SetTimeWindow(AxisRange range) { SetTimeAxisRange(range, RangeFit::kSnapUp); }

bool SimplePlot::CanScroll(double dt) const {
  const auto data = GetDataTimeRange();
  if (!data) return false;
  const simpletimeaxis& axis = time_axis();
  return dt >= 0 ? axis.GetStart() + dt <= data->high : axis.GetEnd() + dt >= data->low;
}

void SimplePlot::ScrollTime(double dt) {
  if (CanScroll(dt)) time_axis().Shift(dt);
  UpdateTimeCursorPixels();
  update();
}

void SimplePlot::ScrollPixels(int dx) {
  const int width = std::max(1, area().rect.width());
  ScrollTime(time_axis().GetSpan() * dx / width);
}

void SimplePlot::CentreTimeAt(double t) {
  simpletimeaxis& axis = time_axis();
  axis.Shift(t - (axis.GetStart() + axis.GetSpan() / 2));
  UpdateTimeCursorPixels();
  update();
}

void SimplePlot::SetLogFrequencyAxis(bool on) {
  time_axis().SetUnitType(on ? TimeAxisType::kLogFrequency : TimeAxisType::kFrequency);
  UpdateTimeCursorPixels();
  LayoutPlot();
}

QRect SimplePlot::RowsRect(double from_rows, double to_rows) const {
  const int bottom = client_size().height();
  return QRect(QPoint(0, bottom - static_cast<int>((from_rows + 0.5) * h())),
               QPoint(client_size().width(), bottom - static_cast<int>((to_rows + 0.5) * h())));
}

void SimplePlot::Arrange() {
  const QSize client = client_size();
  PixelRect area;
  ChooseFonts([&] {
    // How many rows the table takes depends on the font's height too.
    CountRows();
    const double hh = fonts().height();
    const int margin = static_cast<int>((title_row_ ? hh : 0) + (pos_bar_shown_ ? 5 * hh : 1.5 * hh));
    area.top = margin;
    area.bottom = client.height() - static_cast<int>((rows_below_ + 1.5) * hh);
    area.left = static_cast<int>(3 * hh);
    area.right = client.width() - static_cast<int>(3 * hh);
    return area;
  });
  const int across = time_axis().window().divisions;
  constexpr int kDown = kDefaultDivisions;
  const int x_step = std::max(1, area.width() / across);
  const int y_step = std::max(1, area.height() / kDown);
  const int centre_x = (area.left + area.right) / 2;
  const int centre_y = (area.top + area.bottom) / 2;
  area.left = static_cast<int>(centre_x - across * x_step * 0.5);
  area.right = static_cast<int>(centre_x + across * x_step * 0.5);
  area.top = static_cast<int>(centre_y - kDown * y_step * 0.5);
  area.bottom = static_cast<int>(centre_y + kDown * y_step * 0.5);
  SetPlotArea(area);
  top_strip_ = QRect(QPoint(0, 0), QPoint(client.width() - 1, area.top - 1));
  time_axis().SetStrip({area.left, area.bottom, area.right, client.height()});
  pos_bar_ = QRect(QPoint(area.left, area.top - static_cast<int>(4 * h())),
                   QPoint(area.right - 1, area.top - static_cast<int>(2 * h()) - 1));
  for (simpleaxis* axis : trace_axes()) {
    axis->scale().divisions = kDown;
    axis->SetPixelRows(area.top, area.height());
  }
}

}  // namespace korvane::lumet

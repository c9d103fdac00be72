#include "plot/base/clr_mng_plot.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

#include "wavefile/tracks/wave_mng.h"

namespace korvane {
namespace {

constexpr std::chrono::milliseconds kNoticePeriod{1000};
// A plot no larger than this keeps the layout that it had.
constexpr QSize kTooSmall{50, 20};
// In font heights. Margins are multiples of that too, so a smaller font hands their room to an area below this size.
constexpr int kRoomyAreaSide = 15;

bool IsWorthLayingOut(QSize size) { return size.width() > kTooSmall.width() && size.height() > kTooSmall.height(); }

}  // namespace

ClrMngPlot::ClrMngPlot(PlotClrMng& color_mng, std::unique_ptr<basictimeaxis> time_axis, QWidget* parent,
                       const PlotOptions& options)
    : QWidget(parent),
      color_mng_(color_mng),
      options_(options),
      fonts_(options.font_height),
      time_axis_(std::move(time_axis)),
      cursors_(area_, *time_axis_, axes_, fonts_) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  resize(ClrMngPlot::sizeHint());
  color_mng_.RegisterPlot(*this);
  if (!options.change_notices) return;

  auto* notice_timer = new QTimer(this);
  connect(notice_timer, &QTimer::timeout, this, [this] {
    if (const auto name = std::exchange(changed_trace_, std::nullopt)) emit TraceScaleChanged(*name);
  });
  notice_timer->start(kNoticePeriod);
}

ClrMngPlot::~ClrMngPlot() { color_mng_.UnregisterPlot(*this); }

void ClrMngPlot::SetWaveMng(const WaveMng* store) {
  store_ = store;
  LayoutPlot();
}

bool ClrMngPlot::HasTracks() const { return store_ && !store_->GetFirstTrackName().empty(); }

void ClrMngPlot::LayoutPlot() {
  if (IsWorthLayingOut(size())) client_size_ = size();
  const PixelRect old_area = area_.rect;
  Arrange();
  if (selection_) selection_->Rescale(old_area, area_.rect);
  cursors_.FollowAxes();
  InvalidateBackdrop();
  PublishGeometry();
}

void ClrMngPlot::ChooseFonts(const std::function<PixelRect()>& lay_out) {
  const int largest = PlotFonts(options_.font_height).height();
  const int smallest = options_.font_height > 0 ? largest : PlotFonts::kSmallestHeight;
  for (int height = largest; height >= smallest; --height) {
    fonts_ = PlotFonts(height);
    const PixelRect rect = lay_out();
    if (std::min(rect.width(), rect.height()) >= kRoomyAreaSide * height) return;
  }
}

void ClrMngPlot::FollowSize() {
  if (IsWorthLayingOut(size()) && size() != client_size_) LayoutPlot();
}

PlotGeometry ClrMngPlot::Geometry() const {
  PlotGeometry geometry{area_.rect, time_axis_->window(), {}};
  for (const auto& axis : axes_) geometry.traces.push_back({axis->name(), axis->scale()});
  return geometry;
}

void ClrMngPlot::PublishGeometry() {
  PlotGeometry geometry = Geometry();
  if (geometry == published_) return;
  published_ = std::move(geometry);
  InvalidateBackdrop();
  emit GeometryChanged();
}

void ClrMngPlot::UpdateCursorsForAxis(basicaxis_value& axis) {
  axis.SyncScaleCombo();
  cursors_.FollowAxes();
  changed_trace_ = axis.name();
  PublishGeometry();
}

void ClrMngPlot::UpdateTimeCursorPixels() {
  cursors_.FollowAxes();
  PublishGeometry();
}

void ClrMngPlot::Recolor(QColor& target, const QColor& color) {
  target = color;
  OnColorsChanged();
  InvalidateBackdrop();
}

void ClrMngPlot::SetXAxisColor(const QColor& color) {
  time_axis_->SetColor(color);
  OnColorsChanged();
  InvalidateBackdrop();
}

void ClrMngPlot::SetTraceColor(std::string_view name, const QColor& color) {
  if (basicaxis_value* axis = FindAxis(axes_, name)) Recolor(axis->trace().color, color);
}

QColor ClrMngPlot::GetTraceColor(std::string_view name) const {
  const basicaxis_value* axis = FindAxis(axes_, name);
  return axis ? axis->color() : color_mng_.GetTraceColor(name);
}

void ClrMngPlot::AddAxis(std::unique_ptr<basicaxis_value> axis) {
  axes_.push_back(std::move(axis));
  OnColorsChanged();
  LayoutPlot();
}

void ClrMngPlot::RemoveAxis(std::string_view name) {
  const auto axis = std::ranges::find(axes_, name, &basicaxis_value::name);
  if (axis == axes_.end()) return;
  axes_.erase(axis);
  LayoutPlot();
}

QStringList ClrMngPlot::GetTraceAliases() const {
  QStringList aliases;
  for (const auto& axis : axes_) aliases << axis->trace().alias;
  return aliases;
}

std::string ClrMngPlot::GetTraceNameByAlias(const QString& alias) const {
  const qsizetype index = GetTraceAliases().lastIndexOf(alias);
  return index < 0 ? std::string() : axes_[index]->name();
}

QString ClrMngPlot::GetTraceAlias(std::string_view name) const {
  const basicaxis_value* axis = FindAxis(axes_, name);
  return axis ? axis->trace().alias : QString();
}

void ClrMngPlot::SetTraceUnit(std::string_view name, PlotUnitType unit) {
  basicaxis_value* named = FindAxis(axes_, name);
  if (!named) return;
  named->trace().unit = unit;
  InvalidateBackdrop();
  for (const auto& axis : axes_) UpdateCursorsForAxis(*axis);
}

PlotUnitType ClrMngPlot::GetTraceUnit(std::string_view name) const {
  const basicaxis_value* axis = FindAxis(axes_, name);
  return axis ? axis->trace().unit : PlotUnitType::kNumber;
}

void ClrMngPlot::SetProbeFactor(std::string_view name, int factor) {
  basicaxis_value* axis = FindAxis(axes_, name);
  if (!axis || factor <= 0) return;
  axis->scale().probe_factor = factor;
  UpdateCursorsForAxis(*axis);
}

void ClrMngPlot::FitAxisToRange(std::string_view name, AxisRange range) {
  basicaxis_value* axis = FindAxis(axes_, name);
  if (!axis) return;
  axis->scale().FitToRange(range);
  UpdateCursorsForAxis(*axis);
}

void ClrMngPlot::SetAxisRange(std::string_view name, double bottom, double per_division) {
  basicaxis_value* axis = FindAxis(axes_, name);
  if (!axis) return;
  axis->scale().SelectScaleFor(bottom, per_division);
  UpdateCursorsForAxis(*axis);
}

void ClrMngPlot::SetAxisScaleForFraction(std::string_view name, double per_division, double zero_fraction) {
  basicaxis_value* axis = FindAxis(axes_, name);
  if (!axis) return;
  axis->scale().SelectScaleForFraction(per_division, zero_fraction);
  UpdateCursorsForAxis(*axis);
}

int ClrMngPlot::ValueToPixelByName(std::string_view name, double value) const {
  const basicaxis_value* axis = FindAxis(axes_, name);
  return axis ? axis->ValueToPixel(value) : 0;
}

std::optional<ClrMngPlot::TraceHit> ClrMngPlot::HitTrace(QPoint point) const {
  if (!store_) return std::nullopt;
  std::optional<TraceHit> best;
  for (const auto& axis : axes_) {
    const ColumnPoint under{point.x() - area_.rect.left, axis->PixelToValue(point.y())};
    if (!store_->TrackContains(axis->name(), under)) continue;
    const std::optional<ColumnPoint> nearest = store_->FindTrackPoint(axis->name(), under);
    if (!nearest) continue;
    const int distance =
        std::abs(nearest->column - under.column) + std::abs(axis->ValueToPixel(nearest->value) - point.y());
    if (!best || distance < best->distance) best = {axis.get(), distance};
  }
  return best;
}

std::string ClrMngPlot::FindNearestTrace(QPoint point) const {
  const std::optional<TraceHit> hit = HitTrace(point);
  return hit ? hit->axis->name() : std::string();
}

std::optional<int> ClrMngPlot::GetTraceHitDistance(QPoint point) const {
  const std::optional<TraceHit> hit = HitTrace(point);
  return hit ? std::optional(hit->distance) : std::nullopt;
}

void ClrMngPlot::SetDrawStyle(unsigned style) {
  draw_style_ = style;
  update();
}

void ClrMngPlot::ShowCursors(CursorMode mode) {
  cursors_.Show(mode);
  update();
}

void ClrMngPlot::SwitchCursors(CursorMode mode, bool on) {
  if (on) return ShowCursors(mode);
  if (cursors_.mode() == mode) HideCursors();
  DeactivateCursors();
}

void ClrMngPlot::EnableCursors(bool on) {
  cursors_.Enable(on);
  update();
}

void ClrMngPlot::DeactivateCursors() {
  cursors_.Deactivate();
  update();
}

void ClrMngPlot::BindCursor(int index, std::string name) {
  cursors_.Bind(index, std::move(name));
  update();
}

void ClrMngPlot::ValidateCursorSources() {
  if (axes_.empty()) return;
  for (int index = 0; index < PlotCursors::kCount; ++index) {
    if (!FindAxis(axes_, cursors_[index].source)) BindCursor(index, axes_.front()->name());
  }
}

}  // namespace korvane

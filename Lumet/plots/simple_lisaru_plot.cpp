#include "Lumet/plots/simple_lisaru_plot.h"

#include <QMouseEvent>
#include <algorithm>

#include "Lumet/plots/value_texts.h"
#include "platform/numbers.h"
#include "plot/drawing/shapes.h"
#include "plot/value_format.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::lumet {
namespace {

constexpr ScaleIndexRange kXScales{24, 43};
/// 1 V a division.
constexpr int kFirstXScale = 30;
constexpr double kBoxWidth = 7;
constexpr double kEdge = 0.8;
/// Each box has three lines.
constexpr int kBoxRows = 3;

}  // namespace

SimpleLisaruPlot::SimpleLisaruPlot(PlotClrMng& color_mng, const XyFrequencies& figures, QWidget* parent)
    : SimplePlot(color_mng, std::make_unique<simpletimeaxis>(TimeAxisType::kVolts, kXScales, kFirstXScale), false,
                 parent),
      figures_(figures) {
  SetTitleRow(false);
  SetRowsBelow(kBoxRows);
  SetDrawStyle(kDrawSamplePoints);
  // Whichever cursors the user shows, they measure the figure, the plot's only trace.
  for (int cursor = 0; cursor < PlotCursors::kCount; ++cursor) BindCursor(cursor, std::string(WaveMng::kLisrTrackName));
}

void SimpleLisaruPlot::SetXScaleFor(double per_division) {
  time_axis().SetScaleFor(per_division);
  UpdateTimeCursorPixels();
  update();
}

void SimpleLisaruPlot::SetXScaleFrom(double left, double per_division) {
  simpletimeaxis& axis = time_axis();
  axis.SetScaleFor(per_division);
  axis.SetAnchorValue(left + axis.GetSpan() / 2);
  UpdateTimeCursorPixels();
  update();
}

void SimpleLisaruPlot::DrawTraces(PlotCanvas& canvas) { DrawXYTraces(canvas, area().rect, time_axis().GetRange()); }

QStringList SimpleLisaruPlot::XBoxLines() const {
  return {"X", FormatValueWithUnit(time_axis().GetPerDivision(), 0, PlotUnitType::kVolts) + "/div",
          FormatFrequency(figures_.x_hz)};
}

QStringList SimpleLisaruPlot::YBoxLines() const {
  const auto traces = trace_axes();
  if (traces.empty()) return {};
  const simpleaxis& y = *traces.front();
  return {"Y", FormatValueWithUnit(y.scale().GetPerDivision(), 0, y.trace().unit) + "/div",
          FormatFrequency(figures_.y_hz)};
}

void SimpleLisaruPlot::DrawInfo(QPainter& painter) {
  const PixelRect& rect = area().rect;
  const simpletimeaxis& axis = time_axis();
  // Only a column on the plot is drawn: one that a stored start puts any distance away is off it.
  const double columns = (0 - axis.GetStart()) * rect.width() / axis.GetSpan();
  const int column = rect.left + Truncate(std::clamp(columns, -1.0 - rect.width(), 1.0 + rect.width()));
  const double hh = h();
  marker_ = QRect(QPoint(column - static_cast<int>(0.4 * hh), rect.top - static_cast<int>(hh)),
                  QPoint(column + static_cast<int>(0.4 * hh), rect.top - static_cast<int>(0.2 * hh)));
  if (column < rect.left || column > rect.right) return;
  const double half = static_cast<int>(0.8 * hh) / 2.0;
  QPolygonF pentagon;
  pentagon << QPointF(column, rect.top) << QPointF(column + half, rect.top - 0.35 * hh)
           << QPointF(column + half, rect.top - hh) << QPointF(column - half, rect.top - hh)
           << QPointF(column - half, rect.top - 0.35 * hh);
  FillMarkerPolygon(painter, pentagon, colors().text);
  DrawLabel(painter, marker_, Qt::AlignCenter, "M", fonts().small(), colors().out_background);
  if (marker_drag_) DrawTimeLabel(painter);
}

void SimpleLisaruPlot::DrawOverlay(QPainter& painter) {
  const QFont font = fonts().regular();
  const int pitch = TextSize(font, "A").height();
  const QRect rows = RowsRect(RowsBelow(), RowsBelow() - kBoxRows);
  const int width = static_cast<int>(kBoxWidth * h());
  const auto box = [&](int left, const QStringList& lines, const QColor& color) {
    const QRect rect(QPoint(left, rows.top()), QPoint(left + width, rows.bottom()));
    DrawBox(painter, rect);
    for (int i = 0; i < lines.size(); ++i) {
      DrawLabel(painter, QRect(rect.left() + 2, rect.top() + i * pitch, rect.width() - 4, pitch),
                i == 0 ? Qt::AlignLeft : Qt::AlignRight, lines[i], font, color);
    }
  };
  const int right = client_size().width() - static_cast<int>(kEdge * h());
  box(right - width, {tr("Sample"), FormatSampleRate(figures_.sample_rate_hz)}, colors().text);
  const auto traces = trace_axes();
  if (traces.empty()) return;
  box(static_cast<int>(kEdge * h()), XBoxLines(), traces.front()->color());
  box(static_cast<int>(2 * kEdge * h()) + width, YBoxLines(), traces.front()->color());
}

std::optional<QCursor> SimpleLisaruPlot::PointerAt(QPoint point) const {
  if (marker_drag_ || marker_.contains(point)) return Qt::SizeHorCursor;
  return SimplePlot::PointerAt(point);
}

void SimpleLisaruPlot::mousePressEvent(QMouseEvent* event) {
  const bool on_cursor = !AreCursorsOff() && cursors().HandleAt(event->pos());
  if (event->button() == Qt::LeftButton && marker_.contains(event->pos()) && !on_cursor) {
    setFocus(Qt::MouseFocusReason);
    marker_drag_ = event->pos();
    return;
  }
  SimplePlot::mousePressEvent(event);
}

void SimpleLisaruPlot::mouseMoveEvent(QMouseEvent* event) {
  if (!marker_drag_) return SimplePlot::mouseMoveEvent(event);
  simpletimeaxis& axis = time_axis();
  axis.Shift(axis.GetSpan() * (marker_drag_->x() - event->pos().x()) / std::max(1, area().rect.width()));
  marker_drag_ = event->pos();
  UpdateTimeCursorPixels();
  update();
}

void SimpleLisaruPlot::mouseReleaseEvent(QMouseEvent* event) {
  if (std::exchange(marker_drag_, std::nullopt)) {
    update();
    return;
  }
  SimplePlot::mouseReleaseEvent(event);
}

}  // namespace korvane::lumet

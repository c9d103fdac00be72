#include "Lumet/plots/simple_spectrum_plot.h"

#include <algorithm>
#include <cmath>

#include "Lumet/plots/value_texts.h"
#include "plot/drawing/shapes.h"
#include "plot/value_format.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::lumet {
namespace {

constexpr int kInfoRows = 3;
constexpr double kBoxWidth = 7;
constexpr double kTraceBoxWidth = 7.5;
constexpr double kCellWidth = 12;
constexpr double kEdge = 0.8;

double Decades(double hz) { return hz > 0 ? std::log10(hz) : 0; }

}  // namespace

SimpleSpectrumLogPlot::SimpleSpectrumLogPlot(PlotClrMng& color_mng, QWidget* parent)
    : SimplePlot(color_mng, std::make_unique<simpletimeaxis>(TimeAxisType::kFrequency, ScaleIndexRange{0, 63}, 30),
                 true, parent) {
  SetTitleRow(false);
  SetRowsBelow(kInfoRows);
  PlaceWindow();
}

void SimpleSpectrumLogPlot::PlaceWindow() {
  TimeWindow& window = time_axis().window();
  if (window.is_logarithmic()) {
    const double span = zoom_ * Decades(span_hz_);
    const double middle = (half_span_ && centre_anchored_) ? Decades(span_hz_) / 2 : Decades(centre_hz_);
    window.span = span > 0 ? span : 1;
    window.start = middle - window.span / 2;
  } else {
    window.span = span_hz_ * zoom_ > 0 ? span_hz_ * zoom_ : 1;
    window.start = centre_hz_ - window.span / 2;
  }
  UpdateTimeCursorPixels();
  update();
}

void SimpleSpectrumLogPlot::SetSpan(double hz) {
  if (!std::isfinite(hz) || hz < 0) return;
  span_hz_ = hz;
  PlaceWindow();
}

void SimpleSpectrumLogPlot::SetZoom(double factor) {
  if (!std::isfinite(factor) || factor <= 0) return;
  zoom_ = factor;
  PlaceWindow();
}

void SimpleSpectrumLogPlot::SetCentre(double hz, bool half_span) {
  if (!std::isfinite(hz)) return;
  centre_hz_ = hz;
  half_span_ = half_span;
  PlaceWindow();
}

double SimpleSpectrumLogPlot::GetCentre() const {
  const simpletimeaxis& axis = time_axis();
  const double middle = axis.GetStart() + axis.GetSpan() / 2;
  return axis.window().is_logarithmic() ? std::pow(10, middle) : middle;
}

void SimpleSpectrumLogPlot::SetCentreAnchored(bool on) {
  centre_anchored_ = on;
  PlaceWindow();
}

void SimpleSpectrumLogPlot::SetLogFrequencyAxis(bool on) {
  const double centre = GetCentre();
  time_axis().SetUnitType(on ? TimeAxisType::kLogFrequency : TimeAxisType::kFrequency);
  // The linear centre comes back when the axis is linear again; the logarithmic one starts at 1 Hz while anchored.
  if (on) {
    centre_hz_ = centre;
    half_span_ = true;
  } else {
    half_span_ = false;
  }
  PlaceWindow();
  LayoutPlot();
}

void SimpleSpectrumLogPlot::SetTimeAxisRange(AxisRange range, RangeFit /*fit*/) {
  if (!std::isfinite(range.span()) || range.span() <= 0) return;
  span_hz_ = range.span();
  zoom_ = 1;
  centre_hz_ = range.middle();
  half_span_ = true;
  PlaceWindow();
}

std::optional<AxisRange> SimpleSpectrumLogPlot::GetDataTimeRange() const {
  auto range = SimplePlot::GetDataTimeRange();
  if (range && IsLogFrequencyAxis()) {
    range = AxisRange{range->low > 0 ? std::log10(range->low) : 0, range->high > 0 ? std::log10(range->high) : 3};
  }
  return range;
}

void SimpleSpectrumLogPlot::CountRows() {
  SetRowsBelow(IsTableShown() && AnyTableCells() ? CountTableRows(kCellWidth) + kInfoRows + 1 : kInfoRows);
}

QStringList SimpleSpectrumLogPlot::SampleBoxLines() const {
  std::uint64_t rate = 0;
  if (const WaveMng* store = wave_mng()) {
    for (const auto& axis : axes()) {
      rate = store->GetTrackSampleRate(axis->name());
      if (rate != 0) break;
    }
  }
  return {tr("Sample"), FormatSampleRate(rate)};
}

QStringList SimpleSpectrumLogPlot::CentreBoxLines() const {
  return {tr("Center Freq"), FormatFrequencyFine(GetCentre())};
}

void SimpleSpectrumLogPlot::DrawOverlay(QPainter& painter) {
  const QFont font = fonts().regular();
  const int pitch = TextSize(font, "A").height();
  const QRect rows = RowsRect(RowsBelow(), RowsBelow() - kInfoRows);
  const auto box = [&](int left, double width, const QStringList& lines, const QColor& color) {
    const QRect rect(QPoint(left, rows.top()), QPoint(left + static_cast<int>(width * h()), rows.bottom()));
    DrawBox(painter, rect);
    for (int i = 0; i < lines.size(); ++i) {
      DrawLabel(painter, QRect(rect.left() + 2, rect.top() + i * pitch, rect.width() - 4, pitch),
                i == 0 ? Qt::AlignLeft : Qt::AlignRight, lines[i], font, color);
    }
  };
  const int right = client_size().width() - static_cast<int>(kEdge * h());
  box(right - static_cast<int>(kBoxWidth * h()), kBoxWidth, SampleBoxLines(), colors().text);
  box(right - static_cast<int>((2 * kBoxWidth + kEdge) * h()), kBoxWidth, CentreBoxLines(), colors().text);
  int i = 1;
  for (const simpleaxis* axis : trace_axes()) {
    const int left = static_cast<int>(kEdge * i * h() + kTraceBoxWidth * (i - 1) * h());
    box(left, kTraceBoxWidth,
        {axis->trace().alias, FormatValueWithUnit(axis->scale().GetPerDivision(), 2, axis->trace().unit) + "/div",
         FormatValueWithUnit(axis->GetPosition(), 2, axis->trace().unit)},
        axis->color());
    ++i;
  }
  if (RowsBelow() <= kInfoRows) return;
  const QRect table = RowsRect(RowsBelow() - kInfoRows - 1, 0);
  DrawTable(painter, QRect(QPoint(static_cast<int>(kEdge * h()), table.top()), QPoint(right, table.bottom())),
            kCellWidth);
}

}  // namespace korvane::lumet

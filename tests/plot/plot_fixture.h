#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QTest>
#include <functional>
#include <vector>

#include "plot/drawing/pointer_images.h"
#include "plot/kinds/math_time_plot.h"
#include "tests/support/qt/widgets.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane {

inline void PrintTo(const AxisRange& range, std::ostream* out) { *out << range.low << " .. " << range.high; }
inline void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << rect.left << ',' << rect.top << " .. " << rect.right << ',' << rect.bottom;
}

}  // namespace korvane

namespace korvane::test {

inline constexpr PlotOptions kOptions{.font_height = 16};
inline constexpr int kTrackSamples = 10'000;
inline const WaveTrackInfo kDoubles(SampleFormat::kDouble, 1, 1'000'000'000);

MATCHER_P2(Spans, low, high, "") {
  const double tolerance = (high - low) * 1e-9;
  return std::abs(arg.low - low) <= tolerance && std::abs(arg.high - high) <= tolerance;
}

/// A track of one sample per nanosecond whose value at each time is `volts(time)`.
inline void WriteTrack(WaveMng& store, const std::string& name, const std::function<double(double)>& volts,
                       double start_ns = 0) {
  std::vector<double> samples(kTrackSamples);
  for (int i = 0; i < kTrackSamples; ++i) samples[i] = volts(start_ns + i);
  store.RemoveTrack(name);
  store.AddTrack(name, kTrackSamples, kDoubles, start_ns, kTrackSamples);
  store.WriteTrack(name, samples);
}

inline void AddVoltTrace(ProfessionalPlot& plot, const std::string& name, const TraceReadouts& readouts = {}) {
  plot.AddTrace(plot.GetTraceColor(name), PlotUnitType::kVolts, name, QString::fromStdString(name), readouts);
}

/// Shows the plot at the size that gives it a plot area of 1000 by 400 pixels.
inline void ShowWithRoundArea(ClrMngPlot& plot) {
  plot.resize(1200, 800);  // Wide enough for the table to keep its rows in the second step.
  plot.LayoutPlot();
  plot.resize(plot.size() + QSize(1000 - plot.area().rect.width(), 400 - plot.area().rect.height()));
  Show(plot);
}

/// What the screen shows of the widget, in device pixels.
inline QImage OnScreen(const QWidget& widget) {
  const auto* screen = static_cast<const QImage*>(widget.window()->backingStore()->paintDevice());
  const qreal ratio = screen->devicePixelRatio();
  return screen->copy(QRect(widget.mapTo(widget.window(), QPoint()) * ratio, widget.size() * ratio))
      .convertToFormat(QImage::Format_RGB32);
}

/// Shows new data as a view does, which draws and puts on the screen only what changed, and expects the same picture
/// as a drawing anew, on the screen too. The screen has seen only such repaints since the last call.
inline void ExpectNewDataShownWhole(ClrMngPlot& plot) {
  plot.ShowNewData();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(plot.grab().toImage().convertToFormat(QImage::Format_RGB32), OnScreen(plot));
  const QImage shown = plot.RenderPicture();
  plot.LayoutPlot();
  EXPECT_EQ(plot.RenderPicture(), shown);
  // The layout asked for a repaint of everything.
  QApplication::processEvents();
}

/// Shows new data as a view does, but before the plot's own repaint something else has a part of it painted, as a
/// button under a tooltip that came and went does. Once the events are done, the screen must show what a drawing afresh
/// shows.
inline void ExpectNewDataShownWholeAfterAPaintOfPart(ClrMngPlot& plot, const std::function<void()>& paint_part) {
  plot.ShowNewData();
  paint_part();
  for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  const QImage shown = OnScreen(plot);
  plot.LayoutPlot();
  QApplication::processEvents();
  EXPECT_EQ(shown, OnScreen(plot));
}

/// The point `x` pixels right of and `y` pixels below the plot area's corner.
inline QPoint InArea(const ClrMngPlot& plot, int x, int y) {
  return {plot.area().rect.left + x, plot.area().rect.top + y};
}

inline void MoveMouse(QWidget& widget, QPoint point, Qt::MouseButtons buttons = Qt::LeftButton) {
  QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton, buttons, {});
  QApplication::sendEvent(&widget, &move);
}

/// Whether the widget shows the pointer of this drawing, a resource or a file.
inline bool ShowsPointer(const QWidget& widget, const QString& drawing) {
  const std::optional<QCursor> drawn = LoadPointerImage(drawing, widget.devicePixelRatioF());
  const QCursor shown = widget.cursor();
  return drawn && shown.shape() == Qt::BitmapCursor && shown.hotSpot() == drawn->hotSpot() &&
         shown.pixmap().toImage() == drawn->pixmap().toImage();
}

/// Two traces on 0 .. 10,000 ns and -10 .. 10 V, so a pixel is 10 ns or 50 mV. CH1 is a ramp from 0 to 5 V, CH2 lies
/// at -6 V.
class TwoTracePlot : public ::testing::Test {
 protected:
  TwoTracePlot() {
    WriteTrack(store, "CH1", [](double time) { return time / 2000; });
    WriteTrack(store, "CH2", [](double /*time*/) { return -6; });
    plot.SetWaveMng(&store);
    AddVoltTrace(plot, "CH1");
    AddVoltTrace(plot, "CH2");
    plot.SetTimeAxisRange({0, kTrackSamples});
    ShowWithRoundArea(plot);
    plot.repaint();
  }

  QPoint At(int x, int y) const { return InArea(plot, x, y); }
  professionalaxis& Axis(int index) const { return *plot.trace_axes()[index]; }
  AxisRange Volts(int index) const { return Axis(index).scale().GetRange(); }
  AxisRange Time() const { return plot.GetTimeAxisRange(); }
  void LeftClick(QPoint point) { QTest::mouseClick(&plot, Qt::LeftButton, {}, point); }
  void RightClick(QPoint point) { QTest::mouseClick(&plot, Qt::RightButton, {}, point); }

  PlotClrMng colors;
  WaveMng store;
  ProfessionalMathTimePlot plot{colors, nullptr, kOptions, {.pos_bar = true}};
};

}  // namespace korvane::test

#include <QApplication>
#include <cmath>
#include <numbers>
#include <random>

#include "Lumet/plots/simple_dso_plot.h"
#include "Lumet/plots/simple_lisaru_plot.h"
#include "benchmarks/paired.h"
#include "scopeui/plots/dso_plot.h"
#include "scopeui/plots/lissajous_plot.h"
#include "scopeui/plots/measure_format.h"
#include "scopeui/plots/spectrum_plot.h"
#include "wavefile/tracks/wave_mng.h"

// Each case times a whole repaint of a shown window after new data. Writing the data is the calculation thread's work
// and is not timed. QT_SCALE_FACTOR=2 runs the cases at that pixel ratio.

namespace korvane::benchmarks {
namespace {

constexpr QSize kScreen{1920, 1080};
constexpr std::size_t kSamples = 524'288;
constexpr std::size_t kBins = 131'072;
constexpr std::size_t kPairs = 100'000;
constexpr std::uint64_t kRateHz = 100'000'000;
constexpr double kFrameNs = kSamples * 1e9 / kRateHz;
constexpr std::array kChannels{"CH1", "CH2"};
const WaveTrackInfo kDoubles(SampleFormat::kDouble, 1, kRateHz);

std::vector<double> NoisySine(std::size_t count, double cycles, double amplitude, double noise) {
  std::mt19937 random(static_cast<unsigned>(cycles));
  std::normal_distribution<double> normal(0, noise);
  std::vector<double> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = amplitude * std::sin(2 * std::numbers::pi * cycles * i / count) + normal(random);
  }
  return samples;
}

// Each envelope is about half as high as the plot.
std::vector<double> ChannelSamples(int channel) { return NoisySine(kSamples, 5 + 3 * channel, 4, 1.7); }

void TimeRepaints(benchmark::State& state, ClrMngPlot& plot, const std::function<void()>& new_frame) {
  plot.resize(kScreen);
  plot.show();
  QApplication::processEvents();
  for (auto _ : state) {
    state.PauseTiming();
    new_frame();
    state.ResumeTiming();
    // As a view does after new data; the repaint is done before the events are.
    plot.ShowNewData();
    QApplication::processEvents();
  }
}

/// Rows for values from `low` at the bottom of the screen to `high` at its top.
struct Rows {
  double low, high;
  int operator()(double value) const { return static_cast<int>(kScreen.height() * (high - value) / (high - low)); }
};

/// The floor of a repaint after new data, which a sceptic would draw by hand: build each trace's envelope anew for each
/// window, and fill one span a column for it. No grid, labels, position bar or readings.
void FillColumns(benchmark::State& state, const WaveMng& store, std::initializer_list<AxisRange> windows, bool log_x,
                 Rows rows, const std::function<void()>& new_frame) {
  const std::vector<std::string> names = store.GetTrackNames();
  QImage image(kScreen, QImage::Format_RGB32);
  QPainter painter(&image);
  plotpoints envelope(kScreen.width(), log_x);
  for (auto _ : state) {
    state.PauseTiming();
    new_frame();
    state.ResumeTiming();
    for (const AxisRange& window : windows) {
      for (const std::string& name : names) {
        envelope.x_from = window.low;
        envelope.x_to = window.high;
        if (!store.BuildTrackPoints(name, envelope)) continue;
        for (int i = 0; i < envelope.count; ++i) {
          const int top = rows(envelope.maxima[i]), bottom = rows(envelope.minima[i]);
          painter.fillRect(envelope.columns[i], top, 1, bottom - top + 1, Qt::yellow);
        }
      }
    }
  }
}

struct WaveformCase {
  double span_ns = kFrameNs;
  int pen_width = 1;
  unsigned style = kDrawVectors;
  bool dragged = false;  ///< The axes move in every frame, so grid and labels are drawn anew too.
};

/// Two noisy channels of a frame, written anew for each repaint.
class WaveformFrames {
 public:
  WaveformFrames() : samples_{ChannelSamples(0), ChannelSamples(1)} {
    for (const char* name : kChannels) store_.AddTrack(name, kSamples, kDoubles, 0, kFrameNs);
  }

  WaveMng& store() { return store_; }
  void Next() {
    for (int channel = 0; channel < 2; ++channel) {
      store_.WriteTrackTriggered(kChannels[channel], samples_[channel], kSamples / 2);
    }
  }

 private:
  WaveMng store_;
  std::array<std::vector<double>, 2> samples_;
};

void PaintWaveform(benchmark::State& state, const WaveformCase& setup) {
  PlotClrMng colors;
  WaveformFrames frames;
  const TriggerParaInfo trigger;
  const ReadoutSwitches switches;
  const HardFreqInfo counter{true, true, kChannel1, 953.67};
  const MeasureShowFlags flags = DefaultMeasureShowFlags();
  const ViewMeasureInfo measures{.status = ChannelStatus::kNextFrame, .minimum = -9, .maximum = 9};

  ProfessionalDsoPlot plot(colors, {&trigger, &switches, &counter});
  for (const char* name : kChannels) {
    plot.AddTrace(colors.GetTraceColor(name), PlotUnitType::kVolts, name, name, MeasureReadouts(flags, measures));
    plot.axes().back()->trace().pen_width = setup.pen_width;
  }
  plot.SetTimeAxisRange({-setup.span_ns / 2, setup.span_ns / 2});
  plot.SetWaveMng(&frames.store());
  plot.SetDrawStyle(setup.style);
  int direction = 1;
  TimeRepaints(state, plot, [&] {
    frames.Next();
    if (setup.dragged) plot.ScrollTimeAxis(direction = -direction);
  });
}

void FillWaveformColumns(benchmark::State& state, const WaveformCase& setup) {
  WaveformFrames frames;
  FillColumns(state, frames.store(), {{-setup.span_ns / 2, setup.span_ns / 2}}, false, {-10, 10},
              [&] { frames.Next(); });
}

const std::vector<double>& SpectrumBins() {
  static const std::vector<double> bins = NoisySine(kBins, 1, 2, 1.7);
  return bins;
}

WaveMng& AddSpectra(WaveMng& store) {
  for (const char* name : {"FFT1", "FFT2"}) {
    store.AddLogTrack(name, kBins, kDoubles, 0, kRateHz / 2);
    store.WriteTrack(name, SpectrumBins());
  }
  return store;
}

void WriteSpectra(WaveMng& store) {
  for (const char* name : {"FFT1", "FFT2"}) store.WriteTrack(name, SpectrumBins());
}

void PaintSpectrum(benchmark::State& state) {
  PlotClrMng colors;
  WaveMng store;
  const FftShowFlags flags{{true, true, true, true, true, true, true}};
  const ViewHarmonicInfo harmonics;

  ProfessionalSpectrumLogPlot plot(colors);
  plot.SetWaveMng(&AddSpectra(store));
  for (const char* name : {"FFT1", "FFT2"}) {
    plot.AddTrace(colors.GetTraceColor(name), PlotUnitType::kDbV, name, name, HarmonicReadouts(flags, harmonics));
  }
  plot.SetLogFrequencyAxis(true);
  TimeRepaints(state, plot, [&] { WriteSpectra(store); });
}

void FillSpectrumColumns(benchmark::State& state) {
  WaveMng store;
  AddSpectra(store);
  FillColumns(state, store, {{0, std::log10(kRateHz / 2.0)}}, true, {-10, 10}, [&] { WriteSpectra(store); });
}

struct LissajousPairs {
  explicit LissajousPairs(std::size_t count = kPairs)
      : x(NoisySine(count, 30, 7, 0.5)), y(NoisySine(count, 70, 7, 0.5)) {}
  std::vector<double> x;
  std::vector<double> y;
};

/// The knob edition's X-Y figure, of the most pairs that it draws.
constexpr std::size_t kKnobPairs = 1'000'000;

void PaintLissajous(benchmark::State& state) {
  PlotClrMng colors;
  WaveMng store;
  const LissajousPairs pairs;
  store.Add2DTrack(kPairs, kDoubles);

  ProfessionalLisaruPlot plot(colors);
  plot.SetWaveMng(&store);
  plot.AddTrace(colors.GetTraceColor("Lisr"), PlotUnitType::kVolts, "Lisr", "Lisr");
  TimeRepaints(state, plot, [&] { store.WriteLisrTrack(pairs.x, pairs.y); });
}

/// An X-Y trace has no columns: its floor takes the points and writes for each the square of two by two pixels that
/// the plot draws.
void SetLissajousPixels(benchmark::State& state, std::size_t count) {
  WaveMng store;
  const LissajousPairs pairs(count);
  store.Add2DTrack(count, kDoubles);
  QImage image(kScreen, QImage::Format_RGB32);
  plot2dpoints points;
  const Rows rows{-10, 10};
  for (auto _ : state) {
    state.PauseTiming();
    store.WriteLisrTrack(pairs.x, pairs.y);
    state.ResumeTiming();
    if (!store.BuildTrack2DPoints("Lisr", points)) continue;
    auto* const pixels = reinterpret_cast<QRgb*>(image.bits());
    const auto width = static_cast<std::size_t>(kScreen.width());
    for (const XyPoint& point : points.points) {
      const int row = rows(point.y), column = static_cast<int>(kScreen.width() * (point.x + 10) / 20);
      if (row >= 1 && row < kScreen.height() && column >= 1 && column < kScreen.width()) {
        QRgb* const corner = pixels + static_cast<std::size_t>(row - 1) * width + static_cast<std::size_t>(column - 1);
        corner[0] = corner[1] = corner[width] = corner[width + 1] = qRgb(255, 255, 0);
      }
    }
  }
}

/// The knob edition's oscilloscope: each trace is drawn twice, in the plot and in the miniature of the bar above it,
/// each from an envelope of its own; the graticule of crosses is kept.
void PaintKnobWaveform(benchmark::State& state) {
  PlotClrMng colors;
  WaveformFrames frames;
  const TriggerParaInfo trigger;
  const ReadoutSwitches switches;
  const HardFreqInfo counter{true, true, kChannel1, 953.67};
  const MeasureShowFlags flags = DefaultMeasureShowFlags();
  const ViewMeasureInfo measures{.status = ChannelStatus::kNextFrame, .minimum = -9, .maximum = 9};

  lumet::SimpleDsoPlot plot(colors, {&trigger, &switches, &counter}, [&](std::string_view) { return &measures; });
  for (const char* name : kChannels) {
    plot.AddTrace(name, colors.GetTraceColor(name), PlotUnitType::kVolts, MeasureReadouts(flags, measures));
  }
  plot.SetTimeAxisRange({-kFrameNs / 2, kFrameNs / 2}, RangeFit::kSnapUp);
  plot.SetWaveMng(&frames.store());
  TimeRepaints(state, plot, [&] { frames.Next(); });
}

/// Its floor: the column fill of the plot's window and of the whole record, each with its envelope.
void FillKnobWaveformColumns(benchmark::State& state) {
  WaveformFrames frames;
  const double shown_ns = 10 * ScaleStep(ScaleIndexRange{33, 60}.AtLeast(kFrameNs / 10));
  FillColumns(state, frames.store(), {{-shown_ns / 2, shown_ns / 2}, {-kFrameNs / 2, kFrameNs / 2}}, false, {-10, 10},
              [&] { frames.Next(); });
}

void PaintKnobLissajous(benchmark::State& state) {
  PlotClrMng colors;
  WaveMng store;
  const LissajousPairs pairs(kKnobPairs);
  store.Add2DTrack(kKnobPairs, kDoubles);
  const XyFrequencies figures{.x_hz = 1000, .y_hz = 2000, .sample_rate_hz = 100'000'000};
  lumet::SimpleLisaruPlot plot(colors, figures);
  plot.AddTrace("Lisr", colors.GetTraceColor("Lisr"), PlotUnitType::kVolts);
  plot.SetTraceScaleAt("Lisr", -10, 2);
  plot.SetXScaleFrom(-10, 2);
  plot.SetWaveMng(&store);
  TimeRepaints(state, plot, [&] { store.WriteLisrTrack(pairs.x, pairs.y); });
}

const char* const kColumnFill = "column fill, envelopes built";

bool PairWaveform(const std::string& name, double target, const WaveformCase& setup) {
  return Pair(name, target, [setup](benchmark::State& state) { PaintWaveform(state, setup); },
              {kColumnFill, [setup](benchmark::State& state) { FillWaveformColumns(state, setup); }});
}

// The floor itself is the target of a repaint at the usual zoom. No zoom, pen width, trace style or pixel ratio may
// make it slower than this many times that.
constexpr double kWorstFactor = 2.5;
constexpr double kPaintTarget = 1;
constexpr double kWorst = kWorstFactor * kPaintTarget;

// Cases are registered before there is an application to ask for its pixel ratio.
double AtThisPixelRatio(double target) {
  return qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() > 1 ? kWorstFactor * target : target;
}

const bool kRegistered[] = {
    PairWaveform("paint_waveform", AtThisPixelRatio(kPaintTarget), {}),
    Pair("paint_spectrum", AtThisPixelRatio(kPaintTarget), PaintSpectrum, {kColumnFill, FillSpectrumColumns}),
    Pair("paint_lissajous", AtThisPixelRatio(kPaintTarget), PaintLissajous,
         {"a square a point", [](benchmark::State& state) { SetLissajousPixels(state, kPairs); }}),
    Pair("lumet_paint_waveform", AtThisPixelRatio(kPaintTarget), PaintKnobWaveform,
         {"column fill of plot and miniature", FillKnobWaveformColumns}),
    Pair("lumet_paint_lissajous_1m", AtThisPixelRatio(kPaintTarget), PaintKnobLissajous,
         {"a square a point", [](benchmark::State& state) { SetLissajousPixels(state, kKnobPairs); }}),
    PairWaveform("paint_waveform_255_per_column", kWorst, {.span_ns = kFrameNs * 0.8}),
    PairWaveform("paint_waveform_1_per_column", kWorst, {.span_ns = 17'000}),
    PairWaveform("paint_waveform_200_samples", kWorst, {.span_ns = 2000}),
    PairWaveform("paint_waveform_wide_pen", kWorst, {.pen_width = 4}),
    PairWaveform("paint_waveform_dots", kWorst, {.style = kDrawSamplePoints | kDrawVectors}),
    PairWaveform("paint_waveform_dragged", kWorst, {.dragged = true}),
};

}  // namespace
}  // namespace korvane::benchmarks

#include <QApplication>
#include <cmath>
#include <numbers>
#include <random>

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
    plot.repaint();
  }
}

void DrawBarePolylines(benchmark::State& state) {
  WaveMng store;
  std::vector<QPolygon> lines;
  for (int channel = 0; channel < 2; ++channel) {
    store.AddTrack(kChannels[channel], kSamples, kDoubles, 0, kFrameNs);
    store.WriteTrack(kChannels[channel], ChannelSamples(channel));
    plotpoints envelope(kScreen.width());
    envelope.x_to = kFrameNs;
    store.BuildTrackPoints(kChannels[channel], envelope);
    QPolygon& line = lines.emplace_back();
    for (int i = 0; i < envelope.count; ++i) {
      for (const double volts : {envelope.minima[i], envelope.maxima[i]}) {
        line << QPoint(envelope.columns[i], static_cast<int>(kScreen.height() * (10 - volts) / 20));
      }
    }
  }
  QImage image(kScreen, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setPen(Qt::yellow);
  for (auto _ : state) {
    for (const QPolygon& line : lines) painter.drawPolyline(line);
  }
}

struct WaveformCase {
  double span_ns = kFrameNs;
  int pen_width = 1;
  unsigned style = kDrawVectors;
  bool dragged = false;  ///< The axes move in every frame, so grid and labels are drawn anew too.
};

void PaintWaveform(benchmark::State& state, const WaveformCase& setup) {
  PlotClrMng colors;
  WaveMng store;
  const TriggerParaInfo trigger;
  const ReadoutSwitches switches;
  const HardFreqInfo counter{true, true, kChannel1, 953.67};
  const MeasureShowFlags flags = DefaultMeasureShowFlags();
  const ViewMeasureInfo measures{.status = ChannelStatus::kNextFrame, .minimum = -9, .maximum = 9};
  const std::array samples{ChannelSamples(0), ChannelSamples(1)};

  ProfessionalDsoPlot plot(colors, {&trigger, &switches, &counter});
  for (const char* name : kChannels) {
    store.AddTrack(name, kSamples, kDoubles, 0, kFrameNs);
    plot.AddTrace(colors.GetTraceColor(name), PlotUnitType::kVolts, name, name, MeasureReadouts(flags, measures));
    plot.axes().back()->trace().pen_width = setup.pen_width;
  }
  plot.SetTimeAxisRange({-setup.span_ns / 2, setup.span_ns / 2});
  plot.SetWaveMng(&store);
  plot.SetDrawStyle(setup.style);
  int direction = 1;
  TimeRepaints(state, plot, [&] {
    for (int channel = 0; channel < 2; ++channel) {
      store.WriteTrackTriggered(kChannels[channel], samples[channel], kSamples / 2);
    }
    if (setup.dragged) plot.ScrollTimeAxis(direction = -direction);
  });
}

void PaintSpectrum(benchmark::State& state) {
  PlotClrMng colors;
  WaveMng store;
  const std::vector<double> bins = NoisySine(kBins, 1, 2, 1.7);
  const FftShowFlags flags{{true, true, true, true, true, true, true}};
  const ViewHarmonicInfo harmonics;

  ProfessionalSpectrumLogPlot plot(colors);
  plot.SetWaveMng(&store);
  for (const char* name : {"FFT1", "FFT2"}) {
    store.AddLogTrack(name, kBins, kDoubles, 0, kRateHz / 2);
    store.WriteTrack(name, bins);
    plot.AddTrace(colors.GetTraceColor(name), PlotUnitType::kDbV, name, name, HarmonicReadouts(flags, harmonics));
  }
  plot.SetLogFrequencyAxis(true);
  TimeRepaints(state, plot, [&] {
    for (const char* name : {"FFT1", "FFT2"}) store.WriteTrack(name, bins);
  });
}

void PaintLissajous(benchmark::State& state) {
  PlotClrMng colors;
  WaveMng store;
  const std::vector<double> x = NoisySine(kPairs, 30, 7, 0.5);
  const std::vector<double> y = NoisySine(kPairs, 70, 7, 0.5);
  store.Add2DTrack(kPairs, kDoubles);

  ProfessionalLisaruPlot plot(colors);
  plot.SetWaveMng(&store);
  plot.AddTrace(colors.GetTraceColor("Lisr"), PlotUnitType::kVolts, "Lisr", "Lisr");
  TimeRepaints(state, plot, [&] { store.WriteLisrTrack(x, y); });
}

bool PairWaveform(const std::string& name, double target, const WaveformCase& setup) {
  return Pair(
      name, target, [setup](benchmark::State& state) { PaintWaveform(state, setup); }, DrawBarePolylines);
}

// No zoom, pen width, trace style or pixel ratio may make a repaint slower than this many times its usual target.
constexpr double kWorstFactor = 5;
constexpr double kWaveformTarget = 0.5;
constexpr double kWorst = kWorstFactor * kWaveformTarget;

// Cases are registered before there is an application to ask for its pixel ratio.
double AtThisPixelRatio(double target) {
  return qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() > 1 ? kWorstFactor * target : target;
}

const bool kRegistered[] = {
    PairWaveform("paint_waveform", AtThisPixelRatio(kWaveformTarget), {}),
    Pair("paint_spectrum", AtThisPixelRatio(1), PaintSpectrum, DrawBarePolylines),
    Pair("paint_lissajous", AtThisPixelRatio(1), PaintLissajous, DrawBarePolylines),
    PairWaveform("paint_waveform_255_per_column", kWorst, {.span_ns = kFrameNs * 0.8}),
    PairWaveform("paint_waveform_1_per_column", kWorst, {.span_ns = 17'000}),
    PairWaveform("paint_waveform_200_samples", kWorst, {.span_ns = 2000}),
    PairWaveform("paint_waveform_wide_pen", kWorst, {.pen_width = 4}),
    PairWaveform("paint_waveform_dots", kWorst, {.style = kDrawSamplePoints | kDrawVectors}),
    PairWaveform("paint_waveform_dragged", kWorst, {.dragged = true}),
};

}  // namespace
}  // namespace korvane::benchmarks

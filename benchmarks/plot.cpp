#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <random>

#include "Lumet/plots/simple_dso_plot.h"
#include "Lumet/plots/simple_lisaru_plot.h"
#include "benchmarks/paired.h"
#include "plot/drawing/pointers.h"
#include "plot/value_format.h"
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
    samples[i] =
        amplitude * std::sin(2 * std::numbers::pi * cycles * static_cast<double>(i) / static_cast<double>(count)) +
        normal(random);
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

/// The oscilloscope screen of a case, with its readings, over the frames' store.
struct DsoScreen {
  DsoScreen(WaveMng& store, const WaveformCase& setup)
      : readouts{MeasureReadouts(flags, measures), MeasureReadouts(flags, measures)},
        plot(colors, {&trigger, &switches, &counter}) {
    for (std::size_t i = 0; i < kChannels.size(); ++i) {
      plot.AddTrace(colors.GetTraceColor(kChannels[i]), PlotUnitType::kVolts, kChannels[i], kChannels[i], readouts[i]);
      plot.axes().back()->trace().pen_width = setup.pen_width;
    }
    plot.SetTimeAxisRange({-setup.span_ns / 2, setup.span_ns / 2});
    plot.SetWaveMng(&store);
    plot.SetDrawStyle(setup.style);
  }

  PlotClrMng colors;
  const TriggerParaInfo trigger;
  const ReadoutSwitches switches;
  const HardFreqInfo counter{true, true, kChannel1, 953.67};
  const MeasureShowFlags flags = DefaultMeasureShowFlags();
  const ViewMeasureInfo measures{.status = ChannelStatus::kNextFrame, .minimum = -9, .maximum = 9};
  const std::array<TraceReadouts, 2> readouts;
  ProfessionalDsoPlot plot;
};

void PaintWaveform(benchmark::State& state, const WaveformCase& setup) {
  WaveformFrames frames;
  DsoScreen screen(frames.store(), setup);
  int direction = 1;
  TimeRepaints(state, screen.plot, [&] {
    frames.Next();
    if (setup.dragged) screen.plot.ScrollTimeAxis(direction = -direction);
  });
}

void FillWaveformColumns(benchmark::State& state, const WaveformCase& setup) {
  WaveformFrames frames;
  FillColumns(state, frames.store(), {{-setup.span_ns / 2, setup.span_ns / 2}}, false, {-10, 10},
              [&] { frames.Next(); });
}

/// What a repaint of `plot` after a new frame puts on the screen, once frames have come for a while: a plain
/// program's floor puts as much on its screen.
QRegion ShownAfterNewData(ClrMngPlot& plot, const std::function<void()>& new_frame) {
  class Watch : public QObject {
   public:
    QRegion shown;

   protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
      if (event->type() == QEvent::Paint) shown = static_cast<QPaintEvent*>(event)->region();
      return false;
    }
  } watch;
  plot.resize(kScreen);
  plot.show();
  QApplication::processEvents();
  plot.installEventFilter(&watch);
  for (int frame = 0; frame < 3; ++frame) {
    new_frame();
    plot.ShowNewData();
    QApplication::processEvents();
  }
  plot.removeEventFilter(&watch);
  plot.hide();
  return watch.shown;
}

/// The screen of a plain program: an image of its own, of which a repaint puts the rectangles asked for onto the
/// screen, as a plot does.
class ImageScreen : public QWidget {
 public:
  explicit ImageScreen(const QImage& image) : image_(image) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(kScreen);
    show();
    QApplication::processEvents();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    for (const QRect& rect : event->region()) painter.drawImage(rect, image_, rect);
  }

 private:
  const QImage& image_;
};

/// A column's run of rows that a plain program filled, and puts the backdrop back on in the next frame.
struct Span {
  int column, top, bottom;
};

/// How a plain program puts its backdrop back before it draws a frame: under only what it drew in the frame before,
/// over the rows of the plot area, or over the whole image with one copy. Which is cheapest depends on how much it
/// drew and how scattered, so each floor is timed each way and the cheapest counts.
enum class Restore { kDrawn, kArea, kWhole };

/// Copies the backdrop back over the plot area or the whole image.
void CopyBackdrop(const QImage& backdrop, QImage& image, Restore restore, const PixelRect& area) {
  if (restore == Restore::kWhole) {
    std::memcpy(image.bits(), backdrop.constBits(), static_cast<std::size_t>(image.sizeInBytes()));
    return;
  }
  auto* const pixels = reinterpret_cast<QRgb*>(image.bits());
  const auto* const under = reinterpret_cast<const QRgb*>(backdrop.constBits());
  const auto stride = static_cast<std::size_t>(image.bytesPerLine()) / sizeof(QRgb);
  const auto bytes = static_cast<std::size_t>(area.width()) * sizeof(QRgb);
  for (auto pixel = static_cast<std::size_t>(area.top) * stride + static_cast<std::size_t>(area.left);
       pixel < static_cast<std::size_t>(area.bottom) * stride; pixel += stride) {
    std::memcpy(pixels + pixel, under + pixel, bytes);
  }
}

void RestoreSpans(const QImage& backdrop, QImage& image, std::vector<Span>& spans) {
  auto* const pixels = reinterpret_cast<QRgb*>(image.bits());
  const auto* const under = reinterpret_cast<const QRgb*>(backdrop.constBits());
  const auto stride = static_cast<std::size_t>(image.bytesPerLine()) / sizeof(QRgb);
  for (const Span& span : spans) {
    for (auto pixel = static_cast<std::size_t>(span.top) * stride + static_cast<std::size_t>(span.column);
         pixel <= static_cast<std::size_t>(span.bottom) * stride + static_cast<std::size_t>(span.column);
         pixel += stride) {
      pixels[pixel] = under[pixel];
    }
  }
  spans.clear();
}

/// Draws the line through an envelope into `rect`, with rows from the scale `range`, as a plain program would: a span
/// a column written straight into the image, each reaching the line's height at the column's edges, so that the spans
/// join where a column holds one sample or none.
void FillEnvelopeLine(QImage& image, const plotpoints& envelope, const PixelRect& rect, AxisRange range, QRgb color,
                      std::vector<Span>* spans = nullptr) {
  const double rows_per_unit = rect.height() / range.span();
  const auto row = [&](double value) {
    return std::clamp(rect.top + static_cast<int>((range.high - value) * rows_per_unit), rect.top, rect.bottom - 1);
  };
  auto* const pixels = reinterpret_cast<QRgb*>(image.bits());
  const auto stride = static_cast<std::size_t>(image.bytesPerLine()) / sizeof(QRgb);
  const auto fill = [&](int column, int one, int other) {
    const int top = std::min(one, other), bottom = std::max(one, other), x = rect.left + column;
    QRgb* pixel = pixels + static_cast<std::size_t>(top) * stride + static_cast<std::size_t>(x);
    for (int y = top; y <= bottom; ++y, pixel += stride) *pixel = color;
    if (spans) spans->push_back({x, top, bottom});
  };
  const bool sparse = envelope.samples_per_column < 0.5;
  for (int i = 0; i < envelope.count; ++i) {
    const int column = envelope.columns[i];
    const double low = envelope.minima[i], high = sparse ? low : envelope.maxima[i];
    if (i == 0) {
      fill(column, row(high), row(low));
      continue;
    }
    // From the middle of the column before to the middle of this one.
    const int before = envelope.columns[i - 1];
    const double from = (envelope.minima[i - 1] + (sparse ? envelope.minima[i - 1] : envelope.maxima[i - 1])) / 2;
    const double to = (low + high) / 2;
    const auto at = [&](double x) { return row(from + (to - from) * (x - before) / (column - before)); };
    for (int x = before + 1; x < column; ++x) fill(x, at(x - 0.5), at(x + 0.5));
    fill(column, std::min({row(high), at(column - 0.5)}), std::max({row(low), at(column - 0.5)}));
  }
}

/// Writes each text over a plain backing in its cell, as a plain program shows its readings. Given what it wrote there
/// last, and nothing has been drawn over them since, it writes only the texts that changed, as a label does. Returns
/// the cells that the texts take.
QRect WriteTexts(QPainter& painter, const QStringList& texts, QPoint corner, QSize cell, int per_row,
                 const QColor& color, QStringList* written = nullptr) {
  QRect cells;
  for (qsizetype i = 0; i < texts.size(); ++i) {
    const QRect place(
        corner + QPoint(static_cast<int>(i % per_row) * cell.width(), static_cast<int>(i / per_row) * cell.height()),
        cell);
    cells |= place;
    if (written && i < written->size() && (*written)[i] == texts[i]) continue;
    painter.fillRect(place, Qt::black);
    painter.setPen(color);
    painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter, texts[i]);
  }
  if (written) *written = texts;
  return cells;
}

/// The floor of the whole repaint of the oscilloscope's screen, as a plain program would make it over the same plot
/// area and position bar: it puts the backdrop back on the rows of each column that its traces took in the frame
/// before, draws each trace's envelope of the window as a line of a span a column, fills the bar's columns from an
/// overview of each whole record, built once for each record that arrives (here every frame), marks the window on it
/// with two veils and a pointer, writes the readings that changed with the painter on plain backings, and puts as much
/// onto the screen as ours does. Put back over the whole image, the backdrop takes the readings too, so then it writes
/// them all.
void DrawPlainWaveformScreen(benchmark::State& state, const WaveformCase& setup, Restore restore) {
  WaveformFrames frames;
  frames.Next();
  // Only for its layout, scales and texts; it is never drawn in the loop.
  DsoScreen ours(frames.store(), setup);
  const QRegion shown = ShownAfterNewData(ours.plot, [&] { frames.Next(); });
  const PixelRect area = ours.plot.area().rect;
  const PixelRect bar = ours.plot.plot_layout().pos_bar;
  const QRect table = ours.plot.plot_layout().table;
  const std::optional<WavePosBar> position = ours.plot.GetPosBar();
  if (!position) return state.SkipWithError("no position bar");
  const QFont font = ours.plot.fonts().Points(11);
  const int line = ours.plot.fonts().height();
  const QSize cell(9 * line, line);
  const QSize tag(14 * line, line);
  std::array<AxisRange, 2> scales;
  std::array<QColor, 2> colors;
  for (std::size_t i = 0; i < scales.size(); ++i) {
    scales[i] = ours.plot.trace_axes()[i]->scale().GetRange();
    colors[i] = ours.colors.GetTraceColor(kChannels[i]);
  }
  const Pointer time_pointer = ours.plot.GetTimePointer();
  const std::optional<Pointer> level_pointer = ours.plot.GetLevelPointer();
  const Pointer bar_pointer = PlacePositionPointer(0, position->whole, bar, line);

  QImage backdrop(kScreen, QImage::Format_RGB32);
  backdrop.fill(Qt::black);
  {
    QPainter painter(&backdrop);
    painter.fillRect(ToQRect(area), QColor(0x20, 0x20, 0x20));
    for (int division = 1; division < 10; ++division) {
      painter.fillRect(area.left + division * area.width() / 10, area.top, 1, area.height(), Qt::darkGray);
    }
  }
  QImage image = backdrop.copy();
  ImageScreen screen(image);
  plotpoints envelope(area.width(), false);
  plotpoints overview(bar.width(), false);
  std::vector<Span> spans;
  const QRect tags(area.left, area.top - 2 * line, area.width(), line);
  const QRect rates(area.left, table.top() - line, area.width(), line);
  // The readings' texts as written last, and where, to write them again only when they changed or something that
  // changes, the traces or the bar, was drawn over them.
  std::array<QStringList, 2 + kChannels.size()> written;
  std::array<QRect, 2 + kChannels.size()> placed;
  const auto kept = [&](std::size_t i) {
    const bool over = placed[i].intersects(ToQRect(area)) || placed[i].intersects(ToQRect(bar));
    return restore == Restore::kWhole || over ? nullptr : &written[i];
  };
  for (auto _ : state) {
    state.PauseTiming();
    frames.Next();
    state.ResumeTiming();
    if (restore == Restore::kDrawn) {
      RestoreSpans(backdrop, image, spans);
    } else {
      CopyBackdrop(backdrop, image, restore, area);
    }
    for (std::size_t i = 0; i < kChannels.size(); ++i) {
      envelope.x_from = -setup.span_ns / 2;
      envelope.x_to = setup.span_ns / 2;
      if (frames.store().BuildTrackPoints(kChannels[i], envelope)) {
        FillEnvelopeLine(image, envelope, area, scales[i], colors[i].rgb(),
                         restore == Restore::kDrawn ? &spans : nullptr);
      }
    }

    QPainter painter(&image);
    painter.fillRect(ToQRect(bar), Qt::darkGray);
    painter.end();
    for (std::size_t i = 0; i < kChannels.size(); ++i) {
      overview.x_from = position->whole.low;
      overview.x_to = position->whole.high;
      if (frames.store().BuildTrackPoints2(kChannels[i], overview)) {
        FillEnvelopeLine(image, overview, bar, scales[i], colors[i].rgb());
      }
    }
    painter.begin(&image);
    const QColor veil(0xC0, 0xC0, 0xC0, 0x78);
    painter.fillRect(QRect(bar.left, bar.top, position->window.left - bar.left, bar.height()), veil);
    painter.fillRect(QRect(position->window.right, bar.top, bar.right - position->window.right, bar.height()), veil);
    painter.setBrush(Qt::white);
    painter.drawPolygon(bar_pointer.Corners());

    painter.setFont(font);
    QStringList tag_texts{ours.plot.GetStatusText(),
                          FormatValueWithUnit(ours.plot.GetTriggerLevel(), 3, PlotUnitType::kVolts),
                          QString(kChannels[0]), QStringLiteral("Auto")};
    placed[0] = WriteTexts(painter, tag_texts, tags.topLeft(), tag, 4, Qt::white, kept(0));
    placed[1] = WriteTexts(painter, ours.plot.GetRateLabels(), rates.topLeft(), tag, 4, Qt::white, kept(1));
    QPoint row = table.topLeft();
    const int per_row = std::max(1, table.width() / cell.width());
    for (std::size_t i = 0; i < kChannels.size(); ++i) {
      const QStringList cells = ours.readouts[i].cells();
      placed[2 + i] = WriteTexts(painter, cells, row, cell, per_row, colors[i], kept(2 + i));
      row.ry() += static_cast<int>((cells.size() + per_row - 1) / per_row) * line;
    }
    for (const Pointer* pointer : {&time_pointer, level_pointer ? &*level_pointer : nullptr}) {
      if (!pointer) continue;
      painter.fillRect(pointer->HitRect(), Qt::black);
      painter.drawPolygon(pointer->Corners());
    }
    painter.end();
    screen.update(shown);
    QApplication::processEvents();
  }
}

const std::vector<double>& SpectrumBins() {
  static const std::vector<double> bins = NoisySine(kBins, 1, 2, 1.7);
  return bins;
}

WaveMng& AddSpectra(WaveMng& store) {
  for (const char* name : {"FFT1", "FFT2"}) {
    constexpr std::uint64_t kNyquistHz = kRateHz / 2;
    store.AddLogTrack(name, kBins, kDoubles, 0, static_cast<double>(kNyquistHz));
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

/// The floor of the X-Y plot's whole repaint, as a plain program would make it over the same plot area: it puts the
/// backdrop back (on the squares of the frame before, over the area or over the whole image), writes a square of two by
/// two pixels for each point, writes the ratio's reading with the painter on a plain backing when it changed or the
/// backdrop covered it, and puts as much onto the screen as ours does.
void DrawPlainLissajousScreen(benchmark::State& state, Restore restore) {
  WaveMng store;
  const LissajousPairs pairs;
  store.Add2DTrack(kPairs, kDoubles);
  PlotClrMng colors;
  // Only for its layout, scales and reading; it is never drawn in the loop.
  ProfessionalLisaruPlot ours(colors);
  ours.SetWaveMng(&store);
  ours.AddTrace(colors.GetTraceColor("Lisr"), PlotUnitType::kVolts, "Lisr", "Lisr");
  const QRegion shown = ShownAfterNewData(ours, [&] { store.WriteLisrTrack(pairs.x, pairs.y); });
  const PixelRect area = ours.area().rect;
  const AxisRange x_range = ours.GetTimeAxisRange();
  const AxisRange y_range = ours.trace_axes()[0]->scale().GetRange();
  const int line = ours.fonts().height();
  const QFont font = ours.fonts().Points(11);

  QImage backdrop(kScreen, QImage::Format_RGB32);
  backdrop.fill(Qt::black);
  QPainter(&backdrop).fillRect(ToQRect(area), QColor(0x20, 0x20, 0x20));
  QImage image = backdrop.copy();
  ImageScreen screen(image);
  plot2dpoints points;
  std::vector<std::size_t> corners;  // Of the squares of the frame before.
  QStringList written;
  const QSize reading = TextSize(font, ours.GetRatioText()) + QSize(line, 0);
  const QPoint reading_corner(area.right - reading.width(), area.top - 2 * line);
  const double columns_per_unit = area.width() / x_range.span(), rows_per_unit = area.height() / y_range.span();
  for (auto _ : state) {
    state.PauseTiming();
    store.WriteLisrTrack(pairs.x, pairs.y);
    state.ResumeTiming();
    auto* const pixels = reinterpret_cast<QRgb*>(image.bits());
    const auto* const under = reinterpret_cast<const QRgb*>(backdrop.constBits());
    const auto width = static_cast<std::size_t>(kScreen.width());
    if (restore == Restore::kDrawn) {
      for (const std::size_t corner : corners) {
        for (const std::size_t pixel : {corner, corner + 1, corner + width, corner + width + 1})
          pixels[pixel] = under[pixel];
      }
      corners.clear();
    } else {
      CopyBackdrop(backdrop, image, restore, area);
    }
    points.x_from = x_range.low;
    points.x_to = x_range.high;
    points.y_from = y_range.low;
    points.y_to = y_range.high;
    if (store.BuildTrack2DPoints("Lisr", points)) {
      for (const XyPoint& point : points.points) {
        const int row = area.top + static_cast<int>((y_range.high - point.y) * rows_per_unit);
        const int column = area.left + static_cast<int>((point.x - x_range.low) * columns_per_unit);
        if (row > area.top && row < area.bottom && column > area.left && column < area.right) {
          const std::size_t corner = static_cast<std::size_t>(row - 1) * width + static_cast<std::size_t>(column - 1);
          QRgb* const square = pixels + corner;
          square[0] = square[1] = square[width] = square[width + 1] = qRgb(255, 255, 0);
          if (restore == Restore::kDrawn) corners.push_back(corner);
        }
      }
    }
    QPainter painter(&image);
    painter.setFont(font);
    const bool over = QRect(reading_corner, reading).intersects(ToQRect(area));
    WriteTexts(painter, {ours.GetRatioText()}, reading_corner, reading, 1, Qt::white,
               restore == Restore::kWhole || over ? nullptr : &written);
    painter.end();
    screen.update(shown);
    QApplication::processEvents();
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

const char* const kPlainScreen = "column fill, bar, readings, screen";
const char* const kPlainXyScreen = "a square a point, reading, screen";

/// The ways of putting the backdrop back, each timed, of which the cheapest counts.
template <typename Draw>
std::vector<Way> RestoreWays(Draw draw) {
  std::vector<Way> ways;
  for (const auto& way :
       {std::pair{"drawn", Restore::kDrawn}, std::pair{"area", Restore::kArea}, std::pair{"whole", Restore::kWhole}}) {
    const Restore restore = way.second;
    ways.push_back({way.first, [draw, restore](benchmark::State& state) { draw(state, restore); }});
  }
  return ways;
}

/// Against the whole screen of a plain program, and as `<name>_traces_only` against the column fill of the traces.
bool PairPlainScreen(const std::string& name, double target, const WaveformCase& setup) {
  return PairCheapest(
             name, target, [setup](benchmark::State& state) { PaintWaveform(state, setup); }, kPlainScreen,
             RestoreWays([setup](benchmark::State& state, Restore restore) {
               DrawPlainWaveformScreen(state, setup, restore);
             })) &&
         PairAgain(name + "_traces_only", name, target,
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
    PairCheapest("paint_lissajous", AtThisPixelRatio(kPaintTarget), PaintLissajous, kPlainXyScreen,
                 RestoreWays(DrawPlainLissajousScreen)),
    PairAgain("paint_lissajous_dots_only", "paint_lissajous", AtThisPixelRatio(kPaintTarget),
              {"a square a point", [](benchmark::State& state) { SetLissajousPixels(state, kPairs); }}),
    Pair("lumet_paint_waveform", AtThisPixelRatio(kPaintTarget), PaintKnobWaveform,
         {"column fill of plot and miniature", FillKnobWaveformColumns}),
    Pair("lumet_paint_lissajous_1m", AtThisPixelRatio(kPaintTarget), PaintKnobLissajous,
         {"a square a point", [](benchmark::State& state) { SetLissajousPixels(state, kKnobPairs); }}),
    PairWaveform("paint_waveform_255_per_column", kWorst, {.span_ns = kFrameNs * 0.8}),
    PairPlainScreen("paint_waveform_1_per_column", kWorst, {.span_ns = 17'000}),
    PairPlainScreen("paint_waveform_200_samples", kWorst, {.span_ns = 2000}),
    PairWaveform("paint_waveform_wide_pen", kWorst, {.pen_width = 4}),
    PairWaveform("paint_waveform_dots", kWorst, {.style = kDrawSamplePoints | kDrawVectors}),
    PairWaveform("paint_waveform_dragged", kWorst, {.dragged = true}),
};

}  // namespace
}  // namespace korvane::benchmarks

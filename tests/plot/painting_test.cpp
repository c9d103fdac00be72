#include <QImageReader>
#include <QtMath>
#include <cmath>
#include <limits>
#include <random>

#include "platform/settings.h"
#include "plot/drawing/dirty_tiles.h"
#include "plot/drawing/kept_texts.h"
#include "plot/drawing/picture_file.h"
#include "plot/drawing/plot_fonts.h"
#include "plot/drawing/pointers.h"
#include "plot/drawing/shapes.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/temp_folder.h"

namespace korvane::test {
namespace {

using ::testing::HasSubstr;
using Painting = TwoTracePlot;

int CountPixels(const QImage& image, const QRect& rect, const QColor& color) {
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) count += image.pixel(x, y) == color.rgb();
  }
  return count;
}

/// What the raster draws, white on black, into the inner 20 by 20 logical pixels of an image with a margin of 2.
QImage Rasterised(const std::vector<TraceColumn>& columns, int ratio = 1, int pen_width = 1) {
  QImage image(24 * ratio, 24 * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::black);
  PlotCanvas canvas(image);
  TraceRaster().DrawVectors(PixelWindow(canvas, {2, 2, 20, 20}), columns, pen_width, Qt::white);
  canvas.end();
  return image;
}

TEST(TraceRaster, LevelRunsAndEdgesAreCrispAtAnyRatioAndWidth) {
  for (const int ratio : {1, 2}) {
    const QImage step =
        Rasterised({{0, 3.7, 3.7}, {9, 3.7, 3.7}, {10, 3.7, 15.2}, {11, 15.2, 15.2}, {19, 15.2, 15.2}}, ratio);
    const int lit = (20 + 12) * ratio * ratio;
    EXPECT_EQ(CountPixels(step, step.rect(), Qt::white), lit);
    EXPECT_EQ(CountPixels(step, step.rect(), Qt::black), step.width() * step.height() - lit);
    EXPECT_EQ(step.pixelColor(2 * ratio, 5 * ratio), Qt::white);

    const QImage wide = Rasterised({{0, 8, 8}, {19, 8, 8}}, ratio, 3);
    EXPECT_EQ(CountPixels(wide, wide.rect(), Qt::white), 20 * 3 * ratio * ratio);
  }
}

TEST(TraceRaster, ADenseTraceFillsExactlyItsColumnsSpans) {
  std::vector<TraceColumn> columns;
  columns.reserve(20);
  for (int x = 0; x < 20; ++x) columns.push_back({x, x * 7 % 5 - 1.0, 12.0 + x * 3 % 10});
  const QImage image = Rasterised(columns);
  for (const auto& [x, top, bottom] : columns) {
    for (int y = -2; y < 22; ++y) {
      const bool covered = std::max(top, 0.0) <= y && y <= std::min(bottom, 19.0);
      ASSERT_EQ(image.pixelColor(2 + x, 2 + y), covered ? Qt::white : Qt::black) << x << ',' << y;
    }
  }
}

// Two bars with columns between them that have no samples: the level join at a height that both reach is all that
// covers those columns.
TEST(TraceRaster, BarsApartAreJoinedAcrossTheColumnsBetween) {
  const QImage image = Rasterised({{2, 5, 15}, {9, 8, 12}});
  EXPECT_EQ(CountPixels(image, {2 + 3, 2 + 8, 6, 1}, Qt::white), 6);
  EXPECT_EQ(CountPixels(image, {2 + 3, 2, 6, 8}, Qt::black), 6 * 8);
  EXPECT_EQ(CountPixels(image, {2 + 3, 2 + 9, 6, 11}, Qt::black), 6 * 11);
}

TEST(TraceRaster, ALineLeavesTheWindowAtItsTrueSlopeAndNothingSpills) {
  const QImage image = Rasterised({{0, 10.5, 10.5}, {19, -27.5, -27.5}});
  EXPECT_GT(qGray(image.pixel(2 + 4, 2 + 2)), 200);
  EXPECT_EQ(CountPixels(image, {9, 0, 15, 24}, Qt::black), 15 * 24);
  EXPECT_EQ(CountPixels(image, {0, 0, 24, 2}, Qt::black), 2 * 24);
}

/// FNV-1a over the pixels of an image of 32 bits a pixel.
std::uint64_t PixelHash(const QImage& image) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(image.constScanLine(y));
    for (int i = 0; i < image.width() * 4; ++i) hash = (hash ^ row[i]) * 1099511628211ULL;
  }
  return hash;
}

// The slices of a segment are worked out several at a time, and must come out as they did one by one, to the bit: the
// hashes are those of the pictures that the raster drew before. Should the drawing change on purpose, they change too.
TEST(TraceRaster, DrawsTracesOfEveryKindAsItAlwaysDid) {
  struct Case {
    const char* kind;
    double ratio;
    int pen_width;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {"noise", 1, 1, 12100444635326465060ULL},   {"noise", 2, 1, 9296938829678899550ULL},
      {"noise", 1.25, 2, 1462483334322089603ULL}, {"noise", 1, 3, 13093083966119071841ULL},
      {"wave", 1, 1, 15784114086964238058ULL},    {"wave", 2, 2, 13455069105552945124ULL},
      {"wave", 1.5, 1, 12720475182749116015ULL},  {"steps", 1, 1, 6522283494252337205ULL},
      {"steps", 2, 3, 4575810633372057549ULL},    {"steep", 1, 1, 4202920028422769397ULL},
      {"steep", 1.25, 2, 1955956835411426618ULL},
  };
  for (const Case& test : cases) {
    // The engine's numbers are the same everywhere, unlike those of the library's distributions.
    std::mt19937 numbers(7);
    const auto unit = [&numbers] { return static_cast<double>(numbers()) / 4294967296.0; };
    const std::string kind = test.kind;
    std::vector<TraceColumn> columns;
    double level = 20;
    for (int x = 0; x < 240; ++x) {
      if (kind == "noise") {
        const double top = 5 + 40 * unit();
        columns.push_back({x, top, top + 8 * unit()});
      } else if (kind == "wave") {
        const double y = 25 + 18 * std::sin(x / 9.3) + unit();
        columns.push_back({x, y, y});
      } else if (kind == "steps") {
        if (x % 17 == 0) level = 2 + std::floor(44 * unit()) + (x % 2) * 0.5;
        columns.push_back({x, level, level});
      } else {
        const double y = x % 6 < 3 ? -30 + 3 * unit() : 80 - 3 * unit();
        columns.push_back({x, y, y});
      }
    }
    QImage image(qCeil(250 * test.ratio), qCeil(60 * test.ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(test.ratio);
    image.fill(0xFF102030);
    PlotCanvas canvas(image);
    TraceRaster().DrawVectors(PixelWindow(canvas, {3, 4, 240, 50}), columns, test.pen_width, QColor(0xE0, 0xC0, 0x40));
    canvas.end();
    EXPECT_EQ(PixelHash(image), test.hash) << test.kind << " at " << test.ratio << ", pen " << test.pen_width;
  }
}

// Whatever the pixel ratio, the dots' size and where the window lies, the layer writes the squares that each dot would
// fill on its own, cut at the window's edges, and the next frame, in another window, leaves nothing of the dots before.
TEST(DotLayer, WritesTheSquaresThatEachDotFillsAndGivesTheirPixelsBack) {
  constexpr QRgb kDot = qRgb(250, 250, 0);
  std::mt19937 random(7);
  for (const double ratio : {1.0, 1.5, 2.0}) {
    for (const int size : {1, 2, 3}) {
      QImage backdrop(qCeil(160 * ratio), qCeil(100 * ratio), QImage::Format_RGB32);
      backdrop.setDevicePixelRatio(ratio);
      for (int y = 0; y < backdrop.height(); ++y) {
        for (int x = 0; x < backdrop.width(); ++x) backdrop.setPixel(x, y, qRgb(x % 7 * 30, y % 5 * 40, 90));
      }
      QImage frame = backdrop.copy();
      DotLayer layer;
      layer.Reset(frame.size());
      for (const QRect& window : {QRect(3, 5, 130, 70), QRect(20, 1, 70, 90)}) {
        std::uniform_int_distribution<int> x(-4, window.width() + 4), y(-4, window.height() + 4);
        std::vector<QPoint> dots(300);
        for (QPoint& dot : dots) dot = {x(random), y(random)};

        QImage expected = backdrop.copy();
        {
          PlotCanvas canvas(expected);
          const PixelWindow pixels(canvas, window);
          for (const QPoint& dot : dots) pixels.FillSquare(dot.x(), dot.y(), size, kDot);
        }
        layer.BeginFrame(frame, backdrop);
        {
          PlotCanvas canvas(frame, nullptr, &layer);
          const PixelWindow pixels(canvas, window);
          pixels.DrawDots(size, kDot, [&](const auto& add) {
            for (const QPoint& dot : dots) add(pixels.SquareCorner(dot.x(), dot.y(), size));
          });
          layer.FinishTraces();
        }
        ASSERT_EQ(frame, expected) << ratio << ' ' << size;
      }
    }
  }
}

TEST_F(Painting, TracesAreVectorsOrDotsOnTheRowOfTheirValue) {
  const QRect row(At(0, 320), QSize(990, 1));
  const QRect around = row.adjusted(0, -5, 0, 5);
  const QColor color = plot.GetTraceColor("CH2");
  EXPECT_EQ(CountPixels(plot.RenderPicture(), row, color), 990);
  EXPECT_EQ(CountPixels(plot.RenderPicture(), around, color), 990);
  plot.SetDrawStyle(kDrawSamplePoints);
  EXPECT_EQ(CountPixels(plot.RenderPicture(), around, color), 3 * 990);

  // Twenty samples, apart and smaller. Half of the first dot lies outside.
  plot.SetTimeAxisRange({1000, 1020});
  EXPECT_EQ(CountPixels(plot.RenderPicture(), around, color), 20 * 4 - 2);
}

TEST_F(Painting, WildValuesAndTinyWindowsDoNoHarm) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const std::array wild{std::nan(""), kInfinity, -kInfinity, 1e300, -1e300, 0.0};
  WriteTrack(store, "CH1", [&](double time) { return wild[static_cast<int>(time / 37) % wild.size()]; });
  plot.ShowTrackCursors(true);
  plot.SetDrawStyle(kDrawSamplePoints | kDrawVectors);
  for (const QSize size : {QSize(51, 21), {300, 60}, {60, 400}, {800, 500}}) {
    plot.resize(size);
    for (const AxisRange range : {AxisRange{0, 1e4}, {100, 100 + 1e-9}, {1e300, 2e300}, {0, kInfinity}, {5, 5}}) {
      plot.SetTimeAxisRange(range);
      plot.FitAxisToRange("CH2", range);
      Drag(plot, At(2, 2), At(6, 6));
      EXPECT_EQ(plot.RenderPicture().size(), size);
      EXPECT_TRUE(std::isfinite(Time().span()) && Time().span() > 0);
      EXPECT_GT(plot.area().rect.height(), 0);
    }
  }
  const PixelRect area = plot.area().rect;
  plot.resize(50, 400);
  plot.repaint();
  EXPECT_EQ(plot.area().rect, area);
}

TEST_F(Painting, TheKeptBackdropNeverShowsAnEarlierState) {
  const std::function<void()> changes[] = {
      [&] { plot.ZoomTimeAxisInAt(300); },
      [&] { plot.MoveTraceOffset(Axis(0), 0.3); },
      [&] {
        plot.FitAxisToRange("CH1", {0, 1});
      },
      [&] { plot.SetTraceUnit("CH1", PlotUnitType::kNumber); },
      [&] { plot.AddTrace(Qt::red, PlotUnitType::kVolts, "CH1", "Input"); },
      [&] { plot.SetTraceColor("CH2", Qt::red); },
      [&] { plot.SetXAxisColor(Qt::red); },
      [&] { plot.SetLogFrequencyAxis(true); },
  };
  for (const auto& change : changes) {
    const QImage before = plot.RenderPicture();
    change();
    const QImage after = plot.RenderPicture();
    EXPECT_NE(after, before);
    plot.LayoutPlot();
    EXPECT_EQ(plot.RenderPicture(), after);
  }
}

// A new frame copies back only what the one before changed, and shows only what changed; nothing of the frame before
// may stay, in the image or on the screen. The position bar is drawn over the backdrop with the painter.
TEST_F(Painting, NewDataLeavesNothingOfTheFrameBefore) {
  const std::function<void()> frames[] = {
      [&] { WriteTrack(store, "CH1", [](double time) { return 9 - time / 1000; }); },
      [&] { WriteTrack(store, "CH2", [](double time) { return std::sin(time / 300) * 4; }); },
      [&] { plot.ShowTimeCursors(true); },
      [&] { WriteTrack(store, "CH1", [](double /*time*/) { return 0; }); },
      [&] { plot.HideCursors(); },
      [&] { WriteTrack(store, "CH2", [](double time) { return time < 5000 ? -9 : 9; }); },
      [&] {
        WriteTrack(
            store, "CH1", [](double time) { return time / 3000; }, 30'000);
      },
      [&] {
        store.RemoveTrack("CH1");
        store.RemoveTrack("CH2");
      },
      [&] { WriteTrack(store, "CH2", [](double /*time*/) { return 2; }); },
  };
  for (const auto& next : frames) {
    next();
    ExpectNewDataShownWhole(plot);
  }
}

// A paint of part of the plot that is not its own, for a button beside the bar or a window that came and went over the
// area, draws the newest frame, and so does a picture or a grab of it: the rest of what it changed must reach the
// screen too, or the trace before stays there.
TEST_F(Painting, APaintOfPartOfThePlotLeavesNothingOfTheTraceBefore) {
  const struct {
    const char* part;
    unsigned style;
    std::function<void()> paint;
  } cases[] = {
      {"a corner of the area, under dots", kDrawSamplePoints, [&] { plot.repaint(QRect(At(0, 0), QSize(20, 20))); }},
      {"both buttons beside the bar, one after the other, under lines", kDrawVectors,
       [&] {
         plot.pos_bar_buttons().adjust().repaint();
         plot.pos_bar_buttons().reset().repaint();
       }},
      {"none, but a picture for a file is drawn", kDrawSamplePoints, [&] { plot.RenderPicture(); }},
      {"none, but the plot is grabbed", kDrawSamplePoints, [&] { plot.grab(); }},
  };
  for (const auto& [part, style, paint] : cases) {
    SCOPED_TRACE(part);
    plot.SetDrawStyle(style);
    WriteTrack(store, "CH1", [](double /*time*/) { return 8; });
    ExpectNewDataShownWhole(plot);
    WriteTrack(store, "CH1", [](double /*time*/) { return -8; });
    ExpectNewDataShownWholeAfterAPaintOfPart(plot, paint);
  }
}

// Whatever a frame of dense traces draws after another, wider, narrower, elsewhere, far apart in a column, as dots,
// zoomed or not at all, nothing of the frame before may stay.
TEST_F(Painting, DenseTracesLeaveNothingOfThoseOfTheFrameBefore) {
  const auto noise = [](double time) {
    const double value = std::sin(time * 12.9898) * 43758.5453;
    return value - std::floor(value) - 0.5;
  };
  const auto noisy = [&](const char* name, double level, double height) {
    WriteTrack(store, name, [&](double time) { return level + height * noise(time + level); });
  };
  const std::function<void()> frames[] = {
      [&] { noisy("CH1", 0, 12); },
      [&] { noisy("CH2", -5, 4); },
      [&] { noisy("CH1", 3, 2); },
      [&] { noisy("CH1", 3, 16); },
      // Far apart in every column, and then each where the other was.
      [&] {
        noisy("CH1", 8, 2);
        noisy("CH2", -8, 2);
      },
      [&] {
        noisy("CH1", -8, 2);
        noisy("CH2", 8, 2);
      },
      [&] { WriteTrack(store, "CH1", [](double /*time*/) { return 8; }); },
      [&] {
        plot.SetTimeAxisRange({1000, 1400});
      },
      [&] {
        plot.SetTimeAxisRange({0, kTrackSamples});
      },
      [&] { plot.SetDrawStyle(kDrawSamplePoints); },
      [&] { plot.SetDrawStyle(kDrawSamplePoints | kDrawVectors); },
      [&] { store.RemoveTrack("CH1"); },
      [&] { store.RemoveTrack("CH2"); },
  };
  for (std::size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE(i);
    frames[i]();
    ExpectNewDataShownWhole(plot);
    // And a frame of new data after it, after one that may have drawn afresh.
    noisy(i % 2 ? "CH1" : "CH2", 1.5 * static_cast<double>(i % 5) - 3, 7);
    ExpectNewDataShownWhole(plot);
  }
}

// The frame goes onto the screen a few rows at a time: every row of it, however tall the rectangles that changed, and
// nothing under the plot's scale lists, which draw themselves.
TEST_F(Painting, TheScreenShowsEveryRowOfTheFrame) {
  const auto expect_shown = [&](const char* change) {
    SCOPED_TRACE(change);
    plot.ShowNewData();
    QApplication::processEvents();
    QApplication::processEvents();
    QImage expected = plot.RenderPicture();
    QImage shown = OnScreen(plot);
    ASSERT_EQ(shown.size(), expected.size());
    for (const auto* list : plot.findChildren<QWidget*>()) {
      for (QImage* image : {&expected, &shown}) QPainter(image).fillRect(list->geometry(), Qt::black);
    }
    EXPECT_EQ(shown, expected);
  };
  plot.repaint();
  expect_shown("whole");
  WriteTrack(store, "CH1", [](double time) { return std::sin(time / 97) * 9; });
  expect_shown("a trace over all rows of the area");
  WriteTrack(store, "CH2", [](double time) { return time < 5000 ? -9 : 9; });
  expect_shown("an edge");
}

// The position bar keeps its overview of the records while they and the bar stay the same, and then copies it, however
// the window moves. After each change of the window or of a record, in place or not, repaints must show what a plot
// that draws everything for the first time shows.
TEST_F(Painting, TheKeptOverviewFollowsTheWindowAndTheRecords) {
  const auto expect_drawn_anew = [&](const char* change) {
    SCOPED_TRACE(change);
    for (int frame = 0; frame < 3; ++frame) {  // Drawn, kept, copied.
      ExpectNewDataShownWhole(plot);
    }
    ProfessionalMathTimePlot fresh{colors, nullptr, kOptions, {.pos_bar = true}};
    fresh.SetWaveMng(&store);
    AddVoltTrace(fresh, "CH1");
    AddVoltTrace(fresh, "CH2");
    fresh.SetTimeAxisRange(plot.GetTimeAxisRange());
    fresh.resize(plot.size());
    Show(fresh);
    EXPECT_EQ(plot.RenderPicture(), fresh.RenderPicture());
  };
  plot.SetTimeAxisRange({2000, 6000});
  expect_drawn_anew("zoomed in");
  plot.SetTimeAxisRange({3000, 7000});
  expect_drawn_anew("moved");
  WriteTrack(store, "CH1", [](double time) { return std::sin(time / 500) * 3; });
  expect_drawn_anew("a record written anew");
  std::vector<double> level(kTrackSamples, 4);
  store.WriteTrack("CH2", level);
  expect_drawn_anew("a record changed in place");
  plot.SetTimeAxisRange({3500, 7500});
  expect_drawn_anew("moved again");
  WriteTrack(
      store, "CH2", [](double time) { return time / 3000; }, 4000);
  expect_drawn_anew("a record that moved");
}

/// Paints a square with the painter, outside the plot area, whose left column lies just outside the zone it declares.
class OverreachingPlot : public ProfessionalMathTimePlot {
 public:
  OverreachingPlot(PlotClrMng& colors, QRect square)
      : ProfessionalMathTimePlot(colors, nullptr, kOptions), square_(square) {}

  bool painting = false;

 protected:
  QRegion OverlayZone() const override { return square_.adjusted(1, 0, 0, 0); }
  void DrawOverlay(QPainter& painter) override {
    if (painting) painter.fillRect(square_, Qt::magenta);
  }

 private:
  QRect square_;
};

TEST(TextSize, AChangedTextOrFontIsMeasuredAnewEvenAfterManyOthers) {
  const PlotFonts fonts(PlotFonts::kNominalHeight);
  const auto measured = [](const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text))),
                 static_cast<int>(std::ceil(metrics.height())));
  };
  QFont larger = fonts.regular();
  larger.setPixelSize(larger.pixelSize() * 2);
  // More texts than are kept, so that the first ones are measured again later; each must still get its own size.
  std::vector<std::pair<QFont, QString>> asked;
  for (int round = 0; round < 2; ++round) {
    for (int width = 1; width <= 100; ++width) {
      asked.emplace_back(fonts.regular(), QString(width, QLatin1Char('8')));
      asked.emplace_back(larger, QString(width, QLatin1Char('8')));
      asked.emplace_back(fonts.small(), QString::number(width) + QStringLiteral(" mV"));
    }
  }
  for (const auto& [font, text] : asked) EXPECT_EQ(TextSize(font, text), measured(font, text)) << text.toStdString();
  EXPECT_LT(TextSize(fonts.regular(), QStringLiteral("8")).width(),
            TextSize(fonts.regular(), QStringLiteral("88")).width());
  EXPECT_LT(TextSize(fonts.regular(), QStringLiteral("88")).height(), TextSize(larger, QStringLiteral("88")).height());

  // Fonts that differ in any of what changes a text's size, each measured right after the plain one.
  const QString text = QStringLiteral("AVA To = 1.25 mV");
  const std::function<void(QFont&)> changes[] = {
      [](QFont& font) { font.setFamily(QStringLiteral("DejaVu Sans Mono")); },
      [](QFont& font) { font.setWeight(QFont::Bold); },
      [](QFont& font) { font.setItalic(true); },
      [](QFont& font) { font.setLetterSpacing(QFont::AbsoluteSpacing, 3); },
      [](QFont& font) { font.setWordSpacing(9); },
      [](QFont& font) { font.setCapitalization(QFont::AllUppercase); },
      [](QFont& font) { font.setStretch(QFont::UltraExpanded); },
      [](QFont& font) { font.setPointSizeF(17.5); },
      [](QFont& font) { font.setKerning(false); },
  };
  for (const auto& change : changes) {
    QFont changed = fonts.regular();
    change(changed);
    EXPECT_EQ(TextSize(fonts.regular(), text), measured(fonts.regular(), text));
    EXPECT_EQ(TextSize(changed, text), measured(changed, text)) << changed.key().toStdString();
  }
}

// Frame after frame, a tag and a text on a canvas that keeps them give the pixels that drawing them afresh gives. Each
// is put back only from the third frame in which it comes in the same way over the same pixels; a changed text, place
// or pixel beneath draws it anew, and so do a clipped painter and an image of two pixels to a point.
TEST(KeptTexts, PutBackOnlyWhatADrawingAfreshWouldGive) {
  struct Frame {
    QString tag;
    QColor under;
    QPoint place;
    bool clipped;
    int put_back;
    double ratio = 1;
  };
  const QColor blue(0x10, 0x20, 0x80), red(0x90, 0x10, 0x10);
  // A pointer and a trigger's marker go with the tag's place, and their direction and style with its text; they are
  // kept as texts are.
  const Frame frames[] = {
      {"Run", blue, {10, 10}, false, 0},    {"Run", blue, {10, 10}, false, 0},    {"Run", blue, {10, 10}, false, 4},
      {"Run", red, {10, 10}, false, 0},     {"Run", red, {10, 10}, false, 4},     {"Stop", red, {10, 10}, false, 1},
      {"Stop", red, {11, 10}, false, 1},    {"Stop", red, {11, 10}, true, 0},     {"Stop", red, {11, 10}, false, 0, 2},
      {"Stop", red, {11, 10}, false, 0, 2}, {"Stop", red, {11, 10}, false, 0, 2},
  };
  const PlotFonts fonts(PlotFonts::kNominalHeight);
  const QFont font = fonts.regular();
  const auto draw = [&](QPainter& painter, const Frame& frame) {
    if (frame.clipped) painter.setClipRect(0, 0, 150, 80);
    DrawTag(painter, QRect(frame.place, TextSize(font, frame.tag)), frame.tag, font, Qt::yellow, Qt::darkGray);
    DrawLabel(painter, {10, 50, 80, 20}, Qt::AlignLeft, QStringLiteral("1.000 KHz"), font, Qt::cyan);
    const bool run = frame.tag == QStringLiteral("Run");
    DrawPointer(painter, Pointer::WithGlyph(frame.place + QPoint(110, 12), run ? Direction::kDown : Direction::kUp, 16),
                Qt::yellow, Qt::darkGray);
    DrawPointMarker(painter, {frame.place + QPoint(70, 2), QSize(16, 16)},
                    run ? TriggerStyle::kRiseEdge : TriggerStyle::kFallEdge, Qt::green, 2);
  };
  QImage kept(160, 80, QImage::Format_RGB32);
  KeptTexts texts;
  for (const Frame& frame : frames) {
    SCOPED_TRACE(frame.tag.toStdString() + (frame.clipped ? " clipped" : ""));
    kept.setDevicePixelRatio(frame.ratio);
    QImage afresh(kept.size(), kept.format());
    afresh.setDevicePixelRatio(frame.ratio);
    afresh.fill(frame.under);
    QPainter plain(&afresh);
    draw(plain, frame);
    plain.end();

    kept.fill(frame.under);
    texts.BeginFrame();
    {
      PlotCanvas canvas(kept, nullptr, nullptr, &texts);
      draw(canvas, frame);
    }
    texts.EndFrame();
    EXPECT_EQ(texts.put_back(), frame.put_back);
    EXPECT_EQ(kept, afresh);
  }
}

// Anti-aliased edges may touch a pixel beyond what a plot declares, within a square of the tiles or in the next one;
// the screen must show the pixel, and the next frame must take it away again.
TEST(PaintedZone, APixelBeyondTheDeclaredZoneIsShownAndTakenAway) {
  for (const int left : {33, 31}) {
    SCOPED_TRACE(left);
    PlotClrMng colors;
    OverreachingPlot plot(colors, {left, 2, 8, 8});
    ShowWithRoundArea(plot);
    plot.repaint();
    for (const bool painting : {true, false}) {
      plot.painting = painting;
      ExpectNewDataShownWhole(plot);
    }
  }
}

// A tile is marked when the images differ inside the zone, at any edge of the zone's part of it, and never for a
// difference outside the zone, which a drawing that keeps to its zone cannot have made.
TEST(DirtyTiles, MarksTheTilesWhereTheImagesDifferInsideTheZoneOnly) {
  const QRegion zone = QRegion(40, 10, 50, 6) + QRegion(100, 70, 1, 1);
  const struct {
    QPoint pixel;
    QRegion marked;  // In tiles of 32, from the row that differs to the last of the zone in the tile.
  } cases[] = {
      {{40, 10}, QRect(32, 10, 32, 6)},
      {{63, 15}, QRect(32, 15, 32, 1)},
      {{64, 10}, QRect(64, 10, 32, 6)},
      {{89, 15}, QRect(64, 15, 32, 1)},
      {{100, 70}, QRect(96, 70, 24, 1)},
      {{39, 12}, QRegion()},
      {{90, 12}, QRegion()},
      {{50, 9}, QRegion()},
      {{50, 16}, QRegion()},
      {{45, 20}, QRegion()},
      {{101, 70}, QRegion()},
  };
  QImage backdrop(120, 100, QImage::Format_RGB32);
  backdrop.fill(Qt::black);
  for (const auto& [pixel, marked] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::pair(pixel.x(), pixel.y())));
    QImage frame = backdrop.copy();
    frame.setPixelColor(pixel, Qt::white);
    DirtyTiles tiles;
    tiles.Reset(frame.size());
    tiles.MarkDiffering(frame, backdrop, zone);
    EXPECT_EQ(tiles.Region(), marked);
    EXPECT_EQ(tiles.any(), !marked.isEmpty());
  }
  // A tile that traces have marked stays marked, and is not compared: it takes the zone's rows in it as well, where a
  // painter may have drawn.
  DirtyTiles tiles;
  tiles.Reset(backdrop.size());
  tiles.Mark({70, 0, 1, 1});
  tiles.MarkDiffering(backdrop, backdrop, zone);
  EXPECT_EQ(tiles.Region(), QRegion(64, 0, 32, 16));
  // Tiles side by side are one rectangle, over the rows that any of them marked.
  tiles.Reset(backdrop.size());
  tiles.Mark({10, 40, 30, 2});
  tiles.Mark({33, 50, 1, 3});
  EXPECT_EQ(tiles.Region(), QRegion(0, 40, 64, 13));
}

TEST_F(Painting, ABroadcastReachesTracesAndControlsButNotTheCurrentSet) {
  AddVoltTrace(plot, "Ref");
  const QImage on_screen = plot.grab().toImage();
  const PlotClrSet& print = colors.print_default();
  colors.BroadcastAll(print);
  const QImage on_paper = plot.grab().toImage();
  EXPECT_EQ(on_paper.pixelColor(1, 1), Qt::white);
  EXPECT_EQ(on_paper.pixelColor(At(5, 5)), print[PlotColor::kBackground]);
  EXPECT_EQ(on_paper.pixelColor(At(5, 320)), QColor(0, 0, 255));
  EXPECT_EQ(Axis(0).controls().list().colors(), (ControlColors{QColor(0xC0DCC0), QColor(0xC80000), Qt::white}));
  for (const auto* button : plot.findChildren<QPushButton*>()) {
    EXPECT_GT(qGray(on_paper.pixel(button->pos() + QPoint(2, 2))), 200);
  }
  EXPECT_EQ(plot.GetTraceColor("Ref"), QColor(Qt::magenta));

  colors.BroadcastAll(colors.current());
  EXPECT_EQ(plot.grab().toImage(), on_screen);
}

TEST(PlotColors, PersistAsColorRefsAndReachNewPlots) {
  MemorySettings settings;
  PlotClrMng(PlotClrSet::Print()).SaveSettings(settings);
  EXPECT_EQ(settings.GetInt("line_ch1_clr", -1), 0x0000C8);
  settings.SetInt("Grid_Clr", 0x010203);
  settings.Remove("x_axis_clr");

  PlotClrMng colors;
  colors.LoadSettings(settings);
  EXPECT_EQ(colors.GetTraceColor("FFT1"), QColor(0xC8, 0, 0));
  {
    const ProfessionalMathTimePlot plot(colors, nullptr, {}, {.title_row = false, .pos_bar = true});
    EXPECT_EQ(plot.colors().grid, QColor(3, 2, 1));
    EXPECT_EQ(plot.pos_bar_buttons().reset().colors().text, QColor(0xB4, 0xC8, 0xB4));
  }
  colors.Broadcast(PlotColor::kGrid, Qt::red);  // The plot has left the list.
}

TEST_F(Painting, AHiddenPlotSavesAtOnceInTheTypeOfTheExtension) {
  const TempFolder folder;
  plot.hide();
  plot.resize(640, 480);
  EXPECT_THAT(ListImageEncoderTypes(), ::testing::Contains("Png (*.png)"));
  for (const auto& [name, format] : {std::pair{"a.PNG", "png"}, {"b.v2.bmp", "bmp"}, {"c.jpg", "jpeg"}}) {
    ASSERT_TRUE(plot.SavePicture(folder / name).IsOk());
    QImageReader reader((folder / name).c_str());
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), format);
    EXPECT_EQ(reader.size(), QSize(640, 480));
  }
  const QImage saved((folder / "a.PNG").c_str());
  const QRect face = Axis(1).controls().list().geometry().adjusted(3, 3, -3, -3);
  EXPECT_GT(CountPixels(saved, face, plot.colors().pos_bar_background), 0);

  for (const char* name : {"plain", "x.b", "x.pngx", "missing/x.png"}) {
    EXPECT_THAT(plot.SavePicture(folder / name).Message(), HasSubstr(name));
    EXPECT_FALSE(std::filesystem::exists(folder / name));
  }
}

}  // namespace
}  // namespace korvane::test

#include "plot/professional/plot_layout.h"

#include <algorithm>
#include <utility>

#include "plot/axes/pixels.h"

namespace korvane {
namespace {

// In font heights.
constexpr double kMargin = 1.5;
constexpr double kLabelsWidth = 4.375;
constexpr double kLabelsInset = 0.25;
constexpr double kPanelOverhang = 0.75;
constexpr double kColumnGap = 0.75;
constexpr double kColumnPitch = kLabelsWidth + 2 * kLabelsInset + kColumnGap;
constexpr int kPosBarGap = 2;
constexpr double kLowArea = 10;
constexpr double kStackedButtonWidth = 3.75;
constexpr double kAbreastButtonWidth = 2.75;
constexpr double kTableSideMargin = 0.4;
constexpr double kTableBottomMargin = 0.5;

/// What the position bar takes, in font heights. It gives some of that up to a low plot area.
struct Spacing {
  double above_pos_bar;
  int pos_bar_rows;
};

constexpr Spacing kOrdinary{1, 2};
constexpr Spacing kTight{0.5, 1};

// Shrinks [from, to) about its centre to a whole number of pixels per division.
std::pair<int, int> ToWholeDivisions(int from, int to) {
  const int length = std::max(to - from, kDefaultDivisions);
  const int whole = length / kDefaultDivisions * kDefaultDivisions;
  const int start = from + length / 2 - whole / 2;
  return {start, start + whole};
}

LabelColumn PlaceColumn(const PixelRect& area, int font_height, int index) {
  const Side side = index % 2 == 0 ? Side::kLeft : Side::kRight;
  const int rank = index / 2;
  const double distance = (kMargin + 2 * kLabelsInset + rank * kColumnPitch) * font_height;
  const int width = ToPixel(kLabelsWidth * font_height);
  const int left = side == Side::kLeft ? area.left - ToPixel(distance) - width : area.right + ToPixel(distance);
  const QRect labels(left, area.top, width, area.height());
  const int inset = ToPixel(kLabelsInset * font_height);
  const int overhang = inset + ToPixel(kPanelOverhang * font_height);
  return {side, labels, labels.adjusted(-inset, -overhang, inset, overhang)};
}

// The buttons stand one above the other beside a bar of two rows, and side by side beside a bar of one.
void PlacePosBar(PlotLayout& layout, int font_height, int rows) {
  const bool stacked = rows > 1;
  const int bottom = layout.area.top - kPosBarGap * font_height;
  const QSize button(ToPixel((stacked ? kStackedButtonWidth : kAbreastButtonWidth) * font_height),
                     font_height + 2 * kPosBarFrame / rows);
  const int right = layout.area.right - (stacked ? 1 : 2) * button.width();
  PixelRect& bar = layout.pos_bar;
  bar = {layout.area.left, bottom - rows * font_height, std::max(right, layout.area.left + 1), bottom};
  layout.pos_bar_adjust = {QPoint(bar.right + kPosBarFrame, bar.top - kPosBarFrame), button};
  layout.pos_bar_reset =
      layout.pos_bar_adjust.translated(stacked ? QPoint(0, button.height()) : QPoint(button.width(), 0));
}

// The top and the bottom of the plot area.
std::pair<int, int> AreaRows(int client_height, double font_height, const LayoutSettings& settings,
                             int table_height_rows, const Spacing& spacing) {
  // The title row's tags reach into the room above the position bar, so that stays.
  const double above_bar = settings.title_row ? kOrdinary.above_pos_bar : spacing.above_pos_bar;
  // Without a position bar, the aliases above the label columns need the title row's room.
  const bool title_room = settings.title_row || !settings.pos_bar;
  const double above =
      (title_room ? 1 : 0) + (settings.pos_bar ? above_bar + spacing.pos_bar_rows + kPosBarGap : kMargin);
  const double below = settings.rows_below + table_height_rows + kMargin;
  return ToWholeDivisions(ToPixel(above * font_height), client_height - ToPixel(below * font_height));
}

}  // namespace

PlotLayout ComputePlotLayout(QSize client, int font_height, const LayoutSettings& settings, int trace_count,
                             int table_rows) {
  const double h = font_height;
  // One more row pads the table.
  const int table_height_rows = table_rows > 0 ? table_rows + 1 : 0;
  const int left_columns = (trace_count + 1) / 2;
  const int right_columns = trace_count / 2;
  const auto [left, right] = ToWholeDivisions(ToPixel((kMargin + left_columns * kColumnPitch) * h),
                                              ToPixel(client.width() - (kMargin + right_columns * kColumnPitch) * h));
  const auto rows = [&](const Spacing& spacing) {
    return AreaRows(client.height(), h, settings, table_height_rows, spacing);
  };
  const auto [ordinary_top, ordinary_bottom] = rows(kOrdinary);
  const Spacing& spacing = ordinary_bottom - ordinary_top < kLowArea * h ? kTight : kOrdinary;
  const auto [top, bottom] = rows(spacing);

  PlotLayout layout{.area = {left, top, right, bottom}};
  if (settings.pos_bar) PlacePosBar(layout, font_height, spacing.pos_bar_rows);
  for (int index = 0; index < trace_count; ++index)
    layout.columns.push_back(PlaceColumn(layout.area, font_height, index));
  if (table_rows > 0) {
    const int margin = ToPixel(kTableSideMargin * h);
    const int height = table_height_rows * font_height;
    // In a window too low for both, the table is cut off rather than laid over the plot.
    const int table_top = std::max(client.height() - ToPixel(kTableBottomMargin * h) - height,
                                   bottom + (settings.rows_below + 1) * font_height);
    layout.table = {margin, table_top, client.width() - 2 * margin, height};
  }
  return layout;
}

int WidthBesideArea(int font_height, int trace_count) {
  return ToPixel((2 * kMargin + trace_count * kColumnPitch) * font_height);
}

int CountTableColumns(double width, double cell_width) { return std::max(1, ToPixel(width / cell_width)); }

}  // namespace korvane

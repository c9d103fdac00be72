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
constexpr double kPosBarRoom = 5;
constexpr int kPosBarAbove = 4;
constexpr int kPosBarHeight = 2;
constexpr double kPosBarButtonWidth = 3.75;
constexpr double kTableSideMargin = 0.4;
constexpr double kTableBottomMargin = 0.5;

// In pixels.
constexpr int kPosBarFrame = 2;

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

void PlacePosBar(PlotLayout& layout, int font_height) {
  const int top = layout.area.top - kPosBarAbove * font_height;
  const int button_width = ToPixel(kPosBarButtonWidth * font_height);
  PixelRect& bar = layout.pos_bar;
  bar = {layout.area.left, top, std::max(layout.area.right - button_width, layout.area.left + 1),
         top + kPosBarHeight * font_height};
  layout.pos_bar_adjust = {bar.right + kPosBarFrame, top - kPosBarFrame, button_width, bar.height() / 2 + kPosBarFrame};
  layout.pos_bar_reset = layout.pos_bar_adjust.translated(0, layout.pos_bar_adjust.height());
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
  const auto [top, bottom] =
      ToWholeDivisions(ToPixel(((settings.title_row ? 1 : 0) + (settings.pos_bar ? kPosBarRoom : kMargin)) * h),
                       client.height() - ToPixel((settings.rows_below + table_height_rows + kMargin) * h));

  PlotLayout layout{.area = {left, top, right, bottom}};
  if (settings.pos_bar) PlacePosBar(layout, font_height);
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

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/numbers.h"
#include "plot/axes/ticks.h"
#include "plot/drawing/shapes.h"
#include "plot/professional/professional_plot.h"

namespace korvane {
namespace {

constexpr int kTableBevel = 4;
constexpr int kGridLineAlpha = 0x80;
constexpr int kPosBarVeilAlpha = 0x78;
constexpr int kLabelDrop = 3;
constexpr int kLabelClearance = 2;
// In font heights.
constexpr double kBevel = 0.625;
constexpr double kTickArrow = 0.25;
constexpr double kLabelGap = 0.5;
constexpr double kTablePadding = 0.5;
// In font heights: how far glyphs may reach past the box of their text.
constexpr double kGlyphReach = 0.25;

}  // namespace

void ProfessionalPlot::PaintBackdrop(QPainter& painter) {
  DrawBackground(painter);
  DrawGrid(painter);
  DrawAxisLabels(painter);
  if (!layout_.table.isEmpty()) FillButtonFace(painter, layout_.table, colors().background, kTableBevel);
  // The frame draws its bar on this face first, so the face is the same in every frame.
  if (layout_settings_.pos_bar) DrawPosBarFace(painter);
}

void ProfessionalPlot::PaintFrame(PlotCanvas& canvas) {
  table_cells_ = QRegion();
  if (layout_settings_.pos_bar) DrawPosBar(canvas);
  DrawTraces(canvas);
  DrawCursors(canvas);
  DrawSelection(canvas);
  DrawOverlay(canvas);
}

// Pointers and markers at the edge of the plot area may reach a few pixels into it.
QRegion ProfessionalPlot::PainterZone() const {
  constexpr int kEdge = 4;
  const QRect everything({0, 0}, client_size());
  if (!AreCursorsOff() || selection() || DrawsOverTraces()) return everything;
  // Where the frame before drew in the table, the squares that it changed were put back already.
  QRegion zone = OverlayZone() + table_cells_;
  // The bar's frame is the backdrop's: a frame draws inside the bar, and what a family draws beyond it is in its
  // overlay's zone. With the frame, the pixel around it for anti-aliased edges would reach the buttons beside the bar,
  // which a repaint there draws again.
  if (layout_settings_.pos_bar) zone += ToQRect(layout_.pos_bar);
  return zone - ToQRect(area().rect).adjusted(kEdge, kEdge, -kEdge, -kEdge);
}

// The label columns belong to the backdrop, and so do the scale lists and buttons on them, which a repaint there would
// have to draw anew.
QRegion ProfessionalPlot::OverlayZone() const {
  QRegion zone(QRect({0, 0}, client_size()));
  for (const professionalaxis* axis : trace_axes()) zone -= axis->column().panel;
  return zone;
}

void ProfessionalPlot::DrawBackground(QPainter& painter) {
  FillBackground(painter, colors().background);
  if (IsLogFrequencyAxis()) DrawPlotFrame(painter);
}

void ProfessionalPlot::FillBackground(QPainter& painter, const QColor& color) {
  FillBevelRect(painter, ToQRect(area().rect), color, fonts().Scaled(kBevel));
}

void ProfessionalPlot::DrawPlotFrame(QPainter& painter) {
  const PixelRect& rect = area().rect;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(colors().grid);
  const int radius = fonts().Scaled(kBevel);
  painter.drawRoundedRect(QRectF(ToQRect(rect)).translated(0.5, 0.5), radius, radius);
  painter.restore();
  for (int line = 1; line < area().divisions_down; ++line) {
    DrawHLine(painter, rect.left, rect.right, area().DivisionRow(line), WithAlpha(colors().grid, kGridLineAlpha));
  }
}

void ProfessionalPlot::DrawGrid(QPainter& painter) {
  if (IsLogFrequencyAxis()) return DrawLogGrid(painter);
  const std::vector<Tick> ticks = LinearTicks(time_axis().window(), time_axis().label_precision());
  if (ticks.empty()) return;
  DrawDottedGrid(painter, ticks);

  const QFont font = fonts().Points(kTextPoints);
  int widest = 0;
  for (const Tick& tick : ticks) {
    if (!tick.is_absolute()) widest = std::max(widest, TextSize(font, tick.label).width());
  }
  const double pitch = time_axis().strip().width() * time_axis().GetTickStep() / time_axis().GetSpan();
  const int stride = LabelStride(pitch, widest + fonts().Scaled(kLabelGap));
  const QList<QWidget*> controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  const auto under_control = [&controls](const QRect& place) {
    return std::ranges::any_of(controls, [&place](const QWidget* control) {
      return !control->isHidden() && control->geometry().intersects(place);
    });
  };
  for (const Tick& tick : ticks) {
    const int column = time_axis().ValueToColumn(tick.value);
    DrawTimeTick(painter, column);
    if (tick.index % stride != 0) continue;
    QRect place = TimeLabelRect(column, tick.is_absolute() ? 1 : 0, TextSize(font, tick.label));
    // Where controls hang below the axis, as a step plot's do, an absolute label keeps to the upper line.
    if (tick.is_absolute() && under_control(place)) place = TimeLabelRect(column, 0, place.size());
    DrawLabel(painter, place, Qt::AlignCenter, tick.label, font, time_axis().color());
  }
}

// Short dashes at the fifths of every division row and tick column; where the two meet they make a cross.
void ProfessionalPlot::DrawDottedGrid(QPainter& painter, const std::vector<Tick>& ticks) const {
  const PixelRect& rect = area().rect;
  const double fifth = time_axis().GetTickStep() / kMinorTicksPerDivision;
  const int mark_count = static_cast<int>(ticks.size()) * kMinorTicksPerDivision;
  const int row_count = area().divisions_down * kMinorTicksPerDivision;
  const double row_pitch = static_cast<double>(rect.height()) / row_count;
  const std::optional<int> on_rows = GridMarkReach(fifth / time_axis().PixelsToValue(1), fonts().hairline());
  const std::optional<int> on_columns = GridMarkReach(row_pitch, fonts().hairline());
  // In a plot too low for marks on the columns, dashes on the rows would line up as if they were columns.
  const int cross = GridMarkReach(row_pitch * kMinorTicksPerDivision, fonts().hairline()).value_or(0);

  for (int mark = -kMinorTicksPerDivision; mark < mark_count; ++mark) {
    const bool on_tick = mark % kMinorTicksPerDivision == 0;
    const int column = time_axis().ValueToColumn(ticks.front().value + mark * fifth);
    if (column < rect.left || column > rect.right || !(on_tick || on_rows)) continue;
    const int up = on_tick ? cross : (on_columns ? *on_rows : 0);
    for (int line = 0; line <= area().divisions_down; ++line) {
      DrawVLine(painter, column, area().DivisionRow(line) - up, area().DivisionRow(line) + up, colors().grid);
    }
    if (!on_tick) continue;
    for (int row = 0; row <= row_count; ++row) {
      const std::optional<int> aside = row % kMinorTicksPerDivision == 0 ? cross : on_columns;
      if (aside)
        DrawHLine(painter, column - *aside, column + *aside, rect.top + qRound(row * row_pitch), colors().grid);
    }
  }
}

void ProfessionalPlot::DrawLogGrid(QPainter& painter) {
  const PixelRect& rect = area().rect;
  const QFont font = fonts().Points(kTextPoints);
  for (const Tick& decade : DecadeTicks(time_axis().window())) {
    for (int factor = 1; factor < 10; ++factor) {
      const int column = time_axis().ValueToColumn(decade.value + std::log10(factor));
      if (column <= rect.left || column >= rect.right) continue;
      DrawVLine(painter, column, rect.top, rect.bottom, WithAlpha(colors().grid, kGridLineAlpha));
    }
    const std::optional<QRect> place = DecadeLabelRect(decade);
    if (!place) continue;
    DrawTimeTick(painter, time_axis().ValueToColumn(decade.value));
    DrawLabel(painter, *place, Qt::AlignCenter, decade.label, font, time_axis().color());
  }
}

std::optional<QRect> ProfessionalPlot::DecadeLabelRect(const Tick& decade) const {
  const int column = time_axis().ValueToColumn(decade.value);
  QRect place = TimeLabelRect(column, 0, TextSize(fonts().Points(kTextPoints), decade.label));
  if (column < area().rect.left) {
    place.moveLeft(column - place.width() / 2);
    const auto covers = [&place](const professionalaxis* axis) { return axis->column().panel.intersects(place); };
    if (place.left() < 0 || std::ranges::any_of(trace_axes(), covers)) return std::nullopt;
  }
  return place;
}

std::vector<ProfessionalPlot::AxisLabel> ProfessionalPlot::ValueLabels() const {
  const QFont font = fonts().Points(kTextPoints);
  const bool logarithmic = IsLogFrequencyAxis();
  const auto at = [&](double value, const QString& text, bool names_end) {
    return AxisLabel{text, TimeLabelRect(time_axis().ValueToColumn(value), logarithmic ? 0 : 1, TextSize(font, text)),
                     names_end};
  };
  std::vector<AxisLabel> labels;
  if (logarithmic) {
    for (const Tick& decade : DecadeTicks(time_axis().window())) {
      if (const std::optional<QRect> place = DecadeLabelRect(decade)) labels.push_back({decade.label, *place});
    }
  } else {
    for (const Tick& tick : LinearTicks(time_axis().window(), time_axis().label_precision())) {
      if (tick.is_absolute()) labels.push_back(at(tick.value, tick.label, false));
    }
  }
  const int gap = fonts().height() / 2;
  for (const double end : {time_axis().GetStart(), time_axis().GetEnd()}) {
    // A tick there names it already, if only by its distance from one that does.
    const double steps = logarithmic ? end : end / time_axis().GetTickStep();
    if (ForgiveRounding(steps) == std::round(steps)) continue;
    const QString text = logarithmic ? LogEndLabel(std::pow(10.0, end))
                                     : EndLabel(time_axis().window(), end, time_axis().label_precision());
    AxisLabel label = at(end, text, true);
    const QRect room = label.place.adjusted(-gap, 0, gap, 0);
    if (std::ranges::none_of(labels, [&room](const AxisLabel& other) { return other.place.intersects(room); })) {
      labels.push_back(std::move(label));
    }
  }
  return labels;
}

void ProfessionalPlot::DrawEndLabels(QPainter& painter) const {
  const QFont font = fonts().Points(kTextPoints);
  for (const AxisLabel& label : ValueLabels()) {
    if (label.names_end) DrawLabel(painter, label.place, Qt::AlignCenter, label.text, font, time_axis().color());
  }
}

void ProfessionalPlot::DrawTimeTick(QPainter& painter, int column) const {
  const int top = time_axis().strip().top + 1;
  const int arrow = fonts().Scaled(kTickArrow);
  DrawVLine(painter, column, top, top + fonts().Scaled(kTickLength), time_axis().color());
  for (const int side : {-arrow, arrow}) {
    DrawStrokes(painter, QPolygon{{column, top}, {column + side, top + arrow}}, time_axis().color());
  }
}

int ProfessionalPlot::EndOfRightMargin() const {
  return layout_.columns.size() < 2 ? client_size().width() : layout_.columns[1].panel.left();
}

QRect ProfessionalPlot::TimeLabelRect(int column, int line, QSize size) const {
  const int first = (layout_.columns.empty() ? 0 : layout_.columns[0].panel.right() + 1) + kLabelClearance;
  const int end = EndOfRightMargin() - kLabelClearance;
  const int left = std::max(std::min(column - size.width() / 2, end - size.width()), first);
  return {{left, time_axis().strip().top + kLabelDrop + fonts().Scaled(kTickLength) + line * size.height()}, size};
}

void ProfessionalPlot::DrawAxisLabels(QPainter& painter) {
  for (const professionalaxis* axis : trace_axes()) axis->Draw(painter, colors().pos_bar_background);
}

void ProfessionalPlot::DrawPosBarFace(QPainter& painter) const {
  const QRect face = ToQRect(layout_.pos_bar).adjusted(-kPosBarFrame, -kPosBarFrame, kPosBarFrame, kPosBarFrame);
  FillButtonFace(painter, face, colors().pos_bar_background);
}

void ProfessionalPlot::DrawPosBar(PlotCanvas& canvas) {
  const std::optional<WavePosBar> position = GetPosBar();
  if (!position) return;
  const PixelRect& bar = layout_.pos_bar;
  const int window_end = std::max(position->window.right, position->window.left + 1);
  const std::array outside{ToQRect({bar.left, bar.top, position->window.left, bar.bottom}),
                           ToQRect({window_end, bar.top, std::max(bar.right, window_end), bar.bottom})};
  // Dense traces fill the bar, and a veil over them shows where the window is.
  DrawOverview(canvas, bar, position->whole, outside, colors().pos_bar_light,
               WithAlpha(colors().pos_bar_light, kPosBarVeilAlpha));
}

void ProfessionalPlot::DrawTable(QPainter& painter, int cell_width, const QFont& font,
                                 const std::function<QStringList(const TraceReadouts&)>& cells) {
  const QRect& table = layout_.table;
  if (table.isEmpty() || !wave_mng()) return;
  const int columns = CountTableColumns(table.width(), cell_width);
  const int padding = fonts().Scaled(kTablePadding);
  const int reach = fonts().Scaled(kGlyphReach) + 1;
  int row = 0;
  for (const auto& axis : axes()) {
    const QStringList texts = cells(axis->trace().readouts);
    for (int i = 0; i < texts.size(); ++i) {
      QRect cell(table.x() + padding + i % columns * cell_width,
                 table.y() + padding + (row + i / columns) * fonts().height(), cell_width - padding, fonts().height());
      cell.setRight(std::min(cell.right(), table.right() - kTableBevel));
      if (cell.bottom() > table.bottom()) return;
      const QString text = texts[i].trimmed();
      const QFont fitted = FitFont(font, text, cell.width());
      DrawLabel(painter, cell, Qt::AlignLeft | Qt::AlignVCenter, text, fitted, axis->color());
      // Every cell shown goes into the zone, however its pixels came: without it, its squares would not be put back
      // from the backdrop before the next frame draws it again. A text that does not fit even at the smallest size
      // runs on to the right, and one higher than its cell above and below it.
      const QSize size = TextSize(fitted, text);
      const int beyond = std::max(0, size.width() - cell.width());
      const int higher = std::max(0, size.height() - cell.height());
      table_cells_ += cell.adjusted(-reach, -reach - higher, reach + beyond, reach + higher);
    }
    row += (static_cast<int>(texts.size()) + columns - 1) / columns;
  }
}

}  // namespace korvane

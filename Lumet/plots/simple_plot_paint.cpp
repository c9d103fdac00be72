#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "Lumet/plots/simple_plot.h"
#include "plot/drawing/shapes.h"
#include "plot/value_format.h"
#include "wavefile/tracks/wave_mng.h"

// How a simple plot paints: the kept graticule first, then the traces and what lies over them.

namespace korvane::lumet {
namespace {

QRect ToRect(const PixelRect& rect) { return QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom)); }

}  // namespace

void SimplePlot::PaintBackdrop(QPainter& painter) {
  FillBackground(painter);
  DrawGrid(painter);
  DrawDecadeLines(painter);
}

void SimplePlot::PaintFrame(PlotCanvas& canvas) {
  DrawTraces(canvas);
  DrawSelectionOverlay(canvas);
  DrawCursors(canvas);
  DrawTraceMarkers(canvas);
  DrawInfo(canvas);
  if (pos_bar_shown_) DrawPosBar(canvas);
  DrawOverlay(canvas);
}

void SimplePlot::FillBackground(QPainter& painter) {
  painter.fillRect(QRect({0, 0}, client_size()), colors().out_background);
  painter.fillRect(ToRect(area().rect), colors().background);
}

void SimplePlot::DrawGrid(QPainter& painter) {
  if (time_axis().window().is_logarithmic()) return DrawLogGridFrame(painter);
  const PixelRect& rect = area().rect;
  const QColor& grid = colors().grid;
  const int a = std::max(1, static_cast<int>(h() * 0.0625));
  painter.save();
  painter.setPen(QPen(grid, 3 * a));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(ToRect(rect));
  painter.setPen(QPen(grid, 1));

  const int across = time_axis().window().divisions;
  constexpr int kDown = kDefaultDivisions;
  const double x_step = static_cast<double>(rect.width()) / across;
  const double y_step = static_cast<double>(rect.height()) / kDown;
  // Crosses at the intersections, twice as long on the centre lines, and minor ticks along each division line.
  for (int f = 0; f <= across; ++f) {
    const int x = static_cast<int>(rect.left + f * x_step);
    if (x > rect.right + 1) continue;
    for (int o = 0; o <= kDown; ++o) {
      const double y = rect.top + o * y_step;
      if (f > 0 && f < across) {
        const int k = (f == 5 || o == 5) ? 2 : 1;
        painter.drawLine(x - k * a, static_cast<int>(y), x + k * a + 1, static_cast<int>(y));
      }
      const double minor = y_step / 5;
      if (y < rect.bottom && minor > 0) {
        for (int i = 1; i <= 4; ++i) {
          const int row = static_cast<int>(y + i * minor);
          painter.drawLine(x - a, row, x + a + 1, row);
        }
      }
    }
  }
  for (int f = 0; f <= kDown; ++f) {
    const int y = static_cast<int>(rect.top + f * y_step);
    if (y > rect.bottom + 1) continue;
    for (int e = 0; e <= across; ++e) {
      const double x = rect.left + e * x_step;
      if (f > 0 && f < kDown) {
        const int k = (f == 5 || e == 5) ? 2 : 1;
        painter.drawLine(static_cast<int>(x), y - k * a, static_cast<int>(x), y + k * a + 1);
      }
      const double minor = x_step / 5;
      if (minor <= 0) continue;
      for (int r = 0; r <= 4; ++r) {
        const int column = static_cast<int>(x + r * minor);
        if (column > rect.right) break;
        painter.drawLine(column, y - a, column, y + a + 1);
      }
    }
  }
  painter.restore();
}

void SimplePlot::DrawLogGridFrame(QPainter& painter) {
  const PixelRect& rect = area().rect;
  painter.save();
  painter.setPen(QPen(colors().grid, std::max(1, static_cast<int>(2 * h() * 0.0625))));
  painter.drawRect(ToRect(rect));
  painter.setPen(QPen(colors().grid, 1));
  for (int f = 1; f < kDefaultDivisions; ++f) {
    const int y = rect.top + f * rect.height() / kDefaultDivisions;
    painter.drawLine(rect.left, y, rect.right, y);
  }
  painter.restore();
}

void SimplePlot::DrawDecadeLines(QPainter& painter) {
  const simpletimeaxis& axis = time_axis();
  if (!axis.window().is_logarithmic()) return;
  const PixelRect& rect = area().rect;
  painter.save();
  painter.setPen(QPen(colors().grid, 1));
  const auto line = [&](double decades) {
    const int x = axis.ValueToColumn(decades);
    if (x >= rect.left && x <= rect.right) painter.drawLine(x, rect.top, x, rect.bottom);
  };
  // Decades below 1 Hz are never drawn.
  for (int k = 0; k <= axis.GetEnd() && k < 64; ++k) {
    line(k);
    for (int m = 2; m <= 9; ++m) line(k + std::log10(m));
  }
  painter.restore();
}

void SimplePlot::UpdateBarRange() {
  const auto data = GetDataTimeRange();
  if (!data) {
    bar_range_.reset();
    return;
  }
  const AxisRange shown = time_axis().GetRange();
  bar_range_ = AxisRange{std::min(shown.low, data->low), std::max(shown.high, data->high)};
}

void SimplePlot::DrawPosBar(PlotCanvas& canvas) {
  const int pen = ThinPen(h());
  canvas.fillRect(pos_bar_, colors().pos_bar_background);
  canvas.setPen(QPen(colors().grid, pen));
  canvas.setBrush(Qt::NoBrush);
  canvas.drawRect(pos_bar_.adjusted(-4, -4, 4, 4));
  UpdateBarRange();
  if (!bar_range_ || bar_range_->span() <= 0) {
    bar_window_ = {};
    return;
  }
  const double width = pos_bar_.width();
  const simpletimeaxis& axis = time_axis();
  const int left = pos_bar_.left() + static_cast<int>((axis.GetStart() - bar_range_->low) * width / bar_range_->span());
  const int window_width = static_cast<int>(axis.GetSpan() * width / bar_range_->span());
  bar_window_ = QRect(left, pos_bar_.top(), window_width, pos_bar_.height());
  QRegion light(pos_bar_);
  light -= QRegion(bar_window_);
  canvas.setClipRegion(light);
  canvas.fillRect(pos_bar_, colors().pos_bar_light);
  canvas.setClipping(false);
  if (window_width < 2) {
    canvas.setPen(QPen(colors().pos_bar_background, 1));
    canvas.drawLine(left, pos_bar_.top(), left, pos_bar_.bottom());
  }
  DrawMiniature(canvas);
}

void SimplePlot::DrawMiniature(PlotCanvas& canvas) {
  if (!bar_range_) return;
  const PixelRect bar{pos_bar_.left(), pos_bar_.top(), pos_bar_.right() + 1, pos_bar_.bottom() + 1};
  DrawPointTraces(canvas, bar, *bar_range_, Envelope::kOverview);
}

void SimplePlot::DrawTraceMarkers(QPainter& painter) {
  const PixelRect& rect = area().rect;
  const double hh = h();
  const int w = static_cast<int>(1.1 * hh);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  for (simpleaxis* axis : trace_axes()) {
    const int r = axis->ReferenceRow();
    const QColor& color = axis->color();
    const QString& alias = axis->trace().alias;
    if (r < axis->GetTopPixel() || r > axis->GetBottomPixel()) {
      const bool up = r < axis->GetTopPixel();
      const double x = rect.left - 4 - 0.55 * hh;
      const double tip = up ? rect.top : rect.bottom;
      const double sign = up ? 1 : -1;
      QPolygonF arrow;
      arrow << QPointF(x, tip) << QPointF(x + w / 2.0, tip + sign * 0.5 * hh)
            << QPointF(x + w / 4.0, tip + sign * 0.5 * hh) << QPointF(x + w / 4.0, tip + sign * 2 * hh)
            << QPointF(x - w / 4.0, tip + sign * 2 * hh) << QPointF(x - w / 4.0, tip + sign * 0.5 * hh)
            << QPointF(x - w / 2.0, tip + sign * 0.5 * hh);
      FillMarkerPolygon(painter, arrow, color);
      axis->marker = QRect(static_cast<int>(x - w / 2.0), up ? rect.top : rect.bottom - static_cast<int>(2 * hh), w,
                           static_cast<int>(2 * hh));
      QFont font = fonts().small();
      const QSize text = TextSize(font, alias);
      painter.save();
      painter.translate(rect.left - 4 - text.height() / 2.0,
                        up ? rect.top + 2 * hh + text.width() : rect.bottom - 2 * hh);
      painter.rotate(-90);
      DrawLabel(painter, QRect(QPoint(0, 0), text), Qt::AlignCenter, alias, font, colors().out_background);
      painter.restore();
    } else {
      const QFont font = fonts().small();
      const int th = TextSize(font, alias).height();
      const double left = rect.left - 2 * hh;
      QPolygonF pentagon;
      pentagon << QPointF(rect.left, r) << QPointF(rect.left - 0.5 * hh, r - w / 2.0) << QPointF(left, r - w / 2.0)
               << QPointF(left, r + w / 2.0) << QPointF(rect.left - 0.5 * hh, r + w / 2.0);
      FillMarkerPolygon(painter, pentagon, color);
      axis->marker =
          QRect(QPoint(static_cast<int>(left), r - th / 2), QPoint(rect.left - static_cast<int>(0.5 * hh), r + th / 2));
      DrawLabel(painter, axis->marker, Qt::AlignCenter, alias, font, colors().out_background);
      if (axis->marker_drag) DrawPositionLabel(painter, *axis);
    }
  }
  painter.restore();
}

void SimplePlot::DrawPositionLabel(QPainter& painter, const simpleaxis& axis) const {
  const PixelRect& rect = area().rect;
  const QString text = "POS= " + FormatValueWithUnit(axis.GetPosition(), 3, axis.trace().unit);
  DrawLabel(painter, QRect(rect.left + 8, rect.top + 8, 1, fonts().height()), Qt::AlignLeft | Qt::AlignTop, text,
            fonts().regular(), axis.color());
}

void SimplePlot::DrawTimeLabel(QPainter& painter) const {
  const PixelRect& rect = area().rect;
  const simpletimeaxis& axis = time_axis();
  double middle = axis.GetStart() + axis.GetSpan() / 2;
  if (axis.window().is_logarithmic()) middle = std::pow(10, middle);
  const QString text = "T-> " + FormatAxisValue(middle, axis.GetUnitType(), 3);
  DrawLabel(painter, QRect(rect.left + 8, rect.top + 8, 1, fonts().height()), Qt::AlignLeft | Qt::AlignTop, text,
            fonts().regular(), colors().text);
}

void SimplePlot::DrawSelectionOverlay(QPainter& painter) const {
  if (!IsAreaSelection() || !selection()) return;
  const PixelRect& rect = area().rect;
  const QColor line_color(0xFF, 0xFF, 0x00);
  const QColor fill(0x0A, 0x7A, 0x12);
  const int first = selection()->left();
  const int last = selection()->right();
  const double s = 0.3125 * h();
  painter.save();
  if (first != last) {
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(QRect(QPoint(first, rect.top), QPoint(last, rect.bottom)), fill);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  painter.setPen(QPen(line_color, 1, Qt::DashLine));
  painter.setBrush(line_color);
  const auto edge = [&](int x, double direction) {
    painter.drawLine(x, rect.top, x, rect.bottom);
    painter.drawPolygon(
        QPolygonF{{QPointF(x, rect.top), QPointF(x + direction * s, rect.top), QPointF(x, rect.top + s)}});
    painter.drawPolygon(
        QPolygonF{{QPointF(x, rect.bottom), QPointF(x + direction * s, rect.bottom), QPointF(x, rect.bottom - s)}});
  };
  if (first == last) {
    painter.drawLine(first, rect.top, first, rect.bottom);
    painter.drawPolygon(
        QPolygonF{{QPointF(first - s, rect.top), QPointF(first + s, rect.top), QPointF(first, rect.top + s)}});
    painter.drawPolygon(
        QPolygonF{{QPointF(first - s, rect.bottom), QPointF(first + s, rect.bottom), QPointF(first, rect.bottom - s)}});
  } else {
    edge(first, 1);
    edge(last, -1);
  }
  painter.restore();
}

void SimplePlot::DrawBox(QPainter& painter, const QRect& box) const {
  painter.fillRect(box, colors().background);
  painter.save();
  painter.setPen(QPen(colors().grid, ThinPen(h())));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(box.adjusted(-4, -4, 4, 4));
  painter.restore();
}

int SimplePlot::CountTableRows(double cell_width) const {
  const int columns = std::max(1, static_cast<int>((client_size().width() - 1.6 * h()) / (cell_width * h())));
  int rows = 0;
  for (const auto& axis : axes()) {
    if (const auto& cells = axis->trace().readouts.cells) {
      rows += (static_cast<int>(cells().size()) + columns - 1) / columns;
    }
  }
  return rows;
}

bool SimplePlot::AnyTableCells() const {
  return std::ranges::any_of(axes(), [](const auto& axis) {
    const auto& cells = axis->trace().readouts.cells;
    return cells && !cells().isEmpty();
  });
}

void SimplePlot::DrawTable(QPainter& painter, const QRect& block, double cell_width) const {
  DrawBox(painter, block);
  const QFont font = fonts().regular();
  const int pitch = TextSize(font, "Y").height();
  const int cell = static_cast<int>(cell_width * h());
  const int columns = std::max(1, block.width() / std::max(1, cell));
  int row = 0;
  for (const auto& axis : axes()) {
    const auto& cells = axis->trace().readouts.cells;
    if (!cells) continue;
    const QStringList texts = cells();
    for (int i = 0; i < texts.size(); ++i) {
      const QRect place(block.left() + 2 + (i % columns) * cell, block.top() + (row + i / columns) * pitch, cell,
                        pitch);
      DrawLabel(painter, place, Qt::AlignLeft, texts[i], font, axis->color());
    }
    row += (static_cast<int>(texts.size()) + columns - 1) / columns;
  }
}

}  // namespace korvane::lumet

// How a timing plot paints itself: into an image, rows and axis first, then the traces and the lines of the read-outs
// on black, combined with the picture by XOR, then the read-outs' texts.

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "Logic/plot/logic_plot.h"
#include "Logic/plot/time_texts.h"
#include "panes/qt_text.h"

namespace korvane::logic {
namespace {

const QColor kBackgroundStart(32, 37, 38);
const QColor kBackgroundEnd(42, 47, 48);
const QColor kText(180, 200, 180);
const QColor kCursor(255, 255, 0);
const QColor kSelection(10, 122, 18);
const QColor kLabelLight(100, 100, 100);
const QColor kLabelMiddle(40, 40, 40);
const QColor kLabelDark(30, 30, 30);

QColor Shifted(const QColor& color, int delta) {
  const auto shift = [delta](int component) { return std::clamp(component + delta, 0, 255); };
  return {shift(color.red()), shift(color.green()), shift(color.blue())};
}

void FillGradient(QPainter& painter, const QRect& area, std::initializer_list<QColor> colors, bool horizontal) {
  QLinearGradient gradient(area.topLeft(), horizontal ? area.topRight() : area.bottomLeft());
  const auto count = static_cast<double>(colors.size() - 1);
  double at = 0;
  for (const QColor& color : colors) gradient.setColorAt(at++ / count, color);
  painter.fillRect(area, gradient);
}

}  // namespace

QImage LogicPlot::Render() const {
  const qreal ratio = devicePixelRatioF();
  QImage picture(size() * ratio, QImage::Format_RGB32);
  picture.setDevicePixelRatio(ratio);
  if (picture.isNull()) return picture;
  QPainter painter(&picture);
  FillGradient(painter, rect(), {kBackgroundStart, kBackgroundEnd}, true);
  painter.setFont(font_);
  PaintRows(painter);
  PaintAxis(painter);
  PaintTraces(painter);
  if (area_selection_) PaintSelection(painter);
  return picture;
}

void LogicPlot::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.drawImage(0, 0, Render());
}

void LogicPlot::PaintRows(QPainter& painter) const {
  for (const LogicChannelRow& row : rows_) {
    FillGradient(painter, row.label, {kLabelLight, kLabelMiddle, kLabelDark}, false);
    FillGradient(painter, QRect(row.label.left(), row.label.top(), 5, row.label.height()),
                 {Shifted(row.color, 70), row.color, Shifted(row.color, -5)}, true);
    FillGradient(painter, row.data, {kLabelLight, kLabelDark, kLabelDark}, false);
    painter.fillRect(row.check_box, kLabelDark);
    painter.setPen(kLabelLight);
    painter.drawRect(row.check_box.adjusted(0, 0, -1, -1));
    if (row.visible) {
      // A stroke no thicker than a fifth of a line, kept clear of the frame in a box of any size.
      const int stroke = std::clamp(row.check_box.width() / 8, 2, std::max(text_height_ / 5, 2));
      const int inset = std::max(3, row.check_box.width() / 5);
      const QRect box = row.check_box.adjusted(inset, inset, -inset, -inset);
      QPen tick(kText, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      painter.setPen(tick);
      painter.drawPolyline(QPolygon(
          {QPoint(box.left(), box.center().y()), QPoint(box.left() + box.width() / 3, box.bottom()), box.topRight()}));
    }
    const int divider = (row.check_box.right() + row.number_text.left()) / 2;
    painter.fillRect(QRect(QPoint(divider, row.row.top() + 2), QPoint(divider + 1, row.row.bottom() - 2)),
                     kLabelMiddle);
    painter.setPen(kText);
    painter.drawText(row.number_text, Qt::AlignCenter, QString("%1 - ").arg(row.number));
    // A name longer than its room ends in an ellipsis, short of the data.
    const QString name = painter.fontMetrics().elidedText(row.name, Qt::ElideRight, row.name_text.width());
    painter.drawText(row.name_text, Qt::AlignLeft | Qt::AlignVCenter, name);
  }
}

void LogicPlot::PaintAxis(QPainter& painter) const {
  const int h = text_height_;
  const int tick_height = static_cast<int>(0.3125 * h);
  const int wing = static_cast<int>(0.1875 * h);
  painter.setPen(kText);
  for (const TimeTick& tick : TimeTicks(start_ps_, end_ps_, axis_left_, axis_right_)) {
    const int y = baseline_ - 1;
    painter.drawLine(tick.x, y, tick.x, y - tick_height);
    painter.drawLine(tick.x, y, tick.x - wing, y - wing);
    painter.drawLine(tick.x, y, tick.x + wing, y - wing);
    const int label_bottom = y - tick_height;
    const QString label = ToQString(tick.label);
    const int width = painter.fontMetrics().horizontalAdvance(label) + 2;
    // Centred on its tick, but within the plot.
    const int left = std::clamp(tick.x - width / 2, 0, std::max(this->width() - width, 0));
    painter.drawText(QRect(left, label_bottom - (tick.major ? 2 : 1) * h, width, h), Qt::AlignCenter, label);
  }
}

void LogicPlot::PaintTraces(QPainter& picture) const {
  const qreal ratio = devicePixelRatioF();
  QImage traces(size() * ratio, QImage::Format_RGB32);
  traces.setDevicePixelRatio(ratio);
  traces.fill(Qt::black);
  QPainter painter(&traces);
  painter.setFont(font_);

  const std::string name = name_.toStdString();
  const int width = rows_.front().data.width();
  if (points_.pixel_num != width) points_.Resize(width);
  points_.start_ps = start_ps_;
  points_.end_ps = end_ps_;
  if (width > 0 && captures_.FillPoints(name, points_)) {
    for (const LogicChannelRow& row : rows_) {
      if (!row.visible) continue;
      const std::uint32_t mask = 1U << (row.number % 32);
      const int high = row.data.top() + row.data.height() / 4;
      const int low = row.data.bottom() - row.data.height() / 4;
      painter.setPen(QPen(kText, 1));
      const auto x_of = [&](const LogicColumn& column) {
        return row.data.left() + std::clamp(column.x, -1, points_.pixel_num);
      };
      for (int i = 0; i + 1 < points_.count; ++i) {
        const LogicColumn& point = points_.columns[static_cast<std::size_t>(i)];
        const LogicColumn& next = points_.columns[static_cast<std::size_t>(i) + 1];
        const int x = x_of(point);
        const int x_next = x_of(next);
        // A channel that changes within one column gets a stroke there, however narrow its pulse.
        if ((point.any_set & mask) != (point.all_set & mask)) painter.drawLine(x, high, x, low);
        const bool level = (point.last & mask) != 0;
        painter.drawLine(x, level ? high : low, x_next, level ? high : low);
        if (((next.first & mask) != 0) != level) painter.drawLine(x_next, high, x_next, low);
      }
    }
  }
  PaintMeasurement(painter, picture);
  PaintValueCursor(painter, picture);
  painter.end();

  const QRect area(QPoint(channel_area_.left() + label_width_, channel_area_.top()), channel_area_.bottomRight());
  picture.save();
  picture.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  picture.drawImage(area, traces, QRectF(area.topLeft() * ratio, area.size() * ratio));
  picture.restore();
}

void LogicPlot::PaintMeasurement(QPainter& traces, QPainter& picture) const {
  if (!drag_measure_ || !button_held_) return;
  const int row_index = RowAt(last_point_, true);
  if (row_index < 0) return;
  const LogicChannelRow& row = rows_[static_cast<std::size_t>(row_index)];
  LogicPlotPoint edges[3] = {{.time_ps = TimeAt(last_point_.x())}, {}, {}};
  const int found =
      captures_.FindEdges(name_.toStdString(), static_cast<int>(row.number), edges[0], edges[1], edges[2]);
  if (found < 2) return;
  const int y = row.data.center().y();
  const auto x_of = [this](const LogicPlotPoint& edge) {
    return static_cast<int>(std::clamp(XOf(edge.time_ps), -1e6, 1e6));
  };
  traces.setPen(kText);
  const auto arrow = [&](int from, int to) {
    traces.drawLine(from, y, to, y);
    traces.drawLine(from + 1, y, from + 5, y - 4);
    traces.drawLine(from + 1, y, from + 5, y + 4);
    traces.drawLine(to - 1, y, to - 5, y - 4);
    traces.drawLine(to - 1, y, to - 5, y + 4);
  };
  arrow(x_of(edges[0]), x_of(edges[1]));
  const int h = text_height_;
  picture.setPen(kText);
  const QRect line(info_band_.left() + 2, info_band_.top() + 2, info_band_.width() / 2, h);
  picture.drawText(line, Qt::AlignLeft, tr("Width") + ToQString(FormatDuration(edges[1].time_ps - edges[0].time_ps)));
  if (found < 3) return;
  arrow(x_of(edges[1]), x_of(edges[2]));
  const double period = edges[2].time_ps - edges[0].time_ps;
  picture.drawText(line.translated(0, h), Qt::AlignLeft, tr("Period") + ToQString(FormatDuration(period)));
  picture.drawText(line.translated(0, 2 * h), Qt::AlignLeft, tr("Freq") + ToQString(FormatFrequency(1e12 / period)));
}

void LogicPlot::PaintValueCursor(QPainter& traces, QPainter& picture) const {
  if (!value_cursor_ || !data_area_.contains(cursor_point_)) return;
  const double time = TimeAt(cursor_point_.x());
  LogicPlotPoint probe{.time_ps = time};
  if (!captures_.GetValueAt(name_.toStdString(), probe)) return;
  traces.setPen(kText);
  traces.drawLine(cursor_point_.x(), data_area_.top(), cursor_point_.x(), data_area_.bottom());
  const int h = text_height_;
  const QRect line(info_band_.center().x(), info_band_.top() + 2, info_band_.width() / 2 - 2, h);
  picture.setPen(kText);
  picture.drawText(line, Qt::AlignRight, ToQString(FormatCursorTime(time)));
  picture.drawText(line.translated(0, h), Qt::AlignRight,
                   ToQString(FormatValue(probe.value, value_format_, static_cast<int>(rows_.size()))));
}

void LogicPlot::PaintSelection(QPainter& picture) const {
  const int h = text_height_;
  const int leg = static_cast<int>(0.3125 * h);
  const int top = channel_area_.top();
  const int bottom = channel_area_.bottom();
  const int left = std::min(t1_x_, t2_x_);
  const int right = std::max(t1_x_, t2_x_);
  picture.setPen(QPen(kCursor, 1, Qt::DashLine));
  picture.setBrush(kCursor);
  const auto triangle = [&](std::initializer_list<QPoint> corners) {
    picture.save();
    picture.setPen(Qt::NoPen);
    picture.drawPolygon(QPolygon(corners));
    picture.restore();
  };
  if (left == right) {
    picture.drawLine(left, top, left, bottom);
    triangle({{left - leg, top}, {left + leg, top}, {left, top + leg}});
    triangle({{left - leg, bottom}, {left + leg, bottom}, {left, bottom - leg}});
  } else {
    picture.drawLine(left, top, left, bottom);
    picture.drawLine(right, top, right, bottom);
    triangle({{left, top}, {left + leg, top}, {left, top + leg}});
    triangle({{left, bottom}, {left + leg, bottom}, {left, bottom - leg}});
    triangle({{right, top}, {right - leg, top}, {right, top + leg}});
    triangle({{right, bottom}, {right - leg, bottom}, {right, bottom - leg}});
    picture.save();
    picture.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    picture.fillRect(QRect(QPoint(left + 1, top), QPoint(right - 1, bottom)), kSelection);
    picture.restore();
  }
  const auto [t1, t2] = GetSelectionTimes();
  const double span = Span();
  const int middle = channel_area_.center().y();
  const QRect band(left - 10 * h, middle - 2 * h, right - left + 20 * h, h);
  picture.setPen(kCursor);
  picture.drawText(band, Qt::AlignCenter, "T1=" + ToQString(FormatSelectionTime(t1, span)));
  picture.drawText(band.translated(0, 2 * h - h / 2), Qt::AlignCenter,
                   "T2=" + ToQString(FormatSelectionTime(t2, span)));
  picture.drawText(band.translated(0, 3 * h), Qt::AlignCenter,
                   "|T1-T2|=" + ToQString(FormatSelectionTime(t2 - t1, span)));
  picture.setBrush(Qt::NoBrush);
}

}  // namespace korvane::logic

#include "Logic/plot/logic_plot.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <array>

#include "panes/qt_text.h"
#include "plot/drawing/picture_file.h"
#include "plot/gen_color_palette.h"
#include "wavefile/manager/file_tree.h"

namespace korvane::logic {
namespace {

// The channel colours: five bases, then round after round of them from dark to bright.
constexpr std::array<QRgb, 5> kChannelBases = {qRgb(215, 30, 30), qRgb(30, 215, 30), qRgb(215, 215, 30),
                                               qRgb(215, 30, 215), qRgb(30, 215, 215)};
// A new plot shows at least this many samples, and a zoom stops there.
constexpr double kLeastSamples = 10;
constexpr double kLeastZoomSamples = 20;
constexpr int kSmallestWidth = 50;
constexpr int kSmallestHeight = 200;

}  // namespace

LogicPlot::LogicPlot(LogicLoadFileMng& captures, const QString& name, QWidget* parent)
    : QWidget(parent), captures_(captures), name_(name), text_height_(fontMetrics().height()) {
  font_ = QFont("Times New Roman");
  font_.setPixelSize(text_height_);
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setObjectName("logic_plot");
  const LogicMemFileCp* capture = Capture();
  BuildChannels(capture ? capture->info().channel_count : kDefaultChannels);
  LoadChannelSettings();
  FitTimeWindow();
}

LogicPlot::~LogicPlot() = default;

QLineEdit* LogicPlot::NameEditor() const { return editor_; }

void LogicPlot::SetName(const QString& name) {
  CloseEditor();
  name_ = name;
  const LogicMemFileCp* capture = Capture();
  BuildChannels(capture ? capture->info().channel_count : kDefaultChannels);
  LoadChannelSettings();
  start_ps_ = 0;
  end_ps_ = 1e6;
  FitTimeWindow();
  Layout();
}

QString LogicPlot::Description() const {
  if (name_ == kLiveName) return name_;
  const std::string text = FormatFileInfoText(ToPath(name_));
  return text.empty() ? name_ : ToQString(text);
}

void LogicPlot::BuildChannels(int count) {
  count = std::clamp(count, 1, 32);
  const GenColorPalette palette(count, kChannelBases);
  rows_.clear();
  for (int i = 0; i < count; ++i) {
    rows_.push_back({.number = static_cast<unsigned>(i),
                     .name = ToQString(DefaultChannelName(static_cast<unsigned>(i))),
                     .color = palette.colors()[static_cast<std::size_t>(i)]});
  }
}

void LogicPlot::Layout() {
  const QRect client = rect();
  if (client.width() <= kSmallestWidth || client.height() <= kSmallestHeight) return;
  const int h = text_height_;
  const int left = client.left();
  const int top = client.top();
  const int right = client.left() + client.width();
  const int bottom = client.top() + client.height();
  channel_area_ = QRect(QPoint(left + h, top + static_cast<int>(3.5 * h)), QPoint(right - h, bottom - h));
  info_band_ = QRect(QPoint(left, top), QPoint(right, top + h));
  baseline_ = channel_area_.top();
  axis_right_ = right - h;

  const int count = static_cast<int>(rows_.size());
  const int row_height = std::max((bottom - h - channel_area_.top()) / count, 1);
  const int row_bottom = row_height - static_cast<int>(0.1 * h);
  const int margin = static_cast<int>(0.75 * h);
  // The check box is a square as tall as the row less half a line; in tall rows the label widens so that the number
  // and five lines' width of name still fit beside it.
  const int box = std::max(row_bottom - h / 2, 4);
  // "%d - " of the highest number, which in a plot font of some families outgrows a line and a half.
  const QString widest_number = QString("%1 - ").arg(count - 1);
  const int number_width =
      std::max(static_cast<int>(1.5 * h), QFontMetrics(font_).horizontalAdvance(widest_number) + 2);
  label_width_ = std::max(static_cast<int>(8.75 * h), margin + box + margin + number_width + 5 * h);
  for (int i = 0; i < count; ++i) {
    LogicChannelRow& row = rows_[static_cast<std::size_t>(i)];
    const int y0 = channel_area_.top() + i * row_height;
    const int y1 = y0 + row_bottom;
    row.row = QRect(QPoint(channel_area_.left(), y0), QPoint(channel_area_.right(), y1 - 1));
    row.label = QRect(channel_area_.left(), y0, label_width_, y1 - y0);
    row.data = QRect(QPoint(channel_area_.left() + label_width_, y0), QPoint(channel_area_.right(), y1 - 1));
    const int x0 = row.label.left();
    row.check_box = QRect(x0 + margin, y0 + h / 4, box, box);
    const int number_left = row.check_box.right() + 1 + margin;
    row.number_text = QRect(number_left, y0, number_width, y1 - y0);
    const int name_left = row.number_text.right() + 1;
    row.name_text = QRect(QPoint(name_left, y0), QPoint(std::min(row.data.left(), name_left + 5 * h) - 1, y1 - 1));
  }
  axis_left_ = rows_.front().data.left();
  data_area_ = QRect(rows_.front().data.topLeft(), QSize(rows_.front().data.width(), count * row_height));
  update();
}

double LogicPlot::XOf(double time_ps) const { return (time_ps - start_ps_) * AxisWidth() / Span() + axis_left_; }

double LogicPlot::TimeAt(int x) const { return start_ps_ + (x - axis_left_) * Span() / AxisWidth(); }

void LogicPlot::SetTimeWindow(double start_ps, double end_ps) {
  if (!(end_ps > start_ps)) return;
  start_ps_ = start_ps;
  end_ps_ = end_ps;
  update();
}

void LogicPlot::MoveLater(int pixels) {
  const double shift = pixels * Span() / AxisWidth();
  SetTimeWindow(start_ps_ + shift, end_ps_ + shift);
}

void LogicPlot::MoveEarlier(int pixels) { MoveLater(-pixels); }

void LogicPlot::ZoomIn() {
  const double period = SamplePeriodPs();
  const double span = Span();
  if (span < kLeastZoomSamples * period) return;
  const double share = static_cast<double>(anchor_x_ - axis_left_) / AxisWidth();
  const double start = start_ps_ + share * span - span / 2 * share;
  double end = start + span / 2;
  if (end - start < kLeastSamples * period) end = start + kLeastSamples * period;
  SetTimeWindow(start, end);
}

void LogicPlot::ZoomOut() {
  const double span = Span();
  const double share = static_cast<double>(anchor_x_ - axis_left_) / AxisWidth();
  const double start = start_ps_ + share * span - 2 * span * share;
  const double end = start + 2 * span;
  const double duration = DurationPs();
  if (duration > 0 && duration <= end - start) {
    SetTimeWindow(0, duration);
  } else {
    SetTimeWindow(start, end);
  }
}

void LogicPlot::FitTimeWindow() {
  const double period = SamplePeriodPs();
  if (Span() < kLeastSamples * period) {
    start_ps_ = 0;
    end_ps_ = kLeastSamples * period;
  }
  const double duration = DurationPs();
  if (duration > 0 && (duration <= Span() || duration <= start_ps_)) {
    start_ps_ = 0;
    end_ps_ = duration;
  }
  update();
}

void LogicPlot::SetAreaSelection(bool on) {
  area_selection_ = on;
  if (on) t1_x_ = t2_x_ = 0;
  selecting_ = false;
  update();
}

std::pair<double, double> LogicPlot::GetSelectionTimes() const {
  const double t1 = std::max(TimeAt(std::min(t1_x_, t2_x_)), 0.0);
  const double t2 = std::min(TimeAt(std::max(t1_x_, t2_x_)), DurationPs());
  return {t1, t2};
}

void LogicPlot::SetValueCursor(bool on) {
  value_cursor_ = on;
  update();
}

void LogicPlot::SetValueFormat(int format) {
  value_format_ = format;
  update();
}

void LogicPlot::SetChannelVisible(int row, bool visible) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  rows_[static_cast<std::size_t>(row)].visible = visible;
  update();
}

void LogicPlot::LoadChannelSettings() {
  const LogicMemFileCp* capture = Capture();
  if (!capture) return;
  for (const LogicChannelRecord& record : capture->info().channels) {
    const std::uint16_t channel = record.channel;
    const auto row = std::ranges::find(rows_, channel, &LogicChannelRow::number);
    if (row == rows_.end()) continue;
    row->visible = record.visible != 0;
    row->name = ToQString(std::string(record.Name()));
    row->kept = record.kept;
  }
  update();
}

void LogicPlot::StoreChannelSettings(LogicMemFileInfo& info, int count) const {
  for (int i = 0; i < count && i < static_cast<int>(rows_.size()); ++i) {
    const LogicChannelRow& row = rows_[static_cast<std::size_t>(i)];
    info.AddChannel(static_cast<std::uint16_t>(row.number), row.name.toStdString(), row.visible, row.kept);
  }
}

Status LogicPlot::SavePicture(const std::filesystem::path& path) const { return WritePicture(Render(), path); }

void LogicPlot::resizeEvent(QResizeEvent* /*event*/) {
  CloseEditor();
  Layout();
}

}  // namespace korvane::logic

#include "panes/voltage_pane.h"

#include <QPainter>
#include <algorithm>

#include "panes/controls/texture.h"

namespace korvane {
namespace {

constexpr int kRmsWidth = 130;
constexpr int kLabelWidth = 100;
constexpr int kNarrowestLayout = 250;
constexpr int kLabelFontHeight = 32;
constexpr QSize kPreferredSize(440, 110);
constexpr double kMillivoltsPerVolt = 1000;

constexpr CPlotDib::Colors kLabelColors{{100, 100, 100}, {40, 40, 40}, {30, 30, 30}};
constexpr CPlotDib::Colors kValueColors{{100, 100, 100}, {30, 30, 30}, {30, 30, 30}};

/// A font whose lines are `height` pixels high.
QFont FigureFont(int height) {
  QFont font("Times New Roman");
  font.setStyleHint(QFont::Serif);
  font.setWeight(QFont::Thin);
  font.setPixelSize(std::max(height, 1));
  font.setPixelSize(std::max(height * height / std::max(QFontMetrics(font).height(), 1), 1));
  return font;
}

/// The same, made smaller if `text` would not fit into `width`.
QFont FittedFigureFont(int height, const QString& text, int width) {
  const int needed = QFontMetrics(FigureFont(height)).horizontalAdvance(text + ' ');
  return FigureFont(needed > width ? height * width / needed : height);
}

}  // namespace

class CVoltageInfoBar::Display : public QWidget {
 public:
  explicit Display(CVoltageInfoBar& pane) : pane_(pane) { setMinimumHeight(2 * kLabelFontHeight); }

  QSize sizeHint() const override { return kPreferredSize; }

 protected:
  void showEvent(QShowEvent*) override { pane_.shown_ = true; }
  void hideEvent(QHideEvent*) override { pane_.shown_ = false; }

  void resizeEvent(QResizeEvent*) override {
    if (width() < kNarrowestLayout) return;
    const int cell_height = (height() + 1) / 2;
    rms_.CreateTexture({kRmsWidth, height()}, CPlotDib::Kind::kLinear, kLabelColors);
    label_.CreateTexture({kLabelWidth, cell_height}, CPlotDib::Kind::kLinear, kLabelColors);
    value_.CreateTexture({width() - kRmsWidth - kLabelWidth, cell_height}, CPlotDib::Kind::kSShaped, kValueColors);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const auto paint_cell = [&painter](const CPlotDib& ground, QPoint corner, const QString& text) {
      if (ground.Draw(painter, corner)) painter.drawText(QRect(corner, ground.Image().size()), Qt::AlignCenter, text);
    };
    const int middle = rms_.Image().height() / 2;

    painter.setFont(FigureFont(kLabelFontHeight));
    painter.setPen(Qt::yellow);
    paint_cell(rms_, {0, 0}, CVoltageInfoBar::tr("RMS"));
    paint_cell(label_, {kRmsWidth, 0}, "CH1");
    paint_cell(label_, {kRmsWidth, middle}, "CH2");

    painter.setPen(Qt::red);
    for (const int row : {0, 1}) {
      const QString reading = pane_.ReadingText(row + 1);
      painter.setFont(FittedFigureFont(middle * 2 / 3, reading, value_.Image().width()));
      paint_cell(value_, {kRmsWidth + kLabelWidth, row * middle}, reading);
    }
  }

 private:
  CVoltageInfoBar& pane_;
  CPlotDib rms_;
  CPlotDib label_;
  CPlotDib value_;
};

CVoltageInfoBar::CVoltageInfoBar(const QString& title, QWidget* parent) : QDockWidget(title, parent) {
  setWidget(new Display(*this));
}

void CVoltageInfoBar::SetReading(int channel, double volts, bool overload) {
  const std::scoped_lock lock(mutex_);
  readings_.at(static_cast<std::size_t>(channel - 1)) = {volts, overload};
  if (shown_) repaint_.Request();
}

QString CVoltageInfoBar::ReadingText(int channel) const {
  const std::scoped_lock lock(mutex_);
  const Reading& reading = readings_.at(static_cast<std::size_t>(channel - 1));
  if (reading.overload) return "****";
  if (reading.volts >= 1) return QString("%1 V").arg(reading.volts, 0, 'f', 2);
  return QString("%1 mV").arg(reading.volts * kMillivoltsPerVolt, 0, 'f', 0);
}

}  // namespace korvane

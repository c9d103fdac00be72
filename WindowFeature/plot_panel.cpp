#include "WindowFeature/plot_panel.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>

#include "panes/qt_text.h"
#include "platform/assertion.h"

namespace korvane::window {
namespace {

// In pixels.
constexpr int kOutlineWidth = 2;
constexpr int kLeastAreaWidth = 200;
constexpr int kLeastHeight = 200;

}  // namespace

PlotPanel::PlotPanel(PlotClrMng& colors, const QString& x_label, AxisRange x_range, PlotUnitType unit,
                     AxisRange value_range)
    : unit_(unit),
      value_range_(value_range),
      plot_(new ProfessionalWindowPlot(colors, TimeAxisType::kNumber, x_label)) {
  KORVANE_CHECK(plot_->LoadCursorIcons({":/window/pointers/open_hand.svg", ":/window/pointers/closed_hand.svg"}));
  plot_->SetWaveMng(&store_);
  plot_->SetTimeAxisRange(x_range, RangeFit::kSnapDown);
  setWidget(plot_);
  setWidgetResizable(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(kOutlineWidth);
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  setMinimumSize(kLeastAreaWidth, kLeastHeight);

  connect(qApp, &QApplication::focusChanged, this, qOverload<>(&QWidget::update));
  // The curves lie in the middle, between the axes.
  QScrollBar* bar = horizontalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, bar, [this, bar] {
    const PixelRect& area = plot_->area().rect;
    bar->setValue(area.left + (area.width() - viewport()->width()) / 2);
  });
}

PlotPanel::~PlotPanel() { plot_->SetWaveMng(nullptr); }

void PlotPanel::AddCurve(const std::string& name, const QColor& color, std::span<const double> values, double x_span) {
  store_.AddTrack(name, values.size(), WaveTrackInfo(SampleFormat::kDouble, 0, 0), 0, x_span);
  store_.WriteTrack(name, values);
  plot_->SetTimeAxisRange({0, x_span});
  plot_->AddTrace(color, unit_, name, ToQString(name));
  plot_->FitAxisToRange(name, value_range_);
  MakeRoomForAxes();
}

void PlotPanel::RemoveCurve(const std::string& name) {
  plot_->RemoveTrace(name);
  store_.RemoveTrack(name);
  MakeRoomForAxes();
}

void PlotPanel::MakeRoomForAxes() {
  const int axes_width = WidthBesideArea(PlotFonts::kSmallestHeight, static_cast<int>(plot_->axes().size()));
  plot_->setMinimumWidth(axes_width + kLeastAreaWidth);
}

bool PlotPanel::event(QEvent* event) {
  // The paint events that come here are those of the frame; the viewport gets its own.
  if (event->type() != QEvent::Paint) return QScrollArea::event(event);
  const bool focused = isAncestorOf(window()->focusWidget());
  QPainter(this).fillRect(rect(), palette().brush(focused ? QPalette::Highlight : QPalette::Window));
  return true;
}

}  // namespace korvane::window

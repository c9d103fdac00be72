#include "plot/tabbed_plot_mng.h"

#include <QHelpEvent>
#include <QStyle>
#include <QTabBar>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

namespace korvane {

CMFCTabCtrlEx::CMFCTabCtrlEx(QWidget* parent) : QTabWidget(parent) {
  setTabsClosable(true);
  connect(this, &QTabWidget::currentChanged, this, &CMFCTabCtrlEx::ShowCloseButtons);
}

void CMFCTabCtrlEx::tabInserted(int index) {
  QTabWidget::tabInserted(index);
  ShowCloseButtons();
}

void CMFCTabCtrlEx::tabRemoved(int index) {
  QTabWidget::tabRemoved(index);
  ShowCloseButtons();
}

void CMFCTabCtrlEx::ShowCloseButtons() {
  const auto side = static_cast<QTabBar::ButtonPosition>(style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition));
  for (int index = 0; index < count(); ++index) {
    if (QWidget* button = tabBar()->tabButton(index, side)) button->setVisible(index == currentIndex());
  }
}

TabbedPlotMng::TabbedPlotMng(Options options, Hooks hooks, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), hooks_(std::move(hooks)), tabs_(new CMFCTabCtrlEx) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins({});
  layout->addWidget(tabs_);
  tabs_->tabBar()->installEventFilter(this);
  connect(tabs_, &QTabWidget::tabCloseRequested, this, &TabbedPlotMng::OnCloseRequested);
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { emit ActivePlotChanged(ActivePlot()); });

  SetName(tabs_->addTab(hooks_.create(options_.placeholder), {}), options_.placeholder);
}

QWidget* TabbedPlotMng::AddPlot(const QString& name) {
  if (options_.reuse_placeholder && tabs_->count() == 1 && NameAt(0) == options_.placeholder) {
    QWidget* plot = tabs_->widget(0);
    SetName(0, name);
    hooks_.rename(*plot, name);
    return plot;
  }
  QWidget* plot = hooks_.create(name);
  const int index = tabs_->addTab(plot, {});
  SetName(index, name);
  tabs_->setCurrentIndex(index);
  return plot;
}

void TabbedPlotMng::OnCloseRequested(int index) {
  if (!closing_blocked_) ClosePlot(tabs_->widget(index));
}

void TabbedPlotMng::ClosePlot(QWidget* plot) {
  const int index = tabs_->indexOf(plot);
  if (index < 0) return;
  const QString name = NameAt(index);
  const bool last = tabs_->count() == 1;
  if (last && name == options_.placeholder) return;
  if (hooks_.release) hooks_.release(*plot, name);
  if (last) {
    SetName(index, options_.placeholder);
    hooks_.rename(*plot, options_.placeholder);
    return;
  }
  tabs_->removeTab(index);
  plot->deleteLater();
}

void TabbedPlotMng::SetName(int index, const QString& name) {
  tabs_->tabBar()->setTabData(index, name);
  // The name of a file's plot is its path.
  tabs_->setTabText(index, name.section('/', -1));
  tabs_->setTabToolTip(index, name == options_.placeholder ? name : QString());
}

QString TabbedPlotMng::NameAt(int index) const { return tabs_->tabBar()->tabData(index).toString(); }

QString TabbedPlotMng::NameOf(const QWidget* plot) const {
  const int index = tabs_->indexOf(const_cast<QWidget*>(plot));
  return index < 0 ? QString() : NameAt(index);
}

QWidget* TabbedPlotMng::FindPlot(const QString& name) const {
  for (int index = 0; index < tabs_->count(); ++index) {
    if (NameAt(index) == name) return tabs_->widget(index);
  }
  return nullptr;
}

std::vector<QWidget*> TabbedPlotMng::Plots() const {
  std::vector<QWidget*> plots;
  plots.reserve(static_cast<std::size_t>(tabs_->count()));
  for (int index = 0; index < tabs_->count(); ++index) plots.push_back(tabs_->widget(index));
  return plots;
}

void TabbedPlotMng::Activate(QWidget* plot) {
  if (tabs_->indexOf(plot) >= 0) tabs_->setCurrentWidget(plot);
}

bool TabbedPlotMng::eventFilter(QObject* watched, QEvent* event) {
  if (watched != tabs_->tabBar() || event->type() != QEvent::ToolTip) return QWidget::eventFilter(watched, event);
  // Asked anew at each hover: a recording's size grows.
  const auto* help = static_cast<QHelpEvent*>(event);
  const int index = tabs_->tabBar()->tabAt(help->pos());
  if (index >= 0 && NameAt(index) != options_.placeholder && hooks_.describe) {
    if (const QString text = hooks_.describe(NameAt(index)); !text.isEmpty()) tabs_->setTabToolTip(index, text);
  }
  const QString tip = index >= 0 ? tabs_->tabToolTip(index) : QString();
  if (tip.isEmpty()) {
    QToolTip::hideText();
  } else {
    // As rich text, so that no name is taken for markup; a tip wraps such text at a width of its own, and would break
    // a path at its slashes, unless the paragraph keeps its lines.
    const QString lines = "<p style='white-space:pre'>" + QString(tip).remove('\r').toHtmlEscaped() + "</p>";
    QToolTip::showText(help->globalPos(), lines, tabs_->tabBar(), tabs_->tabBar()->tabRect(index));
  }
  return true;
}

}  // namespace korvane

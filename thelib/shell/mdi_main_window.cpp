#include "shell/mdi_main_window.h"

#include <fmt/format.h>

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <cmath>

#include "panes/qt_text.h"
#include "shell/application.h"
#include "shell/view_area.h"

namespace korvane {
namespace {

// Each entry is "state x y width height kind". Frames keep the active view last, tabs their order and the active one's
// place in the list.
constexpr char kViewsKey[] = "Views";
constexpr char kActiveViewKey[] = "ActiveView";
constexpr int kFieldsBeforeKind = 5;
constexpr std::size_t kMostRestoredViews = 64;

bool IsUsablePlace(const QRectF& place) {
  constexpr double kLargest = 4;
  return std::isfinite(place.x() + place.y()) && place.isValid() && place.width() < kLargest &&
         place.height() < kLargest && place.intersects({0, 0, 1, 1});
}

}  // namespace

MdiMainWindow::MdiMainWindow(Application& application, ViewLayout layout)
    : MainWindow(application), layout_(layout), area_(new ViewArea) {
  if (layout_ == ViewLayout::kTabs) area_->ShowTabs();
  setCentralWidget(area_);
  // Queued: the area announces a frame from inside Qt's show, focus and activation handling, which goes on to use
  // the windows and widgets of that moment, while the views' listeners hide, replace and delete widgets.
  connect(area_, &QMdiArea::subWindowActivated, this, &MdiMainWindow::FollowActiveFrame, Qt::QueuedConnection);
  connect(area_, &QMdiArea::subWindowActivated, this, [this](const QMdiSubWindow* frame) {
    if (frame != nullptr && frame->widget() != nullptr && QApplication::mouseButtons() != Qt::NoButton) {
      emit ViewActivatedByPress(frame->widget());
    }
  });

  const auto with_views = [this] {
    return CommandState{.enabled = active_view_ != nullptr && layout_ == ViewLayout::kFrames};
  };
  AddCommand(
      {command::kCascade, tr("&Cascade"), "cascade", tr("Arrange the windows so that they overlap")},
      [this] { area_->Cascade(); }, with_views);
  AddCommand(
      {command::kTileHorizontally, tr("&Horizontal Tile"), "tile_horizontally",
       tr("Arrange the windows above each other")},
      [this] { Tile(Qt::Horizontal); }, with_views);
  AddCommand(
      {command::kTileVertically, tr("&Vertical Tile"), "tile_vertically", tr("Arrange the windows side by side")},
      [this] { Tile(Qt::Vertical); }, with_views);
  AddCommand(
      {command::kArrangeIcons, tr("&Arrange Icons"), "arrange_icons", tr("Line up the minimised windows")},
      [this] { area_->ArrangeIcons(); }, with_views);
}

MdiMainWindow::~MdiMainWindow() {
  blockSignals(true);  // the derived window, which may be listening, is gone
  DeleteViews();
  blockSignals(false);
}

void MdiMainWindow::RegisterViewKind(const QString& kind, std::function<QWidget*()> create) {
  kinds_[kind] = std::move(create);
}

ViewFrame* MdiMainWindow::OpenFrame(const QString& kind) {
  const auto found = kinds_.find(kind);
  if (found == kinds_.end()) return nullptr;
  QWidget* view = found->second();
  auto* frame = new ViewFrame(kind);
  frame->setWindowIcon(view->windowIcon());
  frame->setWidget(view);
  connect(frame, &ViewFrame::Closing, this, [this, frame] {
    frame->hide();
    FollowActiveFrame();
  });
  connect(frame, &ViewFrame::windowStateChanged, this, &MdiMainWindow::UpdateTitle, Qt::QueuedConnection);
  area_->Add(frame);
  SetActiveView(view);
  return frame;
}

QWidget* MdiMainWindow::OpenView(const QString& kind) {
  const ViewFrame* frame = OpenFrame(kind);
  return frame != nullptr ? frame->widget() : nullptr;
}

void MdiMainWindow::ActivateView(QWidget* view) {
  auto* frame = static_cast<ViewFrame*>(view->parentWidget());
  if (frame->isMinimized()) frame->showNormal();
  area_->setActiveSubWindow(frame);
  SetActiveView(view);
}

std::vector<QWidget*> MdiMainWindow::AllViews() const {
  std::vector<QWidget*> views;
  for (const ViewFrame* frame : area_->Frames()) views.push_back(frame->widget());
  return views;
}

void MdiMainWindow::Tile(Qt::Orientation orientation) { area_->Tile(orientation); }

void MdiMainWindow::PlaceView(QWidget* view, const QRectF& place) {
  static_cast<ViewFrame*>(view->parentWidget())->SetPlace(place);
}

void MdiMainWindow::FollowActiveFrame() {
  // The area has no active frame while the program is in the background, and that is no change for us.
  const std::vector<QWidget*> views = AllViews();
  const QMdiSubWindow* frame = area_->activeSubWindow();
  if (frame != nullptr && !frame->isHidden()) {
    SetActiveView(frame->widget());
  } else if (std::ranges::count(views, active_view_.data()) == 0) {
    SetActiveView(views.empty() ? nullptr : views.back());
  }
}

void MdiMainWindow::SetActiveView(QWidget* view) {
  if (view == active_view_) return;
  active_view_ = view;
  UpdateTitle();
  ShowMenusOfActiveView();
  emit ActiveViewChanged(view);
  UpdateActions();
}

void MdiMainWindow::UpdateTitle() {
  // A maximised frame adds its name to the title by itself, but not on a tab.
  const bool named = active_view_ && (layout_ == ViewLayout::kTabs || !active_view_->parentWidget()->isMaximized());
  SetDocumentTitle(named ? active_view_->windowTitle() : QString());
}

void MdiMainWindow::ShowMenuOnlyFor(QMenu* menu, const QStringList& kinds) {
  view_menus_.emplace_back(menu, kinds);
  ShowMenusOfActiveView();
}

void MdiMainWindow::ShowMenusOfActiveView() {
  const QString kind = active_view_ ? static_cast<const ViewFrame*>(active_view_->parentWidget())->Kind() : QString();
  for (const auto& [menu, kinds] : view_menus_) {
    if (menu) menu->menuAction()->setVisible(!kind.isEmpty() && kinds.contains(kind));
  }
}

void MdiMainWindow::DeleteViews() {
  disconnect(area_, nullptr, this, nullptr);
  if (active_view_) {
    active_view_ = nullptr;
    emit ActiveViewChanged(nullptr);
  }
  qDeleteAll(area_->subWindowList());
}

void MdiMainWindow::FillWindowMenu(QMenu* menu) {
  using namespace command;
  Fill(menu, {kCascade, kTileHorizontally, kTileVertically, kArrangeIcons, kSeparator});
  auto* entries = new QActionGroup(menu);
  connect(menu, &QMenu::aboutToShow, this, [this, menu, entries] {
    qDeleteAll(entries->actions());
    for (QWidget* view : AllViews()) {
      QAction* entry =
          entries->addAction(QString("&%1 %2").arg(entries->actions().size() + 1).arg(view->windowTitle()));
      entry->setCheckable(true);
      entry->setChecked(view == active_view_);
      connect(entry, &QAction::triggered, view, [this, view] { ActivateView(view); });
      menu->addAction(entry);
    }
  });
}

void MdiMainWindow::SaveViews() {
  QList<ViewFrame*> frames = area_->Frames();
  if (layout_ == ViewLayout::kTabs) {
    const auto active = std::ranges::find(frames, active_view_.data(), &ViewFrame::widget);
    GetApplication().GetSettings().SetInt(kActiveViewKey, active - frames.begin());
  } else {
    std::ranges::stable_partition(frames, [this](const ViewFrame* frame) { return frame->widget() != active_view_; });
  }
  std::vector<std::string> entries;
  for (const ViewFrame* frame : frames) {
    const QRectF place = frame->Place();
    const char* state = frame->isMinimized() ? "minimised" : frame->isMaximized() ? "maximised" : "normal";
    entries.push_back(fmt::format("{} {} {} {} {} {}", state, place.x(), place.y(), place.width(), place.height(),
                                  frame->Kind().toStdString()));
  }
  GetApplication().GetSettings().SetList(kViewsKey, entries);
}

bool MdiMainWindow::RestoreViews() {
  std::vector<std::string> entries = GetApplication().GetSettings().GetList(kViewsKey);
  entries.resize(std::min(entries.size(), kMostRestoredViews));
  for (const std::string& entry : entries) {
    const QStringList fields = ToQString(entry).split(' ');
    ViewFrame* frame = OpenFrame(fields.mid(kFieldsBeforeKind).join(' '));
    if (frame == nullptr) continue;
    const QRectF place(fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble(), fields[4].toDouble());
    if (IsUsablePlace(place)) frame->SetPlace(place);
    if (fields[0] == "minimised") frame->showMinimized();
    if (fields[0] == "maximised") frame->showMaximized();
  }
  const QList<ViewFrame*> frames = area_->Frames();
  if (layout_ == ViewLayout::kTabs && !frames.isEmpty()) {
    const int active = GetApplication().GetSettings().GetInt(kActiveViewKey, 0, 0, static_cast<int>(frames.size()) - 1);
    ActivateView(frames[active]->widget());
  }
  return active_view_ != nullptr;
}

}  // namespace korvane

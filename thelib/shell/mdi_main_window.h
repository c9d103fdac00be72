#pragma once

#include <QPointer>
#include <map>

#include "shell/main_window.h"

namespace korvane {

class ViewArea;
class ViewFrame;

/// A main window with several views, each in a frame of its own or on a tab of its own. A view's window title and
/// icon are its frame's or its tab's.
class MdiMainWindow : public MainWindow {
  Q_OBJECT

 public:
  enum class ViewLayout {
    kFrames,
    /// Tabs that the user cannot close, and no arrangements.
    kTabs,
  };

  explicit MdiMainWindow(Application& application, ViewLayout layout = ViewLayout::kFrames);
  ~MdiMainWindow() override;

  /// Opens a view of a registered kind and makes it the active one. Closing its frame deletes it.
  QWidget* OpenView(const QString& kind);
  /// It stays the active view while the focus is in a pane or in another program.
  QWidget* ActiveView() const override { return active_view_; }
  void ActivateView(QWidget* view);
  /// The open views of type `T`, in the order of their opening.
  template <typename T = QWidget>
  std::vector<T*> Views() const {
    std::vector<T*> views;
    for (QWidget* view : AllViews()) {
      if (T* wanted = dynamic_cast<T*>(view)) views.push_back(wanted);
    }
    return views;
  }
  /// Up to three views stand side by side (`Qt::Vertical`) or above each other; more form a grid.
  void Tile(Qt::Orientation orientation);
  /// Gives a view this part of the area, of which (0, 0, 1, 1) is the whole.
  static void PlaceView(QWidget* view, const QRectF& place);

 signals:
  /// Null when the last view has closed. A view that closes is still whole when its successor is announced.
  void ActiveViewChanged(QWidget* view);
  /// A press of a mouse button is bringing this view's frame to the front, and the press has not yet reached the
  /// widget under the pointer. Comes before ActiveViewChanged.
  void ViewActivatedByPress(QWidget* view);

 protected:
  /// `kind` names these views in the saved layout.
  void RegisterViewKind(const QString& kind, std::function<QWidget*()> create);
  /// Adds the four arrangements to a menu, and below them the open views.
  void FillWindowMenu(QMenu* menu);
  /// The menu bar shows `menu` only while a view of one of `kinds` is the active one.
  void ShowMenuOnlyFor(QMenu* menu, const QStringList& kinds);

  /// For a program whose views survive a restart, to be called from its `SaveLayout` and `RestoreLayout`: which
  /// views are open, in which order, where, and which is the active one. Restoring returns whether a view was opened.
  void SaveViews();
  bool RestoreViews();
  /// For the destructor of a window whose members the views use. Announces that no view is active.
  void DeleteViews();

 private:
  std::vector<QWidget*> AllViews() const;
  ViewFrame* OpenFrame(const QString& kind);
  void FollowActiveFrame();
  void SetActiveView(QWidget* view);
  void UpdateTitle();
  void ShowMenusOfActiveView();

  ViewLayout layout_;
  ViewArea* area_;
  std::map<QString, std::function<QWidget*()>> kinds_;
  std::vector<std::pair<QPointer<QMenu>, QStringList>> view_menus_;
  QPointer<QWidget> active_view_;
};

}  // namespace korvane

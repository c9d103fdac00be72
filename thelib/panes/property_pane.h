#pragma once

#include <QDockWidget>
#include <memory>
#include <vector>

#include "panes/property_set.h"

class QVBoxLayout;

namespace korvane {

class CFilePropertyToolBar;

/// A dockable pane that shows one property set, below an optional selector and an optional toolbar.
class CAbsPropertyCtrl : public QDockWidget {
  Q_OBJECT

 public:
  explicit CAbsPropertyCtrl(const QString& title, QWidget* parent = nullptr);
  ~CAbsPropertyCtrl() override;

  /// Null while the pane is empty.
  CAbstProperty* CurrentSet() const { return set_.get(); }
  /// Replaces the current set without asking it; null empties the pane, which keeps its width. The old set's handlers
  /// may call this.
  void ShowSet(std::unique_ptr<CAbstProperty> set);

  /// Puts `selector` at the top of the pane, which takes it over.
  void SetSelector(QWidget* selector);
  /// The toolbar appears when it is first asked for.
  CFilePropertyToolBar& ToolBar();

 private:
  void DeleteRetiredSets();

  QVBoxLayout* bars_;
  QVBoxLayout* body_;
  CFilePropertyToolBar* tool_bar_ = nullptr;
  std::unique_ptr<CAbstProperty> set_;
  std::vector<std::unique_ptr<CAbstProperty>> retired_;  // replaced while busy
};

}  // namespace korvane

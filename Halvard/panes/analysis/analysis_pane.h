#pragma once

#include <memory>

#include "panes/property_pane.h"

namespace korvane::halvard {

class CMainFrame;
class CSbqBasicView;
class CSbqFengxiAbstProperty;

/// The "Wave Process" pane: shows the analysis settings of the frame's active view, and opens new views.
class CSbqFengxiPropertyCtrl : public CAbsPropertyCtrl {
  Q_OBJECT

 public:
  explicit CSbqFengxiPropertyCtrl(CMainFrame& frame);

 private:
  void AddNewViewButton();
  /// Null empties the pane.
  void OnViewActivated(QWidget* active);
  std::unique_ptr<CSbqFengxiAbstProperty> CreateSet(CSbqBasicView& view);

  CMainFrame& frame_;
};

}  // namespace korvane::halvard

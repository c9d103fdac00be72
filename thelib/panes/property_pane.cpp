#include "panes/property_pane.h"

#include <QTimer>
#include <QVBoxLayout>

#include "panes/controls/toolbar_parts.h"

namespace korvane {
namespace {

constexpr int kRetryDeletionMs = 100;

}  // namespace

CAbsPropertyCtrl::CAbsPropertyCtrl(const QString& title, QWidget* parent)
    : QDockWidget(title, parent), bars_(new QVBoxLayout), body_(new QVBoxLayout) {
  setWidget(new QWidget);
  auto* layout = new QVBoxLayout(widget());
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(1);
  layout->addLayout(bars_);
  layout->addLayout(body_, 1);
  body_->addStretch(0);  // keeps the bars at the top of an empty pane
}

CAbsPropertyCtrl::~CAbsPropertyCtrl() {
  if (set_) set_->Destroy();
}

void CAbsPropertyCtrl::ShowSet(std::unique_ptr<CAbstProperty> set) {
  // Emptied, as when its board goes, the pane keeps the width that the set gave it, or the window's middle would jump
  // wider and back.
  if (set) {
    widget()->setMinimumWidth(0);
  } else if (set_ && widget()->isVisible()) {
    widget()->setMinimumWidth(widget()->width());
  }
  if (set_) {
    set_->Destroy();
    // Only hidden: a dialog that one of its handlers has open is its child, and must go on working.
    set_->Widget().hide();
    body_->removeWidget(&set_->Widget());
    retired_.push_back(std::move(set_));
    DeleteRetiredSets();
  }
  set_ = std::move(set);
  if (!set_) return;
  body_->insertWidget(0, &set_->Widget(), 1);
  set_->Widget().show();
}

void CAbsPropertyCtrl::DeleteRetiredSets() {
  std::erase_if(retired_, [](const auto& set) { return !set->IsBusy(); });
  if (!retired_.empty()) QTimer::singleShot(kRetryDeletionMs, this, &CAbsPropertyCtrl::DeleteRetiredSets);
}

void CAbsPropertyCtrl::SetSelector(QWidget* selector) { bars_->insertWidget(0, selector); }

CFilePropertyToolBar& CAbsPropertyCtrl::ToolBar() {
  if (!tool_bar_) {
    tool_bar_ = new CFilePropertyToolBar;
    bars_->addWidget(tool_bar_);
  }
  return *tool_bar_;
}

}  // namespace korvane

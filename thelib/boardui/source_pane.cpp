#include "boardui/source_pane.h"

#include <QAction>

namespace korvane {
namespace {

// Often enough that a pause from the keyboard or from the board shows at once.
constexpr int kButtonWatchMs = 100;

}  // namespace

SourcePane::SourcePane(const QString& title, UsbBrasko& devices, Options options, QWidget* parent)
    : CAbsPropertyCtrl(title, parent), options_(std::move(options)) {
  selector_ = new BoardSelector(
      devices,
      {.is_suitable = options_.is_suitable,
       .open = [this](const QString& entry) { return Open(entry); },
       .fixed_entries = options_.fixed_entries,
       .placeholder = options_.placeholder,
       .may_leave = [this] { return !CurrentSet() || CurrentSet()->CanClose(); },
       .may_take_over =
           [this] { return !CurrentSet() || (options_.may_take_over && options_.may_take_over(*CurrentSet())); }});
  SetSelector(selector_);
  connect(&button_watch_, &QTimer::timeout, this, &SourcePane::UpdateButtons);
}

void SourcePane::WatchButton(QAction* button, std::function<void()> clicked, std::function<CommandState()> state) {
  buttons_.emplace_back(button, std::move(state));
  connect(button, &QAction::triggered, this, [this, clicked = std::move(clicked)] {
    clicked();
    UpdateButtons();
  });
}

void SourcePane::UpdateButtons() {
  for (const auto& [button, state] : buttons_) {
    if (!CurrentSet()) {
      // A board that went while it recorded or swept takes what it ran with it: nothing shows as on.
      button->setEnabled(false);
      if (button->isCheckable()) button->setChecked(false);
      continue;
    }
    const CommandState now = state();
    button->setEnabled(now.enabled);
    if (now.checked) button->setChecked(*now.checked);
  }
}

/// After a failure the pane is empty until the selector, in the same step, falls back to another entry.
bool SourcePane::Open(const QString& entry) {
  button_watch_.stop();
  ShowSet(nullptr);  // first, because a board's set points at the source that is about to go
  if (entry.isEmpty()) {
    if (options_.release) options_.release();
    UpdateButtons();
    return true;
  }
  std::unique_ptr<CAbstProperty> set = options_.make_set(entry);
  if (!set) return false;
  const bool watched = options_.watch_buttons && options_.watch_buttons(*set);
  ShowSet(std::move(set));
  if (watched) button_watch_.start(kButtonWatchMs);
  UpdateButtons();
  return true;
}

}  // namespace korvane

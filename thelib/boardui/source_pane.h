#pragma once

#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "boardui/board_selector.h"
#include "panes/property_pane.h"
#include "shell/commands.h"

class QAction;

namespace korvane {

/// A pane of the settings of the source that the user picks in the list at its top: the boards that suit the program,
/// after the sources that are no boards. Each entry that is opened gets a property set of its own, and the buttons of
/// the toolbar below the list show the state of the set in use. Boards that come and go are followed as
/// `BoardSelector` says. For the UI thread.
class SourcePane : public CAbsPropertyCtrl {
  Q_OBJECT

 public:
  struct Options {
    /// Which boards the program can use.
    std::function<bool(const BasicDev&)> is_suitable;
    /// Opens a fixed entry or a board, by its display name, and makes its set. Null when it could not be opened. The
    /// set before is gone by then.
    std::function<std::unique_ptr<CAbstProperty>(const QString& entry)> make_set;
    /// Lets go of the source in use when the pane is left without an entry, as when the last board is unplugged.
    /// Unset: nothing.
    std::function<void()> release;
    /// Sources that are no boards; they lead the list.
    QStringList fixed_entries;
    BoardSelector::Placeholder placeholder = BoardSelector::Placeholder::kWithoutSuitableBoard;
    /// Whether a board that becomes ready may replace the set in use. Unset: only when none is in use.
    std::function<bool(const CAbstProperty&)> may_take_over;
    /// Whether the buttons must be watched while this set is in use, because its source changes their state by itself,
    /// as a board that pauses itself does. Unset: never.
    std::function<bool(const CAbstProperty&)> watch_buttons;
  };

  SourcePane(const QString& title, UsbBrasko& devices, Options options, QWidget* parent = nullptr);

  /// Opens the first fixed entry, or without those the first suitable board. For the end of the program's constructor,
  /// once its buttons are in place.
  void OpenFirstEntry() { selector_->OpenFirstEntry(); }
  BoardSelector& Selector() const { return *selector_; }

  /// Runs `clicked` for each click of a button of the toolbar, and keeps the button up to date with `state`: after each
  /// change of set and each click, and while the set in use is watched. `state` is asked only while there is a set;
  /// without one the button is disabled, and not checked.
  void WatchButton(QAction* button, std::function<void()> clicked, std::function<CommandState()> state);
  void UpdateButtons();

 private:
  bool Open(const QString& entry);

  Options options_;
  BoardSelector* selector_;
  std::vector<std::pair<QAction*, std::function<CommandState()>>> buttons_;
  QTimer button_watch_;
};

}  // namespace korvane

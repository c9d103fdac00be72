#pragma once

#include <QKeySequence>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

/// Names a command within its program. It is also the object name of the command's action.
using CommandId = std::string_view;

/// How a command appears in menus and toolbars.
struct CommandInfo {
  CommandId id;
  QString text;
  QString icon;
  /// For the status bar.
  QString prompt;
  QKeySequence shortcut;
  /// The tooltip, where it is not the text.
  QString tip;
};

struct CommandState {
  bool enabled = true;
  /// Set for commands that show a tick.
  std::optional<bool> checked;
};

/// Something that carries out commands: a main window, or a view in it. A command goes to the active view first, then
/// to the main window, and is disabled while neither handles it.
class CommandTarget {
 public:
  struct Handler {
    std::function<void()> run;
    /// Asked whenever the UI is idle, so it must be quick. Without it the command is enabled and has no tick.
    std::function<CommandState()> state;
  };

  CommandTarget() { ++revision_; }
  CommandTarget(const CommandTarget&) = delete;
  CommandTarget& operator=(const CommandTarget&) = delete;
  virtual ~CommandTarget() { ++revision_; }

  /// Replaces an earlier handler of the command.
  void Handle(CommandId id, std::function<void()> run, std::function<CommandState()> state = {}) {
    handlers_.insert_or_assign(std::string(id), Handler{std::move(run), std::move(state)});
    ++revision_;
  }
  const Handler* FindHandler(CommandId id) const {
    const auto found = handlers_.find(id);
    return found != handlers_.end() ? &found->second : nullptr;
  }

  /// Changes whenever a target is made or destroyed or given a handler, so that a handler found before may be kept
  /// while it stays the same. For the user interface thread, which alone makes targets.
  static std::uint64_t Revision() { return revision_; }

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
  inline static std::uint64_t revision_ = 0;
};

/// The commands that the main-window bases declare and handle themselves.
namespace command {

inline constexpr CommandId kSeparator;
inline constexpr CommandId kExit = "exit";
inline constexpr CommandId kStatusBar = "status_bar";
inline constexpr CommandId kAbout = "about";
inline constexpr CommandId kUserGuide = "user_guide";
inline constexpr CommandId kUpdate = "update";
inline constexpr CommandId kOption = "option";
// MdiMainWindow only.
inline constexpr CommandId kCascade = "cascade";
inline constexpr CommandId kTileHorizontally = "tile_horizontally";
inline constexpr CommandId kTileVertically = "tile_vertically";
inline constexpr CommandId kArrangeIcons = "arrange_icons";

}  // namespace command
}  // namespace korvane

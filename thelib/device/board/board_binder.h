#pragma once

#include <functional>
#include <string>

#include "device/board/device_manager.h"

namespace korvane {

/// Binds an instrument to one board at a time without asking the user: the first board with the instrument's part
/// that is ready, or each newer one in turn. Boards without the part are ignored, and only the loss of the bound board
/// unbinds it. For the thread that `post` runs its tasks on, usually the UI thread; so are all the callbacks.
class BoardBinder {
 public:
  /// Runs a task later on the owner's thread, unless the owner is gone by then. It is called from another thread.
  using Post = std::function<void(std::function<void()>)>;

  enum class Choice {
    kFirst,   ///< Keeps its board while newer ones come.
    kNewest,  ///< Moves to every board that becomes ready.
  };

  struct Options {
    BoardPart part = BoardPart::kScope;
    Choice choice = Choice::kFirst;
    /// The display name of the board that the instrument uses now, empty for none. The instrument may also let go of
    /// its board by itself.
    std::function<std::string()> bound;
    /// Makes the instrument use the named board; false when it cannot.
    std::function<bool(const std::string& display_name)> bind;
    /// Lets go of the board in use.
    std::function<void()> unbind;
    /// After the instrument has moved to a board or to none, but not for the board that it takes on construction.
    /// Optional.
    std::function<void()> on_changed;
  };

  /// Binds at once a board that is ready already: the first, or with `kNewest` the newest.
  BoardBinder(UsbBrasko& devices, const Post& post, Options options);
  BoardBinder(const BoardBinder&) = delete;
  BoardBinder& operator=(const BoardBinder&) = delete;

 private:
  void OnNotice(DeviceEvent event, const std::string& display_name);
  bool HasPart(const std::string& display_name) const;
  bool Bind(const std::string& display_name);
  void Changed() const;

  UsbBrasko& devices_;
  const Options options_;
  Subscription notices_;
};

}  // namespace korvane

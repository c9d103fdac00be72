#pragma once

#include <QLabel>
#include <functional>
#include <string>

#include "platform/subscription.h"

namespace korvane {

class UsbBrasko;
struct BasicDev;
enum class DeviceEvent : unsigned;

/// The status bar's word on a board: the one that the program's source uses, and while it uses none, the board of the
/// last notice: connected, held by another program, or not connected.
class BoardStatus : public QLabel {
  Q_OBJECT

 public:
  struct Options {
    /// Only a board that is `usable` for this program counts as connected. It is asked on the device manager's thread.
    std::function<bool(const BasicDev&)> usable;
    /// The display name of the board that the source uses, empty for none. Asked on the UI thread. Unset: none.
    std::function<std::string()> board_in_use;
  };

  BoardStatus(UsbBrasko& devices, Options options);

  /// For the UI thread, after the source has changed to another board or to none.
  void BoardInUseChanged();

 private:
  void OnNotice(DeviceEvent event, const QString& name, const QString& text);
  std::string BoardInUse() const;

  Options options_;
  Subscription notices_;
};

}  // namespace korvane

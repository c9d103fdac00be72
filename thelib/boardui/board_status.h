#pragma once

#include <QLabel>
#include <functional>

#include "platform/subscription.h"

namespace korvane {

class UsbBrasko;
struct BasicDev;

/// The status bar's word on the board of the last notice: connected, held by another program, or not connected.
class BoardStatus : public QLabel {
  Q_OBJECT

 public:
  /// Only a board that is `usable` for this program counts as connected. It is asked on the device manager's thread.
  BoardStatus(UsbBrasko& devices, std::function<bool(const BasicDev&)> usable);

 private:
  Subscription notices_;
};

}  // namespace korvane

#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "device/board/board_info.h"
#include "device/board/board_options.h"
#include "device/board/transport/board_link.h"
#include "platform/buses.h"
#include "platform/subscription.h"

namespace korvane {

struct FoundBoard {
  devinfo identity;
  LinkOpener open_link;
};

/// Tells the boards from everything else on the buses.
class UsbDevDetect {
 public:
  /// Runs on a thread of a bus, and should only queue the news.
  using Watcher = std::function<void(const FoundBoard& board, bool arrived)>;

  UsbDevDetect(Buses buses, BoardOptions options) : buses_(std::move(buses)), options_(std::move(options)) {}

  bool IsIgnoredId(std::string_view hardware_id) const;

  /// The boards that are plugged in and not ignored, ordered by product.
  std::vector<FoundBoard> EnumerateDevices() const;

  /// Reports later arrivals and removals of such boards, until `Unregister` or destruction.
  void RegisterDevNotify(const Watcher& watcher);
  void Unregister() { watches_.clear(); }

 private:
  std::optional<FoundBoard> Recognise(const UsbDeviceInfo& device) const;
  std::optional<FoundBoard> Recognise(const SerialPortInfo& port) const;
  std::optional<std::string_view> HardwareIdOf(InterfaceType type, std::uint16_t vendor, std::uint16_t product) const;

  const Buses buses_;
  const BoardOptions options_;
  std::vector<Subscription> watches_;
};

}  // namespace korvane

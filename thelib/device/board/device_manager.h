#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "device/board/board.h"
#include "device/board/board_options.h"
#include "device/board/discovery.h"
#include "device/board/worker_alarm.h"
#include "platform/buses.h"
#include "platform/subscription.h"
#include "platform/worker.h"

namespace korvane {

enum class DeviceEvent : unsigned {
  kReady = 1,       ///< Identified, and closed again until a source starts.
  kRemoved = 2,     ///< Unplugged, unidentifiable or no longer answering. Still listed during the notice.
  kOpenFailed = 4,  ///< Probably held by another program. Its model is unknown yet, so its name is only "(index)".
};

inline constexpr unsigned kReadyAndRemovedEvents = 3;
inline constexpr unsigned kAllDeviceEvents = 7;

/// The device manager of a process: finds the boards, follows their coming and going, and tells its subscribers.
/// Any thread may call it.
class UsbBrasko {
 public:
  /// Runs on the manager's thread, one notice at a time. It may ask the manager, and must not wait for another thread.
  using NoticeCallback = std::function<void(DeviceEvent event, const std::string& display_name)>;

  explicit UsbBrasko(Buses buses, BoardOptions options = {});
  /// Waits briefly for the stops that destroyed sources have left in their boards' queues.
  ~UsbBrasko();

  /// Subscribes to the events whose bits are in `event_mask`.
  Subscription AddNotice(unsigned event_mask, NoticeCallback callback);

  /// Opens the boards that are plugged in, and from now on those that arrive. Subscribe first.
  void OpenPresentDevices();

  /// Every listed board, ready or not, in the order of arrival.
  std::vector<std::shared_ptr<BasicUsbDev>> GetDevices() const;
  std::vector<std::string> GetReadyDeviceNames() const;
  /// Null when no such board is listed.
  std::shared_ptr<BasicUsbDev> FindDeviceByName(std::string_view display_name) const;
  std::shared_ptr<BasicUsbDev> FindDevice(const devinfo& identity) const;

  /// For the serial-port capture source and its port list.
  const Buses& buses() const { return buses_; }

 private:
  void OnDeviceChange(const FoundBoard& found, bool arrived);
  void OpenDevice(const FoundBoard& found);
  void OnDeviceEvent(const std::shared_ptr<BasicUsbDev>& board, BasicUsbDev::Event event);
  void RemoveDevice(const std::shared_ptr<BasicUsbDev>& board);
  void ScheduleRetry();
  void OnRetryTimer();

  const Buses buses_;
  const BoardOptions options_;
  CallbackList<DeviceEvent, const std::string&> subscribers_;

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<BasicUsbDev>> boards_;  // Changed on the manager's thread only.

  // The manager's thread only.
  std::vector<std::shared_ptr<BasicUsbDev>> unopened_;
  bool watching_ = false;
  UsbDevDetect detector_;

  Worker worker_{"device notices"};
  WorkerAlarm retry_alarm_{worker_};
};

}  // namespace korvane

#include "platform/serial/udev_serial_bus.h"

#include <libudev.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <thread>

#include "platform/descriptor.h"

namespace korvane {
namespace {

constexpr char kSubsystem[] = "tty";

template <typename T>
using Owned = std::unique_ptr<T, T* (*)(T*)>;

std::string_view Text(const char* text) { return text != nullptr ? text : ""; }

std::uint16_t HexAttribute(udev_device* device, const char* name) {
  const std::string_view text = Text(udev_device_get_sysattr_value(device, name));
  std::uint16_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return value;
}

std::optional<SerialPortInfo> PortOf(udev_device* device) {
  const auto number = ComNumberOf(Text(udev_device_get_sysname(device)));
  const std::string_view node = Text(udev_device_get_devnode(device));
  // The kernel makes ttyS nodes for UARTs that are not there, and gives them type 0.
  if (!number || node.empty() || Text(udev_device_get_sysattr_value(device, "type")) == "0") return std::nullopt;

  SerialPortInfo port{.number = *number, .path = node};
  if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device")) {
    port.vendor = HexAttribute(usb, "idVendor");
    port.product = HexAttribute(usb, "idProduct");
  }
  return port;
}

// The ports by their place in sysfs. A context serves one thread only, so every scan makes its own.
std::map<std::string, SerialPortInfo> Scan() {
  std::map<std::string, SerialPortInfo> ports;
  const Owned<udev> context(udev_new(), udev_unref);
  const Owned<udev_enumerate> list(udev_enumerate_new(context.get()), udev_enumerate_unref);
  if (!list) return ports;
  udev_enumerate_add_match_subsystem(list.get(), kSubsystem);
  udev_enumerate_scan_devices(list.get());
  for (auto* entry = udev_enumerate_get_list_entry(list.get()); entry; entry = udev_list_entry_get_next(entry)) {
    const char* place = udev_list_entry_get_name(entry);
    const Owned<udev_device> device(udev_device_new_from_syspath(context.get(), place), udev_device_unref);
    if (const auto port = device ? PortOf(device.get()) : std::nullopt) ports[place] = *port;
  }
  return ports;
}

class UdevSerialBus final : public SerialBus {
 public:
  explicit UdevSerialBus(std::vector<std::filesystem::path> extra_paths) : extra_paths_(std::move(extra_paths)) {
    if (!monitor_) return;
    udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), kSubsystem, nullptr);
    if (udev_monitor_enable_receiving(monitor_.get()) < 0) return;
    known_ = Scan();
    thread_ = std::jthread([this](const std::stop_token& stop) { Listen(stop); });
  }

  std::vector<SerialPortInfo> Enumerate() override {
    std::vector<SerialPortInfo> ports;
    for (auto& [place, port] : Scan()) ports.push_back(std::move(port));
    int number = kFirstExtraComNumber;
    for (const auto& path : extra_paths_) {
      std::error_code unreadable;
      if (std::filesystem::exists(path, unreadable)) ports.push_back({.number = number, .path = path});
      ++number;
    }
    std::ranges::sort(ports, {}, &SerialPortInfo::number);
    return ports;
  }

  Subscription Watch(Watcher watcher) override { return watchers_.Subscribe(std::move(watcher)); }

 private:
  void Listen(const std::stop_token& stop) {
    const WakeEvent wake;
    const std::stop_callback on_stop(stop, [&] { wake.Set(); });
    while (!stop.stop_requested()) {
      pollfd waits[] = {{udev_monitor_get_fd(monitor_.get()), POLLIN, 0}, {wake.Get(), POLLIN, 0}};
      if (poll(waits, std::size(waits), -1) <= 0 || waits[0].revents == 0) continue;
      const Owned<udev_device> device(udev_monitor_receive_device(monitor_.get()), udev_device_unref);
      if (device) Announce(device.get());
    }
  }

  // The USB ids of a port that has gone can no longer be read, so they are remembered.
  void Announce(udev_device* device) {
    const std::string_view action = Text(udev_device_get_action(device));
    const std::string place(Text(udev_device_get_syspath(device)));
    if (action == "remove") {
      if (const auto gone = known_.extract(place)) watchers_.Notify(gone.mapped(), false);
    } else if (const auto port = action == "add" ? PortOf(device) : std::nullopt) {
      known_[place] = *port;
      watchers_.Notify(*port, true);
    }
  }

  const std::vector<std::filesystem::path> extra_paths_;
  Owned<udev> context_{udev_new(), udev_unref};
  Owned<udev_monitor> monitor_{udev_monitor_new_from_netlink(context_.get(), "udev"), udev_monitor_unref};
  std::map<std::string, SerialPortInfo> known_;
  CallbackList<const SerialPortInfo&, bool> watchers_;
  std::jthread thread_;
};

}  // namespace

std::shared_ptr<SerialBus> CreateUdevSerialBus(std::vector<std::filesystem::path> extra_paths) {
  return std::make_shared<UdevSerialBus>(std::move(extra_paths));
}

}  // namespace korvane

#include "platform/usb/libusb_bus.h"

#include <fmt/format.h>
#include <libusb.h>

#include <algorithm>
#include <array>
#include <thread>

#include "platform/worker.h"

namespace korvane {
namespace {

constexpr int kInterface = 0;
constexpr std::size_t kDeepestPort = 7;

UsbDeviceInfo InfoOf(libusb_device* device) {
  libusb_device_descriptor descriptor{};
  libusb_get_device_descriptor(device, &descriptor);
  std::array<std::uint8_t, kDeepestPort> hops{};
  const int depth = std::max(libusb_get_port_numbers(device, hops.data(), hops.size()), 0);
  return {
      descriptor.idVendor, descriptor.idProduct, {libusb_get_bus_number(device), {hops.data(), hops.data() + depth}}};
}

std::vector<std::uint8_t> BulkEndpointsOf(libusb_device* device) {
  libusb_config_descriptor* config = nullptr;
  if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS) return {};
  std::vector<std::uint8_t> addresses;
  if (config->bNumInterfaces > kInterface && config->interface[kInterface].num_altsetting > 0) {
    const libusb_interface_descriptor& setting = config->interface[kInterface].altsetting[0];
    for (const libusb_endpoint_descriptor& endpoint : std::span(setting.endpoint, setting.bNumEndpoints)) {
      const bool bulk = (endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) == LIBUSB_TRANSFER_TYPE_BULK;
      if (bulk) addresses.push_back(endpoint.bEndpointAddress);
    }
  }
  libusb_free_config_descriptor(config);
  return addresses;
}

UsbOutcome OutcomeOf(libusb_transfer_status status) {
  switch (status) {
    case LIBUSB_TRANSFER_COMPLETED: return UsbOutcome::kCompleted;
    case LIBUSB_TRANSFER_CANCELLED: return UsbOutcome::kCancelled;
    case LIBUSB_TRANSFER_NO_DEVICE: return UsbOutcome::kUnplugged;
    default: return UsbOutcome::kFailed;
  }
}

class Transfer final : public UsbTransfer {
 public:
  Transfer(libusb_device_handle* handle, std::uint8_t endpoint, std::span<std::uint8_t> buffer) {
    int error = LIBUSB_ERROR_NO_MEM;
    if (transfer_ != nullptr && std::in_range<int>(buffer.size())) {
      libusb_fill_bulk_transfer(transfer_, handle, endpoint, buffer.data(), static_cast<int>(buffer.size()), OnEnd,
                                static_cast<UsbTransfer*>(this), 0);
      error = libusb_submit_transfer(transfer_);
    }
    if (error != LIBUSB_SUCCESS)
      Finish({error == LIBUSB_ERROR_NO_DEVICE ? UsbOutcome::kUnplugged : UsbOutcome::kFailed});
  }

  ~Transfer() override {
    CancelAndWait();
    libusb_free_transfer(transfer_);
  }

 private:
  static void LIBUSB_CALL OnEnd(libusb_transfer* transfer) {
    auto* self = static_cast<Transfer*>(static_cast<UsbTransfer*>(transfer->user_data));
    self->Finish({OutcomeOf(transfer->status), static_cast<std::size_t>(transfer->actual_length)});
  }

  void Cancel() override { libusb_cancel_transfer(transfer_); }

  libusb_transfer* transfer_ = libusb_alloc_transfer(0);
};

using Handle = std::unique_ptr<libusb_device_handle, decltype(&libusb_close)>;

class Connection final : public UsbConnection {
 public:
  Connection(std::shared_ptr<UsbBus> bus, Handle claimed) : bus_(std::move(bus)), handle_(std::move(claimed)) {}
  ~Connection() override { libusb_release_interface(handle_.get(), kInterface); }

  std::vector<std::uint8_t> BulkEndpoints() const override { return BulkEndpointsOf(libusb_get_device(handle_.get())); }

  std::unique_ptr<UsbTransfer> SubmitRead(std::uint8_t endpoint, std::span<std::uint8_t> buffer) override {
    return std::make_unique<Transfer>(handle_.get(), endpoint, buffer);
  }

  std::unique_ptr<UsbTransfer> SubmitWrite(std::uint8_t endpoint, std::span<const std::uint8_t> bytes) override {
    // libusb has one buffer type for both directions, and only reads this one.
    return SubmitRead(endpoint, {const_cast<std::uint8_t*>(bytes.data()), bytes.size()});
  }

 private:
  std::shared_ptr<UsbBus> bus_;  // Its thread ends the transfers.
  Handle handle_;
};

class LibusbBus final : public UsbBus, public std::enable_shared_from_this<LibusbBus> {
 public:
  LibusbBus() {
    if (libusb_init(&context_) != LIBUSB_SUCCESS) {
      context_ = nullptr;
      return;
    }
    libusb_hotplug_register_callback(context_, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
                                     0, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                     OnHotplug, this, nullptr);
    event_thread_ = std::jthread([this](const std::stop_token& stop) {
      NameThisThread("usb events");
      const PromptWakeUps prompt;  // a board's transfers end here
      const std::stop_callback wake(stop, [this] { libusb_interrupt_event_handler(context_); });
      while (!stop.stop_requested()) libusb_handle_events(context_);
    });
  }

  ~LibusbBus() override {
    event_thread_ = {};
    if (context_ != nullptr) libusb_exit(context_);
  }

  std::vector<UsbDeviceInfo> Enumerate() override {
    std::vector<UsbDeviceInfo> devices;
    ForEachDevice([&](libusb_device* device) { devices.push_back(InfoOf(device)); });
    std::ranges::sort(devices, {}, &UsbDeviceInfo::port);
    return devices;
  }

  Subscription Watch(Watcher watcher) override { return watchers_.Subscribe(std::move(watcher)); }

  Result<std::unique_ptr<UsbConnection>> Open(const UsbDeviceInfo& info) override {
    libusb_device_handle* opened = nullptr;
    int error = LIBUSB_ERROR_NO_DEVICE;
    ForEachDevice([&](libusb_device* device) {
      if (opened == nullptr && InfoOf(device) == info) error = libusb_open(device, &opened);
    });
    Handle handle(opened, libusb_close);
    if (handle) error = libusb_claim_interface(opened, kInterface);
    if (error != LIBUSB_SUCCESS) {
      return Status::Failure(
          fmt::format("Cannot open the USB device at {}: {}", info.port.Name(), libusb_strerror(error)));
    }
    return std::unique_ptr<UsbConnection>(std::make_unique<Connection>(shared_from_this(), std::move(handle)));
  }

 private:
  static int LIBUSB_CALL OnHotplug(libusb_context*, libusb_device* device, libusb_hotplug_event event, void* self) {
    static_cast<LibusbBus*>(self)->watchers_.Notify(InfoOf(device), event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED);
    return 0;  // Stay registered.
  }

  void ForEachDevice(const std::function<void(libusb_device*)>& visit) {
    libusb_device** list = nullptr;
    const ssize_t count = context_ != nullptr ? libusb_get_device_list(context_, &list) : 0;
    for (ssize_t i = 0; i < count; ++i) visit(list[i]);
    libusb_free_device_list(list, 1);
  }

  libusb_context* context_ = nullptr;
  CallbackList<const UsbDeviceInfo&, bool> watchers_;
  std::jthread event_thread_;
};

}  // namespace

std::shared_ptr<UsbBus> CreateLibusbBus() { return std::make_shared<LibusbBus>(); }

}  // namespace korvane

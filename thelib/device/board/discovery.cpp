#include "device/board/discovery.h"

#include <algorithm>

#include "device/board/transport/serial_link.h"
#include "device/board/transport/usb_link.h"

namespace korvane {
namespace {

struct Product {
  std::uint16_t number;
  InterfaceType type;
  std::string_view hardware_id;
};

constexpr Product kProducts[] = {
    {0x5640, InterfaceType::kSerial, kHardwareId5640},
    {0x5650, InterfaceType::kSerial, kHardwareId5650},
    {0x5660, InterfaceType::kUsb, kHardwareId5660},
    {0x5661, InterfaceType::kUsb, kHardwareId5661},
};

}  // namespace

bool UsbDevDetect::IsIgnoredId(std::string_view hardware_id) const {
  return std::ranges::find(options_.ignored_ids, hardware_id) != options_.ignored_ids.end();
}

std::vector<FoundBoard> UsbDevDetect::EnumerateDevices() const {
  std::vector<FoundBoard> boards;
  const auto add = [&](const auto& devices) {
    for (const auto& device : devices) {
      if (auto board = Recognise(device)) boards.push_back(std::move(*board));
    }
  };
  add(buses_.serial->Enumerate());
  add(buses_.usb->Enumerate());
  std::ranges::stable_sort(boards, {}, [](const FoundBoard& board) { return board.identity.hardware_id; });
  return boards;
}

void UsbDevDetect::RegisterDevNotify(const Watcher& watcher) {
  const auto filter = [this, watcher](const auto& device, bool arrived) {
    if (const auto board = Recognise(device)) watcher(*board, arrived);
  };
  watches_.push_back(buses_.serial->Watch(filter));
  watches_.push_back(buses_.usb->Watch(filter));
}

std::optional<FoundBoard> UsbDevDetect::Recognise(const UsbDeviceInfo& device) const {
  const auto id = HardwareIdOf(InterfaceType::kUsb, device.vendor, device.product);
  if (!id) return std::nullopt;
  return FoundBoard{{device.port.Name(), device.port.BoardIndex(), InterfaceType::kUsb, std::string(*id)},
                    [bus = buses_.usb, device, timing = options_.timing](LinkEvents events) {
                      return WinUsbDev::Open(*bus, device, timing, std::move(events));
                    }};
}

std::optional<FoundBoard> UsbDevDetect::Recognise(const SerialPortInfo& port) const {
  const auto id = HardwareIdOf(InterfaceType::kSerial, port.vendor, port.product);
  if (!id) return std::nullopt;
  return FoundBoard{{port.path.string(), port.number, InterfaceType::kSerial, std::string(*id)},
                    [path = port.path](LinkEvents events) { return ComUsbDev::Open(path, std::move(events)); }};
}

std::optional<std::string_view> UsbDevDetect::HardwareIdOf(InterfaceType type, std::uint16_t vendor,
                                                           std::uint16_t product) const {
  const auto known = std::ranges::find(kProducts, product, &Product::number);
  if (vendor != kBoardVendor || known == std::end(kProducts) || known->type != type) return std::nullopt;
  if (IsIgnoredId(known->hardware_id)) return std::nullopt;
  return known->hardware_id;
}

}  // namespace korvane

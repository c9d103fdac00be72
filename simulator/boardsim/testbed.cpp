#include "simulator/boardsim/testbed.h"

#include <fmt/format.h>
#include <linux/usb/ch9.h>
#include <umockdev.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "simulator/boardsim/usb_node.h"

namespace korvane::simulator {
namespace {

constexpr int kFirstAddress = 2;
constexpr int kLastAddress = 127;
constexpr int kBulkPacketBytes = 512;
constexpr std::chrono::seconds kHandlerTimeLimit{30};

void Check(GError*& error) {
  if (error == nullptr) return;
  const std::string message = error->message;
  g_clear_error(&error);
  throw std::runtime_error(message);
}

// The device, configuration, interface and endpoint descriptors, as sysfs shows them.
Bytes Descriptors(const Board& board) {
  Bytes bytes;
  const auto append = [&bytes](std::initializer_list<int> fields) {
    bytes.push_back(static_cast<std::uint8_t>(fields.size() + 1));
    for (const int field : fields) bytes.push_back(static_cast<std::uint8_t>(field));
  };
  const UsbDeviceInfo info = board.UsbInfo();
  const std::vector<std::uint8_t> endpoints = board.Endpoints();
  const int count = static_cast<int>(endpoints.size());
  const int total = USB_DT_CONFIG_SIZE + USB_DT_INTERFACE_SIZE + count * USB_DT_ENDPOINT_SIZE;
  append({USB_DT_DEVICE, 0x00, 0x02, 0, 0, 0, 64, info.vendor, info.vendor >> 8, info.product, info.product >> 8, 0, 1,
          0, 0, 0, 1});
  append({USB_DT_CONFIG, total, total >> 8, 1, 1, 0, USB_CONFIG_ATT_ONE, 250});
  append({USB_DT_INTERFACE, 0, 0, count, USB_CLASS_VENDOR_SPEC, 0, 0, 0});
  for (const int endpoint : endpoints) {
    append({USB_DT_ENDPOINT, endpoint, USB_ENDPOINT_XFER_BULK, kBulkPacketBytes, kBulkPacketBytes >> 8, 0});
  }
  return bytes;
}

std::string UsbPlace(const Board& board) { return "/devices/usb1/" + board.UsbInfo().port.Name(); }
std::string SerialPlace(const Board& board) { return UsbPlace(board) + "/tty/" + board.SerialDeviceName(); }
std::string NodeName(int address) { return fmt::format("/dev/bus/usb/001/{:03}", address); }

std::string UsbRecord(const Board& board, int address) {
  const UsbDeviceInfo info = board.UsbInfo();
  return fmt::format(
      "P: {0}\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DEVNAME={1}\nE: BUSNUM=001\nE: DEVNUM={2:03}\n"
      "A: busnum=1\\n\nA: devnum={2}\\n\nA: speed=480\\n\nA: bConfigurationValue=1\\n\n"
      "A: idVendor={3:04x}\\n\nA: idProduct={4:04x}\\n\nH: descriptors={5:02X}\n",
      UsbPlace(board), NodeName(address), address, info.vendor, info.product, fmt::join(Descriptors(board), ""));
}

// A device's name is under /dev, so the record names the terminal itself rather than the simulator's name for it. The
// board keeps that name from other terminals once it is pulled, since a program may still open it late.
std::string SerialRecord(const Board& board) {
  return fmt::format("P: {}\nE: SUBSYSTEM=tty\nE: DEVNAME={}\n", SerialPlace(board),
                     std::filesystem::read_symlink(board.SerialInfo().path).string());
}

}  // namespace

/// The entries of the plugged-in boards, and the events that announce them.
class Testbed::Tree {
 public:
  // Without umockdev's catch-all handler, which refuses termios2, other devices such as the pseudo-terminals get their
  // ioctl calls from the kernel.
  Tree() { std::filesystem::remove(AwaitHandler("/_default")); }
  ~Tree() { g_object_unref(testbed_); }

  std::filesystem::path Root() const {
    const std::unique_ptr<gchar, decltype(&g_free)> root(umockdev_testbed_get_root_dir(testbed_), g_free);
    return root.get();
  }

  void Show(const std::shared_ptr<Board>& board) {
    const std::lock_guard lock(mutex_);
    const int address = TakeAddress(*board);
    if (!board->model().IsSerial()) AttachNode(board, NodeName(address));
    AddRecord(UsbRecord(*board, address));
    if (board->model().IsSerial()) AddRecord(SerialRecord(*board));
  }

  void Hide(const Board& board) {
    const std::lock_guard lock(mutex_);
    const auto entry = std::ranges::find(addresses_, &board, [](const auto& pair) { return pair.second; });
    const std::string node = NodeName(entry->first);
    addresses_.erase(entry);
    if (board.model().IsSerial()) {
      RemoveRecord(SerialPlace(board));
    } else {
      umockdev_testbed_detach_ioctl(testbed_, node.c_str(), nullptr);
    }
    RemoveRecord(UsbPlace(board));
    std::filesystem::remove(Root().concat(node));
  }

 private:
  // A handler's socket is made a little later, on the testbed's thread.
  std::filesystem::path AwaitHandler(const std::string& node) const {
    std::filesystem::path socket = Root().concat("/ioctl" + node);
    const auto deadline = std::chrono::steady_clock::now() + kHandlerTimeLimit;
    while (!std::filesystem::is_socket(socket)) {
      if (std::chrono::steady_clock::now() > deadline)
        throw std::runtime_error("umockdev did not make " + socket.string());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return socket;
  }

  // As on a real bus, a replugged device gets a new address.
  int TakeAddress(const Board& board) {
    do {
      last_address_ = last_address_ == kLastAddress ? kFirstAddress : last_address_ + 1;
    } while (!addresses_.emplace(last_address_, &board).second);
    return last_address_;
  }

  void AttachNode(const std::shared_ptr<Board>& board, const std::string& node) {
    UMockdevIoctlBase* handler = CreateUsbNode(board, Root().concat(node));
    GError* error = nullptr;
    umockdev_testbed_attach_ioctl(testbed_, node.c_str(), handler, &error);
    g_object_unref(handler);
    Check(error);
    AwaitHandler(node);
  }

  void AddRecord(const std::string& record) {
    GError* error = nullptr;
    umockdev_testbed_add_from_string(testbed_, record.c_str(), &error);
    Check(error);
  }

  void RemoveRecord(const std::string& place) {
    const std::string path = "/sys" + place;
    umockdev_testbed_uevent(testbed_, path.c_str(), "remove");
    umockdev_testbed_remove_device(testbed_, path.c_str());
  }

  UMockdevTestbed* testbed_ = umockdev_testbed_new();
  std::mutex mutex_;
  std::map<int, const Board*> addresses_;
  int last_address_ = kLastAddress;
};

Testbed::Testbed() : tree_(std::make_unique<Tree>()) {
  if (!umockdev_in_mock_environment()) throw std::runtime_error("The preload library of umockdev is not installed.");
}

Testbed::~Testbed() {
  for (const auto& board : boards_) board->Unplug();
}

Board& Testbed::Add(const BoardModel& model) {
  const auto board = std::make_shared<Board>(model, static_cast<int>(boards_.size()) + 1, Pace::kRealTime);
  board->KeepPulledTerminalNames();
  boards_.push_back(board);
  plug_watches_.push_back(board->WatchPlug([this, board](bool plugged) {
    if (plugged) {
      tree_->Show(board);
    } else {
      tree_->Hide(*board);
    }
  }));
  return *board;
}

std::filesystem::path Testbed::Folder() const { return tree_->Root(); }

}  // namespace korvane::simulator

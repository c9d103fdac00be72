#include "simulator/boardsim/usb_node.h"

#include <fcntl.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <system_error>

#include "platform/descriptor.h"

namespace korvane::simulator {
namespace {

// The kernel's default for all transfers in flight.
constexpr std::size_t kBufferLimit = 16 << 20;
constexpr std::uint32_t kCapabilities = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                                        USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_BULK_SCATTER_GATHER |
                                        USBDEVFS_CAP_REAP_AFTER_DISCONNECT;

// A copy of some of the client's memory, which goes back when an ioctl that refers to it is completed.
using ClientMemory = std::unique_ptr<UMockdevIoctlData, decltype(&g_object_unref)>;

ClientMemory Follow(UMockdevIoctlData* memory, std::size_t pointer_offset, std::size_t bytes) {
  return {umockdev_ioctl_data_resolve(memory, pointer_offset, bytes, nullptr), g_object_unref};
}

int StatusOf(UsbOutcome outcome) {
  switch (outcome) {
    case UsbOutcome::kCompleted: return 0;
    case UsbOutcome::kCancelled: return -ENOENT;
    case UsbOutcome::kUnplugged: return -ESHUTDOWN;
    default: return -EPIPE;
  }
}

struct Request {
  ClientMemory header;
  ClientMemory buffer;

  usbdevfs_urb& Urb() const { return *reinterpret_cast<usbdevfs_urb*>(header->data); }
  std::span<std::uint8_t> Bytes() const { return {buffer->data, static_cast<std::size_t>(buffer->data_len)}; }
};

// All ioctl calls come on the testbed's thread; only the end of a request may come on the board's.
class UsbNode {
 public:
  UsbNode(std::shared_ptr<Board> board, const std::filesystem::path& path) : board_(std::move(board)) {
    // A real node polls as writable while a finished request waits to be reaped. A plain file always would, and libusb
    // would spin; so the node is a pipe of one page, which a single byte makes full.
    std::filesystem::create_directories(path.parent_path());
    if (mkfifo(path.c_str(), S_IRUSR | S_IWUSR) == 0) {
      node_ = Descriptor(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    }
    if (!node_ || fcntl(node_.Get(), F_SETPIPE_SZ, 1) < 0) {
      throw std::system_error(errno, std::generic_category(), "Cannot make " + path.string());
    }
    ShowReadiness();
  }

  // Returns the error number, or 0.
  int Handle(UMockdevIoctlClient* client) {
    UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client);
    const auto request = umockdev_ioctl_client_get_request(client);
    if (request == USBDEVFS_GET_CAPABILITIES) return TellCapabilities(argument);
    if (request == USBDEVFS_CLAIMINTERFACE) return Claim(client);
    if (client != owner_) return request == USBDEVFS_REAPURBNDELAY ? EAGAIN : EINVAL;
    switch (request) {
      case USBDEVFS_RELEASEINTERFACE: return Release();
      case USBDEVFS_SUBMITURB: return Submit(argument);
      case USBDEVFS_DISCARDURB: return Discard(argument);
      case USBDEVFS_REAPURBNDELAY: return Reap(argument);
      default: return ENOTTY;
    }
  }

 private:
  static int TellCapabilities(UMockdevIoctlData* argument) {
    const ClientMemory answer = Follow(argument, 0, sizeof kCapabilities);
    if (!answer) return EFAULT;
    std::memcpy(answer->data, &kCapabilities, sizeof kCapabilities);
    return 0;
  }

  // A program that dies gives its claim up like one that closes the node.
  static void OnOwnerGone(gpointer self, GObject* client) {
    auto* node = static_cast<UsbNode*>(self);
    if (static_cast<void*>(node->owner_) == client) node->Release();
  }

  int Claim(UMockdevIoctlClient* client) {
    if (client == owner_) return 0;
    const auto claim = board_->TryClaim();
    if (!claim) return board_->IsPlugged() ? EBUSY : ENODEV;
    claim_ = *claim;
    owner_ = client;
    g_object_weak_ref(G_OBJECT(client), OnOwnerGone, this);
    return 0;
  }

  int Release() {
    board_->Release(claim_);
    owner_ = nullptr;
    bytes_in_flight_ = 0;
    const std::lock_guard lock(mutex_);
    finished_.clear();
    ShowReadiness();
    return 0;
  }

  int Submit(UMockdevIoctlData* argument) {
    if (!board_->IsPlugged()) return ENODEV;
    Request request{Follow(argument, 0, sizeof(usbdevfs_urb)), {nullptr, g_object_unref}};
    if (!request.header) return EFAULT;
    const std::uint8_t endpoint = request.Urb().endpoint;
    const auto length = static_cast<std::size_t>(request.Urb().buffer_length);
    if (std::ranges::count(board_->Endpoints(), endpoint) == 0) return ENOENT;
    if (length > kBufferLimit - bytes_in_flight_) return ENOMEM;
    request.buffer = Follow(request.header.get(), offsetof(usbdevfs_urb, buffer), length);
    if (!request.buffer) return EFAULT;
    bytes_in_flight_ += length;

    std::unique_lock lock(mutex_);
    const auto entry = pending_.insert(pending_.end(), std::move(request));
    lock.unlock();
    const auto done = [this, entry](UsbResult result) { Finish(entry, result); };
    if (endpoint == kCommandEndpoint) {
      done(board_->Write(claim_, entry->Bytes()));
    } else {
      board_->SubmitRead(claim_, {&*entry, endpoint, entry->Bytes(), done});
    }
    return 0;
  }

  void Finish(std::list<Request>::iterator request, UsbResult result) {
    const std::lock_guard lock(mutex_);
    request->Urb().status = StatusOf(result.outcome);
    request->Urb().actual_length = static_cast<int>(result.bytes);
    finished_.splice(finished_.end(), pending_, request);
    ShowReadiness();
  }

  int Discard(UMockdevIoctlData* argument) {
    gulong address = 0;
    std::memcpy(&address, argument->data, sizeof address);
    std::unique_lock lock(mutex_);
    const auto request = std::ranges::find(pending_, address, [](auto& entry) { return entry.header->client_addr; });
    if (request == pending_.end()) return EINVAL;
    lock.unlock();
    board_->CancelRead(&*request);
    return 0;
  }

  int Reap(UMockdevIoctlData* argument) {
    std::unique_lock lock(mutex_);
    if (finished_.empty()) return EAGAIN;
    const Request request = std::move(finished_.front());
    finished_.pop_front();
    ShowReadiness();
    lock.unlock();

    bytes_in_flight_ -= request.Bytes().size();
    const ClientMemory answer = Follow(argument, 0, sizeof(void*));
    return answer && umockdev_ioctl_data_set_ptr(answer.get(), 0, request.header.get()) ? 0 : EFAULT;
  }

  void ShowReadiness() {
    char plug = 0;
    if (finished_.empty() == node_is_full_) return;
    const ssize_t moved = node_is_full_ ? read(node_.Get(), &plug, 1) : write(node_.Get(), &plug, 1);
    if (moved == 1) node_is_full_ = !node_is_full_;
  }

  const std::shared_ptr<Board> board_;
  Descriptor node_;
  UMockdevIoctlClient* owner_ = nullptr;
  Board::Claim claim_ = 0;
  std::size_t bytes_in_flight_ = 0;

  std::mutex mutex_;  // Taken under the board's lock, so never held while calling the board.
  std::list<Request> pending_;
  std::list<Request> finished_;
  bool node_is_full_ = false;
};

gboolean OnIoctl(UMockdevIoctlBase* /*handler*/, UMockdevIoctlClient* client, gpointer node) {
  const int error = static_cast<UsbNode*>(node)->Handle(client);
  umockdev_ioctl_client_complete(client, error == 0 ? 0 : -1, error);
  return TRUE;
}

}  // namespace

UMockdevIoctlBase* CreateUsbNode(std::shared_ptr<Board> board, const std::filesystem::path& path) {
  // The handler owns the node, and lives on after an unplug for as long as a program has the node open.
  auto node = std::make_unique<UsbNode>(std::move(board), path);
  UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
  g_signal_connect_data(
      handler, "handle-ioctl", G_CALLBACK(OnIoctl), node.release(),
      [](gpointer owned, GClosure*) { delete static_cast<UsbNode*>(owned); }, GConnectFlags());
  return handler;
}

}  // namespace korvane::simulator

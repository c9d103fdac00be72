#include "platform/serial/serial_line.h"

// termios2, which takes any baud rate, cannot be included together with <termios.h>.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/file.h"

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr tcflag_t kSizeFlags[] = {CS5, CS6, CS7, CS8};
constexpr int kFewestDataBits = 5;
constexpr tcflag_t kParityFlags[] = {0, PARENB | PARODD, PARENB, PARENB | CMSPAR | PARODD, PARENB | CMSPAR};

// Four characters of the longest kind.
constexpr int kQuietBits = 4 * 12;

// Closing waits for the driver to send what it holds. That is right for a last command, and not for a backlog.
constexpr int kBacklogBytes = 32;

bool IsValid(const SerialParameters& parameters) {
  return parameters.baud_rate > 0 && parameters.data_bits >= kFewestDataBits &&
         parameters.data_bits < kFewestDataBits + std::ssize(kSizeFlags) &&
         static_cast<std::size_t>(parameters.parity) < std::size(kParityFlags);
}

bool Configure(int port, const SerialParameters& parameters) {
  termios2 modes{};
  if (ioctl(port, TCGETS2, &modes) != 0) return false;
  modes.c_iflag = IGNBRK;
  modes.c_oflag = modes.c_lflag = 0;
  modes.c_cflag = BOTHER | CREAD | CLOCAL | HUPCL | kSizeFlags[parameters.data_bits - kFewestDataBits] |
                  kParityFlags[static_cast<int>(parameters.parity)] |
                  (parameters.stop_bits == StopBits::kOne ? 0 : CSTOPB);
  modes.c_ispeed = modes.c_ospeed = parameters.baud_rate;
  modes.c_cc[VMIN] = 1;  // So that a read of 0 bytes means a hang-up and nothing else.
  modes.c_cc[VTIME] = 0;
  return ioctl(port, TCSETS2, &modes) == 0 && ioctl(port, TCFLSH, TCIFLUSH) == 0;
}

bool WouldBlock() { return errno == EAGAIN || errno == EINTR; }

class Line final : public SerialLine {
 public:
  Line(Descriptor port, SerialReceiver receiver)
      : port_(std::move(port)),
        receiver_(std::move(receiver)),
        batch_(std::max<std::size_t>(receiver_.batch_bytes, 1)),
        thread_([this](const std::stop_token& stop) { Run(stop); }) {}

  ~Line() override {
    thread_.request_stop();
    thread_.join();
    int unsent = 0;
    if (ioctl(port_.Get(), TIOCOUTQ, &unsent) == 0 && unsent > kBacklogBytes) ioctl(port_.Get(), TCFLSH, TCOFLUSH);
    ioctl(port_.Get(), TIOCNXCL);
    flock(port_.Get(), LOCK_UN);
  }

  bool Write(std::span<const std::uint8_t> bytes) override {
    const std::lock_guard lock(mutex_);
    if (lost_) return false;
    unsent_.insert(unsent_.end(), bytes.begin(), bytes.end());
    Send();
    if (!unsent_.empty()) wake_.Set();
    return !lost_;
  }

 private:
  void Run(const std::stop_token& stop) {
    const std::stop_callback on_stop(stop, [this] { wake_.Set(); });
    while (!stop.stop_requested()) {
      if (Step()) continue;
      HandOver();
      if (receiver_.on_lost) receiver_.on_lost();
      return;
    }
  }

  // Waits for the next thing to do and does it. False when the port is lost.
  bool Step() {
    std::unique_lock lock(mutex_);
    Send();
    if (lost_) return false;
    const short events = unsent_.empty() ? POLLIN : POLLIN | POLLOUT;
    lock.unlock();

    pollfd waits[] = {{port_.Get(), events, 0}, {wake_.Get(), POLLIN, 0}};
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(quiet_at_ - Clock::now()).count();
    if (poll(waits, std::size(waits), gathered_ == 0 ? -1 : std::max(static_cast<int>(left), 0)) < 0) return true;
    if (waits[1].revents != 0) wake_.Clear();

    if ((waits[0].revents & ~POLLOUT) == 0) {
      if (Clock::now() >= quiet_at_) HandOver();
    } else if (!Gather()) {
      lock.lock();
      lost_ = true;
    }
    return true;
  }

  bool Gather() {
    const ssize_t count = read(port_.Get(), batch_.data() + gathered_, batch_.size() - gathered_);
    if (count <= 0) return count < 0 && WouldBlock();
    gathered_ += count;
    quiet_at_ = Clock::now() + receiver_.quiet_time;
    if (gathered_ == batch_.size()) HandOver();
    return true;
  }

  void HandOver() {
    if (gathered_ > 0 && receiver_.on_bytes) receiver_.on_bytes(std::span(batch_).first(gathered_));
    gathered_ = 0;
  }

  void Send() {
    if (unsent_.empty()) return;
    const ssize_t count = write(port_.Get(), unsent_.data(), unsent_.size());
    if (count > 0) unsent_.erase(unsent_.begin(), unsent_.begin() + count);
    if (count < 0 && !WouldBlock()) lost_ = true;
  }

  const Descriptor port_;
  const SerialReceiver receiver_;
  const WakeEvent wake_;

  std::vector<std::uint8_t> batch_;
  std::size_t gathered_ = 0;
  Clock::time_point quiet_at_ = Clock::now();

  std::mutex mutex_;
  std::vector<std::uint8_t> unsent_;
  bool lost_ = false;

  std::jthread thread_;
};

}  // namespace

Result<std::unique_ptr<SerialLine>> SerialLine::Open(const std::filesystem::path& path,
                                                     const SerialParameters& parameters, SerialReceiver receiver) {
  if (!IsValid(parameters)) return FileFailure("open", path, "The line settings are not valid");
  Descriptor port(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!port) return FileFailure("open", path, errno);
  // The lock holds against privileged programs that ask for it, the exclusive mode against all others.
  if (flock(port.Get(), LOCK_EX | LOCK_NB) != 0) return FileFailure("open", path, EBUSY);
  if (!Configure(port.Get(), parameters) || ioctl(port.Get(), TIOCEXCL) != 0) return FileFailure("open", path, errno);

  receiver.quiet_time =
      std::max(receiver.quiet_time, std::chrono::milliseconds(kQuietBits * 1000 / parameters.baud_rate));
  return Adopt(std::move(port), std::move(receiver));
}

std::unique_ptr<SerialLine> SerialLine::Adopt(Descriptor port, SerialReceiver receiver) {
  return std::make_unique<Line>(std::move(port), std::move(receiver));
}

}  // namespace korvane

#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace korvane {

/// Set in the address of an endpoint that sends to the host.
inline constexpr std::uint8_t kUsbEndpointIn = 0x80;

enum class UsbOutcome {
  kCompleted,  ///< The buffer is full, or the device ended the transfer with a short packet.
  kTimedOut,
  kCancelled,
  kFailed,  ///< A stalled endpoint, an overflow or a bus error.
  kUnplugged,
};

struct UsbResult {
  UsbOutcome outcome = UsbOutcome::kFailed;
  std::size_t bytes = 0;  ///< Really transferred, whatever the outcome.

  bool Completed() const { return outcome == UsbOutcome::kCompleted; }
};

/// An absent limit waits for ever.
using UsbTimeLimit = std::optional<std::chrono::milliseconds>;

/// A bulk transfer in flight. Destroying it cancels it and waits until its buffer is no longer touched.
class UsbTransfer {
 public:
  virtual ~UsbTransfer() = default;

  /// Waits for the end. When the limit passes or a stop is requested first, the transfer is cancelled: on return it
  /// is always over. Later calls give the same result.
  UsbResult Wait(UsbTimeLimit limit = {}, const std::stop_token& stop = {});

  /// Whether `Wait` would return at once. It may be asked while another thread waits.
  bool IsOver();

 protected:
  /// Asks for an early end. Finish() follows, unless it has come already.
  virtual void Cancel() = 0;

  /// Called once, from any thread. The object may be gone as soon as the result is published.
  void Finish(UsbResult result);

  /// For the destructors of derived classes.
  void CancelAndWait() { Wait(std::chrono::milliseconds::zero()); }

 private:
  std::mutex mutex_;
  std::condition_variable_any finished_;
  std::optional<UsbResult> result_;
};

/// Exclusive use of one device, given up on destruction. Its transfers must be destroyed first.
/// Any number of threads may use it at once, and the transfers of one endpoint end in the order of their submission.
class UsbConnection {
 public:
  virtual ~UsbConnection() = default;

  /// The addresses of the bulk endpoints of interface 0, in descriptor order.
  virtual std::vector<std::uint8_t> BulkEndpoints() const = 0;

  /// Starts a transfer and returns at once, never with null: a refusal is the transfer's result. Keep several reads in
  /// flight to stream without gaps, each a multiple of 512 bytes and less than 16 MiB in all, the system's limit.
  [[nodiscard]] virtual std::unique_ptr<UsbTransfer> SubmitRead(std::uint8_t endpoint,
                                                                std::span<std::uint8_t> buffer) = 0;
  [[nodiscard]] virtual std::unique_ptr<UsbTransfer> SubmitWrite(std::uint8_t endpoint,
                                                                 std::span<const std::uint8_t> bytes) = 0;

  [[nodiscard]] UsbResult Read(std::uint8_t endpoint, std::span<std::uint8_t> buffer, UsbTimeLimit limit = {},
                               const std::stop_token& stop = {}) {
    return SubmitRead(endpoint, buffer)->Wait(limit, stop);
  }

  [[nodiscard]] UsbResult Write(std::uint8_t endpoint, std::span<const std::uint8_t> bytes, UsbTimeLimit limit = {},
                                const std::stop_token& stop = {}) {
    return SubmitWrite(endpoint, bytes)->Wait(limit, stop);
  }
};

}  // namespace korvane

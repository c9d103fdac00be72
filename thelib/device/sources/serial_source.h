#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/serial/serial_bus.h"
#include "platform/serial/serial_line.h"
#include "platform/status.h"
#include "platform/subscription.h"
#include "wave/source_wave.h"

namespace korvane {

struct SerialCaptureSettings {
  int port_number = 1;  ///< The n of "COMn".
  SerialParameters line{};
  int frame_interval_ms = 100;  ///< A pause this long on the line ends a frame.
  std::uint32_t sample_rate = 48'000;
  int capture_length = 5000;   ///< So many bytes end a frame, too.
  int sample_width = 8;        ///< 8, 16 or 32 bits.
  bool is_signed = true;       ///< 32-bit samples must be.
  bool byte_reversed = false;  ///< The most significant byte comes first.
};

/// Turns the bytes from any serial port into one-channel frames, at a millivolt a code.
///
/// It is used from one thread, and calls the sink and the watchers on the port's own.
class CSbqComCapWave : public SourceWave {
 public:
  using BytesWatcher = std::function<void(std::span<const std::uint8_t> bytes, bool is_signed)>;

  CSbqComCapWave(std::shared_ptr<SerialBus> bus, WaveUpdateCallback sink);
  ~CSbqComCapWave() override { ClosePort(); }

  /// The ports that exist, ordered by number.
  std::vector<SerialPortInfo> EnumerateSerialPorts() const { return bus_->Enumerate(); }

  /// Changes take effect when the port is next opened.
  SerialCaptureSettings& settings() { return settings_; }
  const SerialCaptureSettings& settings() const { return settings_; }

  Status OpenPort();
  /// Waits for a frame that the sink is busy with.
  void ClosePort() { line_.reset(); }
  /// False also when the port has vanished.
  bool IsOpen() const { return line_ && !lost_; }

  /// Queues bytes behind those still unsent. False when the port is not open.
  [[nodiscard]] bool Send(std::span<const std::uint8_t> bytes) { return IsOpen() && line_->Write(bytes); }

  /// For a terminal: the bytes as they were received, valid during the call.
  Subscription WatchBytes(BytesWatcher watcher) { return bytes_watchers_.Subscribe(std::move(watcher)); }
  /// Tells when the open port vanishes.
  Subscription WatchLoss(std::function<void()> watcher) { return loss_watchers_.Subscribe(std::move(watcher)); }

 private:
  struct Encoding;

  void OnCommNotify(std::span<const std::uint8_t> bytes, const SerialCaptureSettings& settings,
                    const Encoding& encoding);

  const std::shared_ptr<SerialBus> bus_;
  const WaveUpdateCallback sink_;
  SerialCaptureSettings settings_;
  CallbackList<std::span<const std::uint8_t>, bool> bytes_watchers_;
  CallbackList<> loss_watchers_;
  std::atomic<bool> lost_ = false;

  // The port's thread only, while it is open.
  std::vector<std::uint8_t> received_;  // Between frames: the beginning of a sample.
  std::uint32_t frame_counter_ = 0;

  std::unique_ptr<SerialLine> line_;
};

}  // namespace korvane

#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/descriptor.h"
#include "platform/serial/serial_bus.h"
#include "platform/subscription.h"
#include "platform/usb/usb_bus.h"
#include "simulator/board_model.h"
#include "simulator/board_state.h"
#include "simulator/firmware/surroundings.h"
#include "simulator/pipes.h"

namespace korvane::simulator {

class Firmware;
class PseudoTerminal;

/// A simulated board with its cable: firmware, a clock, and a USB interface or a pseudo-terminal.
/// Every method may be called from any thread. Channels are numbered 1 and 2.
class Board {
 public:
  /// `socket` counts from 1 and decides the USB port or COM number.
  Board(BoardModel model, int socket, Pace pace);
  ~Board();

  const BoardModel& model() const { return model_; }

  /// The name under which a host knows the board, such as "Ombe210(11)".
  std::string DisplayName() const;

  // What a person at the bench can do.

  /// Plugging in is a power-up: all that the host had set is forgotten. Inputs, faults and the logs stay.
  void Plug();
  void Unplug();

  /// Wires a signal to an input. An input that was never wired carries a slightly noisy default (CH1 a 1 kHz sine of
  /// 1 V, CH2 a 500 Hz square of 0.5 V) or, while the generator runs, its output (CH2 through `SetResponse`).
  void SetInput(int channel, const Signal& signal);
  /// Removes what SetInput() wired.
  void ClearInput(int channel);

  /// What lies between the generator and CH2, H(f). At first an RC low-pass with its corner at 10 kHz.
  void SetResponse(const Response& response);

  /// How the recorder and logic parts deliver their streams: at first as the board's `Pace`. A burst period is given
  /// in seconds.
  void SetStreamPace(StreamPace pace, double burst_seconds = 0.25);

  /// What the logic part samples, from its next capture on.
  void SetLogicPattern(const LogicPattern& pattern);
  LogicPattern logic_pattern() const;

  void SetFaults(Faults faults);
  /// Changes some of the faults and leaves the others.
  void ChangeFaults(const std::function<void(Faults&)>& change);

  /// Another program holds the board: it cannot be opened. Call it while the board is closed.
  void SetHeld(bool held);

  /// Sends any bytes as a reply.
  void InjectReply(const Bytes& reply);

  /// Runs `call` on the board's thread, without its locks, each time the board is about to pull its own cable after a
  /// fault: where a busy machine holds that thread up, a person may pull the cable and plug it in again first.
  void BeforeOwnUnplug(std::function<void()> call);

  // What can be seen of it.

  bool IsPlugged() const;
  bool IsOpen() const;
  int Identifications() const;  ///< Exchanges that the host has taken to their end.
  OscilloscopeState Oscilloscope() const;
  GeneratorState Generator() const;
  RecorderState Recorder() const;
  LogicState Logic() const;

  /// The latest few thousand, oldest first. Packets include those of the identification.
  std::vector<Bytes> Packets() const;
  std::vector<Command> Commands() const;
  void ClearLogs();

  /// From now on appends to the file a line for each command, "board channel code value payload...", and "identified"
  /// after each identification. An empty path ends it.
  void LogCommandsTo(const std::filesystem::path& path);

  // For whatever attaches it to a host.

  /// Tells one opening from the next. Once it is released or the board unplugged, its transfers end as unplugged.
  using Claim = std::uint64_t;

  [[nodiscard]] Subscription WatchPlug(std::function<void(bool plugged)> watcher);
  /// From now on no terminal made later, in any process, gets the system's name of a terminal that this board pulled,
  /// until the board is destroyed. For hosts that know a serial board by that name, which they may open late.
  void KeepPulledTerminalNames();
  UsbDeviceInfo UsbInfo() const;
  std::string SerialDeviceName() const;
  SerialPortInfo SerialInfo() const;
  std::vector<std::uint8_t> Endpoints() const;
  std::optional<Claim> TryClaim();
  void Release(Claim claim);
  UsbResult Write(Claim claim, std::span<const std::uint8_t> packet);
  void SubmitRead(Claim claim, Pipes::Read read);
  void CancelRead(const void* key);

 private:
  void Run(const std::stop_token& stop);
  /// With `only_if_due`, only while the board's own unplug is still due.
  void Pull(bool only_if_due);
  double Now() const;
  void Receive(std::span<const std::uint8_t> packet);
  void ReceiveSerial(std::span<const std::uint8_t> bytes);
  void Deliver();
  void LogLine(const std::string& line);

  const BoardModel model_;
  const int socket_;
  const std::chrono::steady_clock::time_point made_ = std::chrono::steady_clock::now();

  std::mutex plug_mutex_;  // Keeps plug changes and their notices in order; taken before mutex_.
  CallbackList<bool> plug_watchers_;

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  bool reschedule_ = false;
  bool unplug_due_ = false;  // Set by a fault, and cleared when the cable comes out, by the board or by hand.
  std::function<void()> before_own_unplug_;
  bool held_ = false;
  Claim last_claim_ = 0;
  std::optional<Claim> claim_;
  Surroundings surroundings_;
  Pipes pipes_;
  std::unique_ptr<Firmware> firmware_;
  bool plugged_ = false;
  std::unique_ptr<PseudoTerminal> terminal_;
  std::filesystem::path terminal_path_;
  bool keeps_pulled_names_ = false;       // under plug_mutex_
  std::vector<Descriptor> pulled_names_;  // under plug_mutex_
  Bytes serial_input_;
  int identifications_ = 0;
  std::deque<Bytes> packets_;
  std::deque<Command> commands_;
  std::unique_ptr<std::ofstream> command_file_;
  std::jthread thread_;
};

}  // namespace korvane::simulator

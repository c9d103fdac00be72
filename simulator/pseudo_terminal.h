#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "platform/descriptor.h"
#include "platform/serial/serial_line.h"

namespace korvane::simulator {

/// The far end of a serial cable: a program opens path() as its port. Destroying it pulls the cable.
///
/// path() is a name of this terminal's own that goes before the cable does. The system gives a freed terminal's
/// number to the next one it makes, perhaps in another process, and a program that opened the old number late
/// would take that one.
class PseudoTerminal {
 public:
  /// What the program writes goes to `on_bytes` as it comes, on a thread of the terminal.
  /// Throws std::system_error when the system has no terminal to give.
  explicit PseudoTerminal(std::function<void(std::span<std::uint8_t>)> on_bytes = {});
  ~PseudoTerminal();

  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::filesystem::path& path() const { return path_; }

  void Send(std::span<const std::uint8_t> bytes);

  /// Whether a SerialLine has the port open.
  bool IsOpen() const;

  /// Takes the port's lock, as another program would, or gives it back.
  void Hold(bool held);

  /// Pulls the cable, but keeps the system's number of the terminal from the next one made for as long as the result
  /// is open: for programs that know the terminal by the system's name for it rather than by path().
  static Descriptor PullKeepingNumber(std::unique_ptr<PseudoTerminal> terminal);

 private:
  std::filesystem::path path_;
  Descriptor port_;  // Kept open, or the line would hang up whenever no program has it.
  std::unique_ptr<SerialLine> line_;
};

}  // namespace korvane::simulator

#pragma once

#include <filesystem>
#include <memory>

#include "device/board/transport/board_link.h"
#include "platform/serial/serial_line.h"

namespace korvane {

/// The link to a board that presents itself as a serial port. Replies and samples share the one line.
class ComUsbDev final : public BoardLink {
 public:
  static Result<std::unique_ptr<BoardLink>> Open(const std::filesystem::path& path, LinkEvents events);

  explicit ComUsbDev(std::unique_ptr<SerialLine> line) : line_(std::move(line)) {}

  bool Write(std::span<const std::uint8_t> packet) override { return line_->Write(packet); }

 private:
  std::unique_ptr<SerialLine> line_;
};

}  // namespace korvane

#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/usb/identify_defaults.h"
#include "platform/usb/usb_bus.h"
#include "simulator/pipes.h"

namespace korvane::simulator {

inline constexpr std::chrono::seconds kPatience{30};

/// What a board answers to command `code` sent to all its channels: 16 after a command 1, 1 after a command 16, 0
/// after any other. A board of the 205 family names the command in its answer, the others do not, and answer in three
/// bytes.
inline Bytes Answer(std::uint8_t board, std::uint8_t code, bool names_command = true) {
  const std::uint8_t status = code == 1 ? 16 : code == 16 ? 1 : 0;
  return names_command ? Bytes{board, 255, code, status} : Bytes{board, 255, status};
}

/// A field of a command's payload, of 1, 2 or 4 bytes.
struct Field {
  std::uint32_t value = 0;
  int bytes = 4;
};

/// The least of a host: it writes the bytes that a test spells out, and reads what comes back.
class WireHost {
 public:
  /// Opens the first device of the bus.
  explicit WireHost(UsbBus& bus) {
    auto opened = bus.Open(bus.Enumerate().at(0));
    if (!opened) throw std::runtime_error(opened.Message());
    connection_ = std::move(*opened);
  }

  UsbConnection& connection() { return *connection_; }

  Bytes Read(std::uint8_t endpoint, std::size_t size) {
    Bytes bytes(size);
    const UsbResult result = connection_->Read(endpoint, bytes, kPatience);
    EXPECT_TRUE(result.Completed());
    bytes.resize(result.bytes);
    return bytes;
  }

  Bytes Reply() {
    Bytes reply;
    for (std::size_t pieces = 0; reply.size() == 64 * pieces; ++pieces) {
      const Bytes piece = Read(kReplyEndpoint, 64);
      reply.insert(reply.end(), piece.begin(), piece.end());
    }
    return reply;
  }

  void Send(const Bytes& packet) { EXPECT_TRUE(connection_->Write(kCommandEndpoint, packet, kPatience).Completed()); }

  Bytes Ask(const Bytes& packet) {
    Send(packet);
    return Reply();
  }

  /// Whether samples wait on the sample pipe. Only in process, where a read that they can fill is over at once.
  bool SamplesWaiting() {
    Bytes bytes(512);
    return connection_->SubmitRead(kSampleEndpoint, bytes)->IsOver();
  }

  /// Returns the information block.
  Bytes Identify() {
    const Bytes pattern(kDefaultIdentifyPattern.begin(), kDefaultIdentifyPattern.end());
    EXPECT_EQ(Ask(pattern), pattern);
    EXPECT_EQ(Ask(Bytes(5, 9)).size(), 5U);
    Bytes block = Ask(Bytes(10, 9));
    Ask({0xAA});
    big_endian_ = !block.empty() && block[0] >= 10;
    return block;
  }

  /// A command in the byte order of the version that the last identification gave: big-endian from 10 on.
  Bytes Command(std::uint8_t board, std::uint8_t channel, std::uint8_t code, std::uint32_t value,
                std::initializer_list<Field> payload = {}) const {
    Bytes packet{board, channel, code};
    Append(packet, {value, 4});
    for (const Field& field : payload) Append(packet, field);
    if (payload.size() == 0) packet.push_back(0);
    return packet;
  }

  static Bytes Packet(std::uint8_t board, std::uint8_t channel, std::uint8_t code, std::uint32_t value,
                      const Bytes& payload = {0}) {
    Bytes packet{board, channel, code};
    for (const int shift : {0, 8, 16, 24}) packet.push_back(static_cast<std::uint8_t>(value >> shift));
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
  }

 private:
  void Append(Bytes& packet, Field field) const {
    for (int i = 0; i < field.bytes; ++i) {
      const int shift = 8 * (big_endian_ ? field.bytes - 1 - i : i);
      packet.push_back(static_cast<std::uint8_t>(field.value >> shift));
    }
  }

  std::unique_ptr<UsbConnection> connection_;
  bool big_endian_ = false;
};

}  // namespace korvane::simulator

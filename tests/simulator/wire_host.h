#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/usb/identify_defaults.h"
#include "platform/usb/usb_bus.h"
#include "simulator/pipes.h"

namespace korvane::simulator {

inline constexpr std::chrono::seconds kPatience{30};

/// The least of a host: it writes the bytes that a test spells out, and reads what comes back.
class WireHost {
 public:
  /// Opens the first device of the bus, which has a protocol version below 10.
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

  /// Returns the information block.
  Bytes Identify() {
    const Bytes pattern(kDefaultIdentifyPattern.begin(), kDefaultIdentifyPattern.end());
    EXPECT_EQ(Ask(pattern), pattern);
    EXPECT_EQ(Ask(Bytes(5, 9)).size(), 5U);
    Bytes block = Ask(Bytes(10, 9));
    Ask({0xAA});
    return block;
  }

  static Bytes Packet(std::uint8_t board, std::uint8_t channel, std::uint8_t code, std::uint32_t value,
                      const Bytes& payload = {0}) {
    Bytes packet{board, channel, code};
    for (const int shift : {0, 8, 16, 24}) packet.push_back(static_cast<std::uint8_t>(value >> shift));
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
  }

 private:
  std::unique_ptr<UsbConnection> connection_;
};

}  // namespace korvane::simulator

#include <gtest/gtest.h>

#include <set>

#include "platform/serial/serial_bus.h"
#include "platform/usb/usb_port.h"

namespace korvane {
namespace {

TEST(BoardIndex, ReadsLikeThePortAndIsNeverShared) {
  EXPECT_EQ((UsbPort{3, {1, 4}}).BoardIndex(), 314);
  EXPECT_EQ((UsbPort{1, {10}}).BoardIndex(), 1910);
  EXPECT_GE((UsbPort{12, {10, 11, 12, 1}}).BoardIndex(), 1'000'000'000);

  std::set<int> seen;
  for (std::uint8_t bus = 1; bus <= 12; ++bus) {
    for (std::uint8_t port = 1; port <= 20; ++port) {
      EXPECT_TRUE(seen.insert(UsbPort{bus, {port}}.BoardIndex()).second);
      for (std::uint8_t hub = 1; hub <= 12; ++hub)
        EXPECT_TRUE(seen.insert(UsbPort{bus, {port, hub}}.BoardIndex()).second);
    }
  }
}

TEST(ComNumber, EachFamilyHasItsHundred) {
  EXPECT_EQ(ComNumberOf("ttyS0"), 1);
  EXPECT_EQ(ComNumberOf("ttyACM99"), 200);
  EXPECT_EQ(ComNumberOf("ttyUSB0"), 201);
  for (const char* name : {"tty1", "ttyS", "ttySAC0", "ttyACM100", "ttyUSB-1", "ttyS1x"}) {
    EXPECT_FALSE(ComNumberOf(name)) << name;
  }
}

}  // namespace
}  // namespace korvane

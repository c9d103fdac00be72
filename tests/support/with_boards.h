#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "device/board/device_manager.h"
#include "platform/settings.h"
#include "simulator/bench.h"
#include "tests/support/wait.h"

namespace korvane::test {

/// Simulated boards, a device manager that sees them, and empty settings.
class WithBoards : public testing::Test {
 protected:
  WithBoards() { devices_.OpenPresentDevices(); }

  /// Returns when the board is identified.
  simulator::Board& Plug(std::string_view model) {
    simulator::Board& board = bench_.Plug(model);
    EXPECT_TRUE(WaitFor([&] {
      return std::ranges::count(devices_.GetReadyDeviceNames(), board.DisplayName()) == 1 && !board.IsOpen();
    }));
    return board;
  }

  MemorySettings settings_;
  simulator::Bench bench_;
  UsbBrasko devices_{bench_.buses(), {.timing = {.pause_scale = 0}}};
};

}  // namespace korvane::test

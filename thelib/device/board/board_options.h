#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "platform/usb/identify_defaults.h"

namespace korvane {

class AlarmClock;

/// The two values of the identification exchange that must equal those in a board's firmware.
struct IdentifyKey {
  std::array<std::uint8_t, 10> pattern = kDefaultIdentifyPattern;
  std::uint8_t substitute = kDefaultSubstituteByte;

  bool operator==(const IdentifyKey&) const = default;
};

/// How long things may take. Only tests change it.
struct BoardTiming {
  using Milliseconds = std::chrono::milliseconds;

  /// Multiplies the pauses that let hardware settle; simulated boards need none.
  double pause_scale = 1;
  Milliseconds open_retry{1000};
  Milliseconds usb20_identify_limit{3000};
  Milliseconds ver5_identify_limit{6000};
  Milliseconds serial_identify_limit{15'000};
  Milliseconds write_limit{2000};
  Milliseconds chunk_limit{2000};
  /// How much later than the board should have taken it a capture's block may come before it counts as lost.
  Milliseconds block_slack{2000};
  /// How long the read of a lost block goes on, so that a block that only comes late is thrown away there and not taken
  /// for the next capture's.
  Milliseconds late_block_wait{500};
  /// A serial packet that is still incomplete after this much silence is given up.
  Milliseconds serial_gap_limit{500};
  /// How long a board that nobody uses any more is given to answer its last packets.
  Milliseconds close_limit{1000};
};

struct BoardOptions {
  IdentifyKey identify{};
  BoardTiming timing{};
  /// Whether a board that cannot be opened stays listed and is tried again.
  bool retry_allowed = true;
  /// Hardware ids of products that are never opened.
  std::vector<std::string> ignored_ids{};
  /// Keeps the time of the limit on a capture's block; the steady clock when null.
  std::shared_ptr<AlarmClock> block_clock{};
};

/// From "Identify_Pattern" (20 hexadecimal digits) and "Identify_Substitute" (a byte other than 1, 2 and 4). What is
/// missing or malformed keeps its default.
IdentifyKey LoadIdentifyKey(const Settings& settings);

}  // namespace korvane

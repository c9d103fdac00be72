#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How sample rates are written in lists of rates.

namespace korvane {

/// "999", "62K" for 62500, "12M" for 12500000. The text loses digits: keep the number beside it.
std::string FormatKiloMega(std::int64_t value);
/// The leading integer, times 1000 after a last 'K' or 1000000 after a last 'M'. It saturates.
int ParseKiloMega(std::string_view text);

}  // namespace korvane

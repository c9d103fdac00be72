#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/status.h"
#include "scope/passfail/mask.h"

namespace korvane {

/// Which verdict counts as a test's "output".
enum class PassFailOutput : std::int32_t { kPass = 1, kFail = 2 };

struct PassFailSettings {
  static constexpr double kMinTolerance = 0.01;
  static constexpr double kMaxTolerance = 4.0;

  int channel = 1;  ///< 1 or 2
  PassFailOutput output = PassFailOutput::kPass;
  bool stop_when_output = false;
  MaskTolerances tolerances;

  bool operator==(const PassFailSettings&) const = default;
};

/// Writes a `.pff` file. It holds the settings only; a mask is always made from the trace on the screen.
Status SavePassFailFile(const std::filesystem::path& path, const PassFailSettings& settings);

/// Reads a `.pff` file and brings its values into range. Fields beyond the end of a short file come from `present`.
Result<PassFailSettings> LoadPassFailFile(const std::filesystem::path& path, const PassFailSettings& present);

}  // namespace korvane

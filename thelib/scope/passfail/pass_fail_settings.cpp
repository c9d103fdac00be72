#include "scope/passfail/pass_fail_settings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

#include "platform/file.h"

namespace korvane {
namespace {

static_assert(std::endian::native == std::endian::little);

struct [[gnu::packed]] PassFailRecord {
  std::int32_t channel;
  PassFailOutput output;
  std::uint8_t stop_when_output;
  std::uint8_t padding[3];
  double vertical;
  double horizontal;
};
static_assert(sizeof(PassFailRecord) == 28);

PassFailRecord ToRecord(const PassFailSettings& settings) {
  return {settings.channel,
          settings.output,
          settings.stop_when_output,
          {},
          settings.tolerances.vertical,
          settings.tolerances.horizontal};
}

double ValidTolerance(double stored, double fallback) {
  if (std::isnan(stored)) return fallback;
  return std::clamp(stored, PassFailSettings::kMinTolerance, PassFailSettings::kMaxTolerance);
}

/// The bytes of the fields that lie wholly within the first `size` bytes.
std::size_t WholeFields(std::size_t size) {
  for (const std::size_t end :
       {sizeof(PassFailRecord), offsetof(PassFailRecord, horizontal), offsetof(PassFailRecord, padding),
        offsetof(PassFailRecord, stop_when_output), offsetof(PassFailRecord, output)}) {
    if (size >= end) return end;
  }
  return 0;
}

}  // namespace

Status SavePassFailFile(const std::filesystem::path& path, const PassFailSettings& settings) {
  const auto bytes = std::bit_cast<std::array<char, sizeof(PassFailRecord)>>(ToRecord(settings));
  return WriteWholeFile(path, {bytes.data(), bytes.size()});
}

Result<PassFailSettings> LoadPassFailFile(const std::filesystem::path& path, const PassFailSettings& present) {
  const auto file = File::OpenRead(path);
  if (!file) return file.GetStatus();
  PassFailRecord record = ToRecord(present);
  const auto read = file->ReadAt(0, std::as_writable_bytes(std::span(&record, 1)).first(WholeFields(file->Size())));
  if (!read) return read.GetStatus();

  return PassFailSettings{
      .channel = record.channel == 1 ? 1 : 2,
      .output = record.output == PassFailOutput::kFail ? PassFailOutput::kFail : PassFailOutput::kPass,
      .stop_when_output = record.stop_when_output != 0,
      .tolerances = {ValidTolerance(record.vertical, present.tolerances.vertical),
                     ValidTolerance(record.horizontal, present.tolerances.horizontal)}};
}

}  // namespace korvane

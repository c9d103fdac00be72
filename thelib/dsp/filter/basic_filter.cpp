#include "dsp/filter/basic_filter.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "dsp/filter/filter_file.h"
#include "dsp/filter/filter_listing.h"
#include "numeric/response.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace korvane {
namespace {

/// About ten times what the longest lists take.
constexpr std::uint64_t kMostFileBytes = 1 << 20;

/// The number that follows `prefix` at the start of `name`.
std::optional<std::uint32_t> NumberAfter(std::string_view prefix, std::string_view name) {
  if (!name.starts_with(prefix)) return std::nullopt;
  std::uint32_t number = 0;
  const std::errc error = std::from_chars(name.data() + prefix.size(), name.data() + name.size(), number).ec;
  return error == std::errc{} ? std::optional(number) : std::nullopt;
}

std::int32_t ToSample(double value) {
  using Limits = std::numeric_limits<std::int32_t>;
  return value >= Limits::min() && value < Limits::max() + 1.0 ? static_cast<std::int32_t>(value) : Limits::min();
}

}  // namespace

std::vector<double> CBasicFilter::GetStepResponse() const { return step_from_impulse(GetImpulseResponse()); }

Status CBasicFilter::ExportCoefficients(const std::filesystem::path& path, const ListingFormat& format) {
  if (Status status = BeginWriting(path); !status) return status;
  FilterListing listing(kind_, language_, format);
  listing.AddTransferFunction();
  listing.AddDesign(DescribeForListing());
  ListCoefficients(listing);
  return listing.Save(path);
}

Status CBasicFilter::ExportZeroPole(const std::filesystem::path& path, const ListingFormat& format) {
  if (Status status = BeginWriting(path); !status) return status;
  const auto zeros = GetZeros();
  if (!zeros) return FileFailure("write", path, "The zeros of the filter could not be found");
  FilterListing listing(kind_, language_, format);
  listing.AddZeroPoleHeading();
  listing.AddDesign(DescribeForListing());
  listing.AddZeros(*zeros);
  if (kind_ == FilterKind::kIir) listing.AddPoles(GetPoles());
  return listing.Save(path);
}

Status CBasicFilter::SaveFile(const std::filesystem::path& path) {
  if (Status status = BeginWriting(path); !status) return status;
  return WriteWholeFile(path, GetBytes());
}

std::string CBasicFilter::GetBytes() const {
  FilterFileWriter file(kind_);
  WriteFields(file);
  return std::string(file.Bytes());
}

Status CBasicFilter::LoadFile(const std::filesystem::path& path) {
  path_ = path;
  const Result<std::string> bytes = ReadWholeFile(path, kMostFileBytes);
  if (!bytes) return bytes.GetStatus();
  return LoadBytes(*bytes) ? Status::Ok() : FileFailure("read", path, "The file is damaged or holds no such filter");
}

bool CBasicFilter::LoadBytes(std::string_view bytes) {
  // The kind byte serves to choose the class, and is not looked at again.
  if (bytes.size() < kFilterSignatureSize || !bytes.starts_with(FilterSignature(kind_).substr(0, kFilterMagicSize))) {
    return false;
  }
  FilterFileReader file(bytes.substr(kFilterSignatureSize));
  return ReadFields(file);
}

std::string CBasicFilter::MakeAutoName(const std::filesystem::path& path) const {
  const std::string prefix = AutoNamePrefix();
  const std::optional<std::string> extension = GetFileExtension(path);
  if (!extension) return prefix + '0';

  std::uint64_t next = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(path.parent_path(), error); !error && entry != end(entry);
       entry.increment(error)) {
    if (std::error_code unknown; entry->is_directory(unknown) || GetFileExtension(entry->path()) != extension) continue;
    if (const auto number = NumberAfter(prefix, entry->path().filename().string())) {
      next = std::max(next, std::uint64_t{*number} + 1);
    }
  }
  return error ? std::string() : prefix + std::to_string(next);
}

void CBasicFilter::FilterInts(std::span<std::int32_t> samples) const {
  std::vector<double> values(samples.begin(), samples.end());
  FilterDoubles(values);
  std::ranges::transform(values, samples.begin(), ToSample);
}

Status CBasicFilter::BeginWriting(const std::filesystem::path& path) {
  path_ = path;
  return IsDesigned() ? Status::Ok() : FileFailure("write", path, "The filter has not been designed");
}

}  // namespace korvane

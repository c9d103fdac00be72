#include "dsp/filter/filter_loader.h"

#include <array>

#include "dsp/filter/filter_file.h"
#include "dsp/filter/freq_fir_filter.h"
#include "dsp/filter/iir_filter.h"
#include "dsp/filter/window_fir_filter.h"
#include "platform/file.h"

namespace korvane {
namespace {

Result<FilterKind> ReadKind(const std::filesystem::path& path) {
  const Result<File> file = File::OpenRead(path);
  if (!file) return file.GetStatus();
  std::array<char, kFilterSignatureSize> bytes{};
  const Result<std::size_t> count = file->ReadAt(0, std::as_writable_bytes(std::span(bytes)));
  if (!count) return count.GetStatus();

  const std::string_view signature(bytes.data(), *count);
  if (signature == FilterSignature(FilterKind::kWindowFir)) return FilterKind::kWindowFir;
  for (const FilterKind kind : {FilterKind::kFreqFir, FilterKind::kIir}) {
    if (signature.starts_with(FilterSignature(kind).substr(0, kFilterMagicSize))) return kind;
  }
  return FileFailure("read", path, "It is not a filter file");
}

std::shared_ptr<CBasicFilter> MakeFilter(FilterKind kind, FilterLanguage language) {
  switch (kind) {
    case FilterKind::kWindowFir: return std::make_shared<CWindowFirFilter>(language);
    case FilterKind::kFreqFir: return std::make_shared<CFreqFirFilter>(language);
    default: return std::make_shared<CIirFilter>(language);
  }
}

}  // namespace

FilterKind DetectFilterFileType(const std::filesystem::path& path) {
  const Result<FilterKind> kind = ReadKind(path);
  return kind ? *kind : FilterKind::kNone;
}

Result<std::shared_ptr<CBasicFilter>> LoadFilter(const std::filesystem::path& path, FilterLanguage language) {
  const Result<FilterKind> kind = ReadKind(path);
  if (!kind) return kind.GetStatus();
  std::shared_ptr<CBasicFilter> filter = MakeFilter(*kind, language);
  if (Status status = filter->LoadFile(path); !status) return status;
  return filter;
}

}  // namespace korvane

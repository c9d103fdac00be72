#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "dsp/filter/basic_filter.h"
#include "numeric/band_type.h"

namespace korvane {

/// A piece of a report or listing in both languages, with {fmt} fields for its values.
struct FilterText {
  std::string_view english;
  std::string_view chinese;

  template <typename... Values>
  std::string Format(FilterLanguage language, const Values&... values) const {
    return fmt::format(fmt::runtime(language == FilterLanguage::kChinese ? chinese : english), values...);
  }
};

/// What differs from band to band in the texts of a filter class. Field 0 is the sample rate, fields 1 to 4 are the
/// edges.
struct BandTexts {
  FilterText listing;
  FilterText report;
};

/// The part of an automatic name that tells the band.
constexpr std::string_view BandTag(BandType band) {
  constexpr std::string_view kTags[] = {"lp_", "hp_", "bp_", "sp_"};
  return kTags[static_cast<std::size_t>(band)];
}

}  // namespace korvane

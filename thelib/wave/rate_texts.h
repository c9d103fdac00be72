#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// How lists write sample rates and sample lengths. The texts lose digits, and "G" stands for 1000 "M": keep the
// number beside its text, and never read a text back.

namespace korvane {

/// With no decimals the quotient is cut: "999", "62K" for 62500, "12M" for 12500000. With three, 62500 reads
/// "62.500K". A rate below 1000 never has decimals.
std::string FormatKiloMega(std::int64_t value, int decimals = 0);

/// A length of a recording or capture, in samples, as the lists offer it.
struct SampleLength {
  std::string_view text;
  std::uint64_t samples;
};

inline constexpr std::uint64_t kSamplesPerM = 1 << 20;
/// Not 1024 "M", as the boards count it.
inline constexpr std::uint64_t kSamplesPerG = 1000 * kSamplesPerM;

inline constexpr std::array<SampleLength, 12> kSampleLengths{{
    {"1M", 1 * kSamplesPerM},
    {"2M", 2 * kSamplesPerM},
    {"5M", 5 * kSamplesPerM},
    {"10M", 10 * kSamplesPerM},
    {"20M", 20 * kSamplesPerM},
    {"50M", 50 * kSamplesPerM},
    {"100M", 100 * kSamplesPerM},
    {"200M", 200 * kSamplesPerM},
    {"500M", 500 * kSamplesPerM},
    {"1G", 1 * kSamplesPerG},
    {"2G", 2 * kSamplesPerG},
    {"4G", 4 * kSamplesPerG},
}};

/// The whole "M"s of a length: "4000M" for "4G", "0M" below one.
std::string FormatSampleLength(std::uint64_t samples);

}  // namespace korvane

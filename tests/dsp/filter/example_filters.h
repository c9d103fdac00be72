#pragma once

#include <gtest/gtest.h>

#include "dsp/filter/freq_fir_filter.h"
#include "dsp/filter/iir_filter.h"
#include "dsp/filter/window_fir_filter.h"

namespace korvane::test {

/// Little-endian fields, put together without the code under test.
template <typename... Fields>
std::string Pack(Fields... fields) {
  std::string bytes;
  (bytes.append(reinterpret_cast<const char*>(&fields), sizeof fields), ...);
  return bytes;
}

inline std::string WindowFirFile(const std::vector<double>& taps) {
  std::string bytes = "FIR\x01" + Pack(2, 15, 2.12, 48000, 100, 200, static_cast<int>(taps.size()));
  for (const double tap : taps) bytes += Pack(tap);
  return bytes;
}

/// Order 2, with the taps 0.25, 0.5 and (not stored) 0.25.
inline std::string FreqFirFile() { return "FIR\x02" + Pack(6, 2.12, 8000, 2, 0.0, 1.0, 1.23456, 0.0, 2, 0.25, 0.5); }

/// A band-stop of order 1: b = 0.25, 0, 0.25 and a = 1, -0.5.
inline std::string IirFile() {
  return "IIR\x01" + Pack(3, char{2}, 1000, 200, 300, 100, 400, 1, 40, 1) + Pack(2, 0.0, 1.0, 0.0, -1.0) +
         Pack(1, 0.5, 0.0) + Pack(0.25);
}

template <typename Filter>
Filter Loaded(const std::string& bytes, FilterLanguage language = FilterLanguage::kEnglish) {
  Filter filter(language);
  EXPECT_TRUE(filter.LoadBytes(bytes));
  return filter;
}

template <typename Filter>
Filter Designed(Filter filter) {
  const Status status = filter.Design();
  EXPECT_TRUE(status) << status.Message();
  return filter;
}

}  // namespace korvane::test

#pragma once

#include <cstdint>
#include <vector>

#include "dsp/filter/fir_filter.h"
#include "numeric/window/window.h"

namespace korvane {

struct FreqFirParameters {
  std::int32_t sample_rate = 1000;
  /// Rising from 0 to 1, which is half the sample rate. One that is given twice marks a jump.
  std::vector<double> frequencies = {0, 0.2, 0.3, 0.4, 0.6, 0.7, 1.0};
  std::vector<double> magnitudes = {0, 1, 1, 0, 1, 1, 0};
  WindowType window = WindowType::kRectangle;
  double window_parameter = kDefaultFirWindowParameter;
  std::int32_t order = 20;  ///< One less than the number of coefficients.

  bool operator==(const FreqFirParameters&) const = default;
};

/// A FIR filter designed by frequency sampling.
class CFreqFirFilter final : public CFirFilter {
 public:
  explicit CFreqFirFilter(FilterLanguage language = FilterLanguage::kEnglish)
      : CFirFilter(FilterKind::kFreqFir, language) {}

  /// Those of the coefficients that the filter holds.
  const FreqFirParameters& Parameters() const { return parameters_; }
  /// Those of the next Design(). A design or a load leaves them equal to Parameters().
  FreqFirParameters& Draft() { return draft_; }

  /// Designs the draft. A failure leaves the previous design in place.
  Status Design();

  std::string GetReport() const override;
  int GetSampleRate() const override { return parameters_.sample_rate; }
  int GetLength() const override { return parameters_.order; }

 private:
  void WriteFields(FilterFileWriter& file) const override;
  bool ReadFields(FilterFileReader& file) override;
  std::string DescribeForListing() const override;
  std::string AutoNamePrefix() const override;

  FreqFirParameters parameters_;
  FreqFirParameters draft_;
};

}  // namespace korvane

#pragma once

#include <cstdint>

#include "dsp/filter/fir_filter.h"
#include "numeric/band_type.h"
#include "numeric/window/window.h"

namespace korvane {

struct WindowFirParameters {
  BandType band = BandType::kLowPass;
  WindowType window = WindowType::kKaiser;
  double window_parameter = kDefaultFirWindowParameter;
  std::int32_t sample_rate = 1000;
  std::int32_t edge1_hz = 200;  ///< The cut-off, or the lower edge of a band.
  std::int32_t edge2_hz = 0;    ///< The upper edge of a band; otherwise 0.
  std::int32_t length = 10;     ///< Up to kMaxFirTaps; odd for high-pass and band-stop.

  bool operator==(const WindowFirParameters&) const = default;
};

/// A FIR filter designed by the window method.
class CWindowFirFilter final : public CFirFilter {
 public:
  explicit CWindowFirFilter(FilterLanguage language = FilterLanguage::kEnglish)
      : CFirFilter(FilterKind::kWindowFir, language) {}

  /// Those of the coefficients that the filter holds.
  const WindowFirParameters& Parameters() const { return parameters_; }
  /// Those of the next Design(). A design or a load leaves them equal to Parameters().
  WindowFirParameters& Draft() { return draft_; }

  /// Sets the band of the draft, with edges and a length that suit it at the draft's sample rate.
  void SetBandType(BandType band);
  /// Designs the draft. A failure leaves the previous design in place.
  Status Design();

  std::string GetReport() const override;
  int GetSampleRate() const override { return parameters_.sample_rate; }
  int GetLength() const override { return parameters_.length; }

 private:
  void WriteFields(FilterFileWriter& file) const override;
  bool ReadFields(FilterFileReader& file) override;
  std::string DescribeForListing() const override;
  std::string AutoNamePrefix() const override;

  WindowFirParameters parameters_;
  WindowFirParameters draft_;
};

}  // namespace korvane

#pragma once

#include <cstdint>

#include "dsp/filter/basic_filter.h"
#include "numeric/band_type.h"
#include "numeric/iir/section_cascade.h"
#include "numeric/iir/zpk.h"

namespace korvane {

/// The values are those of the filter files.
enum class IirMethod : std::uint8_t { kButterworth = 0, kChebyshev1 = 1, kChebyshev2 = 2, kElliptic = 3 };

/// | band      | edge 1     | edge 2     | edge 3     | edge 4     | order of the edges |
/// |-----------|------------|------------|------------|------------|--------------------|
/// | low-pass  | pass       | 0          | stop       | 0          | 1 < 3              |
/// | high-pass | stop       | 0          | pass       | 0          | 1 < 3              |
/// | band-pass | lower pass | upper pass | lower stop | upper stop | 3 < 1 < 2 < 4      |
/// | band-stop | lower stop | upper stop | lower pass | upper pass | 3 < 1 < 2 < 4      |
struct IirParameters {
  BandType band = BandType::kLowPass;
  IirMethod method = IirMethod::kButterworth;
  std::int32_t sample_rate = 1000;
  std::int32_t edge1_hz = 200;
  std::int32_t edge2_hz = 0;
  std::int32_t edge3_hz = 400;
  std::int32_t edge4_hz = 0;
  std::int32_t pass_ripple_db = 3;        ///< Ap
  std::int32_t stop_attenuation_db = 15;  ///< As
  /// Of the prototype: a band-pass or band-stop has twice as many poles.
  std::int32_t order = 0;

  bool operator==(const IirParameters&) const = default;
};

/// An IIR filter, kept as zeros, poles and gain and applied in second-order sections.
class CIirFilter final : public CBasicFilter {
 public:
  explicit CIirFilter(FilterLanguage language = FilterLanguage::kEnglish);

  /// Those of the roots that the filter holds.
  const IirParameters& Parameters() const { return parameters_; }
  /// Those of the next Design(). A design or a load leaves them equal to Parameters().
  IirParameters& Draft() { return draft_; }
  const Zpk& ZerosPolesGain() const { return zpk_; }

  /// Sets the band of the draft, with edges that suit it at the draft's sample rate.
  void SetBandType(BandType band);
  /// Sets the order of the draft to the least that meets its targets, and returns it; negative if there is none.
  int EstimateOrder();
  /// Designs the draft with the order it has. A failure leaves the previous design in place.
  Status Design();

  bool IsDesigned() const override { return !zpk_.poles.empty(); }
  std::vector<double> GetMagnitude(std::size_t points) const override;
  std::vector<double> GetMagnitudeDb(std::size_t points) const override;
  std::vector<double> GetPhase(std::size_t points) const override;
  std::vector<double> GetGroupDelay(std::size_t points) const override;
  std::vector<double> GetImpulseResponse() const override;
  int GetZeroCount() const override { return static_cast<int>(zpk_.zeros.size()); }
  int GetPoleCount() const override { return static_cast<int>(zpk_.poles.size()); }
  std::optional<Roots> GetZeros() const override { return zpk_.zeros; }
  Roots GetPoles() const override { return zpk_.poles; }
  std::string GetReport() const override;
  int GetSampleRate() const override { return parameters_.sample_rate; }
  int GetLength() const override { return parameters_.order; }
  int GetStopAttenuation() const override { return parameters_.stop_attenuation_db; }
  void FilterDoubles(std::span<double> samples) const override { sections_.Filter(samples); }

 private:
  void WriteFields(FilterFileWriter& file) const override;
  bool ReadFields(FilterFileReader& file) override;
  std::string DescribeForListing() const override;
  void ListCoefficients(FilterListing& listing) const override;
  std::string AutoNamePrefix() const override;

  /// False, with nothing changed, if the roots make no real filter.
  bool Adopt(const IirParameters& parameters, const Zpk& zpk);
  std::vector<double> Response(std::size_t points, ResponseMode mode) const;

  IirParameters parameters_;
  IirParameters draft_;
  Zpk zpk_;
  SectionCascade sections_;
};

}  // namespace korvane

#include "dsp/filter/freq_fir_filter.h"

#include <algorithm>

#include "dsp/filter/filter_file.h"
#include "dsp/filter/filter_text.h"
#include "numeric/convol/convol.h"
#include "numeric/fir/fir_design.h"

namespace korvane {
namespace {

constexpr std::size_t kMostPoints = 4096;

constexpr std::string_view kEnglishDescription =
    "Freq Sample Method\nNormal Freq(0-1)\n{}\nMargin of sample points\n{}\nWindow Type:{}\nLength {}\n";
constexpr FilterText kListing = {kEnglishDescription,
                                 "频率采样法\n归一化频率(0-1)\n{}\n频率点幅度\n{}\n窗类型:{}\n长度 {}\n"};
constexpr FilterText kReport = {kEnglishDescription,
                                "频率采样法\n归一化频率(0-1)\n{}\n频率点幅度\n{}\n窗类型:{}\n长度{}\n"};

std::string Describe(const FreqFirParameters& p, FilterLanguage language, const FilterText& form,
                     std::string_view point_format) {
  const auto list = [point_format](const std::vector<double>& points) {
    std::string text;
    for (const double point : points) text += fmt::format(fmt::runtime(point_format), point);
    return text;
  };
  return form.Format(language, list(p.frequencies), list(p.magnitudes), WindowName(p.window), p.order);
}

bool IsInRange(const FreqFirParameters& p) {
  return IsValid(p.window) && std::isfinite(p.window_parameter) && p.sample_rate > 0;
}

/// Fractions of half the sample rate.
bool AreNormalised(const std::vector<double>& frequencies) {
  return std::ranges::all_of(frequencies, [](double frequency) { return frequency >= 0 && frequency <= 1; });
}

}  // namespace

Status CFreqFirFilter::Design() {
  const FreqFirParameters& p = draft_;
  if (p.order < 1 || p.order > kMaxFir2Order) {
    return Status::Failure(fmt::format("The order must be from 1 to {}.", kMaxFir2Order));
  }
  if (p.frequencies.size() != p.magnitudes.size() || p.frequencies.size() > kMostPoints) {
    return Status::Failure(fmt::format("Both lists must be equally long, with at most {} values.", kMostPoints));
  }
  if (!RisesFromZeroToOne(p.frequencies)) return Status::Failure("The frequencies must rise from 0 to 1.");

  auto taps = fir2(p.order, p.frequencies, p.magnitudes, p.window, p.window_parameter);
  if (!taps || !IsInRange(p)) return Status::Failure("These magnitudes and this window give no filter.");
  parameters_ = p;
  SetCoefficients(std::move(*taps));
  return Status::Ok();
}

std::string CFreqFirFilter::GetReport() const { return Describe(parameters_, GetLanguage(), kReport, "{:.4g} "); }

std::string CFreqFirFilter::DescribeForListing() const {
  return Describe(parameters_, GetLanguage(), kListing, "{:.4f}  ");
}

std::string CFreqFirFilter::AutoNamePrefix() const {
  return fmt::format("fir_freq_{}_", WindowName(parameters_.window));
}

// The file leaves out the last coefficient, which by symmetry is the first again.
void CFreqFirFilter::WriteFields(FilterFileWriter& file) const {
  const FreqFirParameters& p = parameters_;
  file.Write(p.window, p.window_parameter, p.sample_rate);
  file.WriteCount(p.frequencies.size());
  file.WriteList(p.frequencies);
  file.WriteList(p.magnitudes);
  file.Write(p.order);
  file.WriteList(std::span(Coefficients()).first(Coefficients().size() - 1));
}

bool CFreqFirFilter::ReadFields(FilterFileReader& file) {
  FreqFirParameters p;
  std::int32_t points = 0;
  std::vector<double> taps;
  if (!file.Read(p.window, p.window_parameter, p.sample_rate, points) || !IsInRange(p) ||
      !file.ReadList(points, kMostPoints, p.frequencies) || !AreNormalised(p.frequencies) ||
      !file.ReadList(points, kMostPoints, p.magnitudes) || !file.Read(p.order) ||
      !file.ReadList(p.order, kMaxFirTaps - 1, taps)) {
    return false;
  }
  taps.push_back(taps.front());
  parameters_ = draft_ = p;
  SetCoefficients(std::move(taps));
  return true;
}

}  // namespace korvane

#include "dsp/filter/window_fir_filter.h"

#include "dsp/filter/edges.h"
#include "dsp/filter/filter_file.h"
#include "dsp/filter/filter_text.h"
#include "numeric/convol/convol.h"
#include "numeric/fir/fir_design.h"

namespace korvane {
namespace {

struct BandDefaults {
  int edge1_tenths;
  int edge2_tenths;
  int length;
};
constexpr BandDefaults kBandDefaults[] = {{2, 0, 10}, {3, 0, 11}, {2, 4, 10}, {2, 4, 11}};

constexpr BandTexts kBandTexts[] = {
    {.listing = {"Lowpass\nSample {0}\nPass {1}\n", "低通\n采样率 {0}\n通带截止频率 {1}\n"},
     .report = {"Lowpass\nSample:{0}\nPass {1}\n", "低通\n采样率:{0}\n通带截止频率 {1}\n"}},
    {.listing = {"Highpass\nSample {0}\nPass {1}\n", "高通\n采样率 {0}\n通带上限频率 {1}\n"},
     .report = {"Highpass\nSample:{0}\nPass {1}\n", "高通\n采样率:{0}\n阻带下限频率 {1}\n"}},
    {.listing = {"Bandpass\nSample {0}\nPass {1}\nPass {2}\n",
                 "带通\n采样率 {0}\n带通下限频率 {1}  带通上限频率 {2}\n"},
     .report = {"Bandpass\nSample:{0}\nPass {1}\nPass {2}\n",
                "带通\n采样率:{0}\n带通下限频率 {1}\n带通上限频率 {2}\n"}},
    {.listing = {"Bandstop\nSample {0}\nStop {1}\nStop {2}\n",
                 "带阻\n采样率 {0}\n阻带下限频率 {1}  阻带上限频率 {2}\n"},
     .report = {"Bandstop\nSample:{0}\nStop {1}\nStop {2}\n",
                "带阻\n采样率:{0}\n阻带下限频率 {1}\n阻带上限频率 {2}\n"}}};
constexpr FilterText kDescription = {"Window Method\n{}Window Type:{}\n{}Length {}\n",
                                     "窗函数法\n{}窗类型:{}\n{}长度 {}\n"};
constexpr FilterText kWindowParameter = {"Window Para:{:g}\n", "窗参数:{:g}\n"};

std::string Describe(const WindowFirParameters& p, FilterLanguage language, FilterText BandTexts::*form) {
  const FilterText& band = kBandTexts[static_cast<std::size_t>(p.band)].*form;
  return kDescription.Format(
      language, band.Format(language, p.sample_rate, p.edge1_hz, p.edge2_hz), WindowName(p.window),
      WindowHasParameter(p.window) ? kWindowParameter.Format(language, p.window_parameter) : "", p.length);
}

bool IsInRange(const WindowFirParameters& p) {
  return IsValid(p.band) && IsValid(p.window) && std::isfinite(p.window_parameter) && p.sample_rate > 0 &&
         IsEdgeInRange(p.edge1_hz, p.sample_rate) && IsEdgeInRange(p.edge2_hz, p.sample_rate);
}

}  // namespace

void CWindowFirFilter::SetBandType(BandType band) {
  draft_.band = band;
  if (!IsValid(band)) return;
  const BandDefaults& defaults = kBandDefaults[static_cast<std::size_t>(band)];
  draft_.edge1_hz = TenthsOf(draft_.sample_rate, defaults.edge1_tenths);
  draft_.edge2_hz = TenthsOf(draft_.sample_rate, defaults.edge2_tenths);
  draft_.length = defaults.length;
}

Status CWindowFirFilter::Design() {
  WindowFirParameters p = draft_;
  if (!HasTwoEdges(p.band)) p.edge2_hz = 0;
  if (p.length < 1 || p.length > static_cast<int>(kMaxFirTaps)) {
    return Status::Failure(fmt::format("The length must be from 1 to {}.", kMaxFirTaps));
  }
  if (IsInverted(p.band) && p.length % 2 == 0) return Status::Failure("A high-pass or band-stop needs an odd length.");
  const BandEdges edges = NormalisedEdges(p.edge1_hz, p.edge2_hz, p.sample_rate);
  if (p.sample_rate <= 0 || !EdgesFit(p.band, edges)) return Status::Failure(kEdgesOutOfOrder);

  auto taps = fir1(static_cast<std::size_t>(p.length), p.band, edges, p.window, p.window_parameter);
  if (!taps || !IsInRange(p)) return Status::Failure("This window gives no filter with this parameter and length.");
  parameters_ = draft_ = p;
  SetCoefficients(std::move(*taps));
  return Status::Ok();
}

std::string CWindowFirFilter::GetReport() const { return Describe(parameters_, GetLanguage(), &BandTexts::report); }

std::string CWindowFirFilter::DescribeForListing() const {
  return Describe(parameters_, GetLanguage(), &BandTexts::listing);
}

std::string CWindowFirFilter::AutoNamePrefix() const {
  return fmt::format("fir_{}{}_", BandTag(parameters_.band), WindowName(parameters_.window));
}

void CWindowFirFilter::WriteFields(FilterFileWriter& file) const {
  const WindowFirParameters& p = parameters_;
  file.Write(p.band, p.window, p.window_parameter, p.sample_rate, p.edge1_hz, p.edge2_hz, p.length);
  file.WriteList(Coefficients());
}

bool CWindowFirFilter::ReadFields(FilterFileReader& file) {
  WindowFirParameters p;
  std::vector<double> taps;
  if (!file.Read(p.band, p.window, p.window_parameter, p.sample_rate, p.edge1_hz, p.edge2_hz, p.length) ||
      !IsInRange(p) || !file.ReadList(p.length, kMaxFirTaps, taps)) {
    return false;
  }
  parameters_ = draft_ = p;
  SetCoefficients(std::move(taps));
  return true;
}

}  // namespace korvane

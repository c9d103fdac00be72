#include "dsp/filter/iir_filter.h"

#include <algorithm>

#include "dsp/filter/edges.h"
#include "dsp/filter/filter_file.h"
#include "dsp/filter/filter_listing.h"
#include "dsp/filter/filter_text.h"
#include "numeric/iir/iir_design.h"
#include "numeric/iir/order.h"

namespace korvane {
namespace {

constexpr std::size_t kResponseSamplesPerZero = 40;

struct Method {
  OrderEstimate (*estimate)(const IirTargets&);
  FilterText name;
  std::string_view tag;
};
constexpr Method kMethods[] = {{buttord, {"Butterworth", "巴特沃斯型"}, "btwh_"},
                               {cheb1ord, {"Chebyshev Type I", "切比雪夫I型"}, "chey_I_"},
                               {cheb2ord, {"Chebyshev Type II", "切比雪夫II型"}, "chey_I_"},
                               {ellipord, {"elliptic", "椭圆型"}, "elip_"}};

constexpr BandTexts MakeBandTexts(std::string_view english, std::string_view listing, std::string_view report) {
  return {.listing = {english, listing}, .report = {english, report}};
}
constexpr BandTexts kBandTexts[] = {
    MakeBandTexts("Lowpass\nSample {0}\nPass {1}\nStop {3}\n",  //
                  "低通\n采样率 {0}\n通带截止频率 {1}\n阻带截止频率 {3}\n",
                  "低通\n采样率:{0}\n通带截止频率:{1}\n阻带截止频率:{3}\n"),
    MakeBandTexts("Highpass\nSample {0}\nStop {1}\nPass {3}\n",
                  "高通\n采样率 {0}\n阻带下限频率 {1}\n通带上限频率 {3}\n",
                  "高通\n采样率:{0}\n阻带下限频率:{1}\n通带上限频率:{3}\n"),
    MakeBandTexts("Bandpass\nSample {0}\nPass {1}\nPass {2}\nStop {3}\nStop {4}\n",
                  "带通\n采样率 {0}\n带通下限频率 {1}\n带通上限频率 {2}\n下阻带截止频率 {3}\n上阻带截止频率 {4}\n",
                  "带通\n采样率:{0}\n带通下限频率:{1}\n带通上限频率:{2}\n下阻带截止频率:{3}\n上阻带截止频率:{4}\n"),
    MakeBandTexts("Bandstop\nSample {0}\nStop {1}\nStop {2}\nPass {3}\nPass {4}\n",
                  "带阻\n采样率 {0}\n阻带下限频率 {1}\n阻带上限频率 {2}\n下通带截止频率 {3}\n上通带截止频率 {4}\n",
                  "带阻\n采样率:{0}\n阻带下限频率:{1}\n阻带上限频率:{2}\n下通带截止频率:{3}\n上通带截止频率:{4}\n")};
constexpr FilterText kDescription = {"{}Ap {}\nAs {}\n{}\nOrder {}\n",
                                     "{}通带最大衰减{}\n阻带最小衰减{}\n{}\n阶数{}\n"};

const Method& MethodOf(const IirParameters& p) { return kMethods[static_cast<std::size_t>(p.method)]; }

std::string Describe(const IirParameters& p, FilterLanguage language, FilterText BandTexts::*form) {
  const FilterText& band = kBandTexts[static_cast<std::size_t>(p.band)].*form;
  return kDescription.Format(language,
                             band.Format(language, p.sample_rate, p.edge1_hz, p.edge2_hz, p.edge3_hz, p.edge4_hz),
                             p.pass_ripple_db, p.stop_attenuation_db, MethodOf(p).name.Format(language), p.order);
}

bool IsInRange(const IirParameters& p) {
  const auto edges = {p.edge1_hz, p.edge2_hz, p.edge3_hz, p.edge4_hz};
  return IsValid(p.band) && p.method <= IirMethod::kElliptic && p.sample_rate > 0 &&
         std::ranges::all_of(edges, [&](std::int32_t edge) { return IsEdgeInRange(edge, p.sample_rate); });
}

bool CanEstimate(const IirParameters& p) {
  const bool ordered = HasTwoEdges(p.band)
                           ? p.edge3_hz < p.edge1_hz && p.edge1_hz < p.edge2_hz && p.edge2_hz < p.edge4_hz
                           : p.edge1_hz < p.edge3_hz;
  return IsInRange(p) && ordered && std::max({p.edge1_hz, p.edge2_hz, p.edge3_hz, p.edge4_hz}) < p.sample_rate / 2;
}

IirTargets TargetsOf(const IirParameters& p) {
  BandEdges pass = NormalisedEdges(p.edge1_hz, p.edge2_hz, p.sample_rate);
  BandEdges stop = NormalisedEdges(p.edge3_hz, p.edge4_hz, p.sample_rate);
  if (IsInverted(p.band)) std::swap(pass, stop);
  return {p.band, pass, stop, static_cast<double>(p.pass_ripple_db), static_cast<double>(p.stop_attenuation_db)};
}

OrderEstimate Estimate(const IirParameters& p) { return MethodOf(p).estimate(TargetsOf(p)); }

std::optional<Zpk> RunDesign(const IirParameters& p, BandEdges natural) {
  switch (p.method) {
    case IirMethod::kButterworth: return butter(p.order, p.band, ButterworthEdges(TargetsOf(p), p.order));
    case IirMethod::kChebyshev1: return cheby1(p.order, p.band, natural, p.pass_ripple_db);
    case IirMethod::kChebyshev2: return cheby2(p.order, p.band, natural, p.stop_attenuation_db);
    default: return ellip(p.order, p.band, natural, p.pass_ripple_db, p.stop_attenuation_db);
  }
}

bool ReadRoots(FilterFileReader& file, Roots& roots) {
  std::int32_t count = 0;
  return file.Read(count) && file.ReadList(count, kMaxIirPoles, roots);
}

/// A design of an order has that many poles and zeros, twice as many for the two-edged bands.
bool OrderFits(const IirParameters& p, const Zpk& zpk) {
  const std::size_t roots = std::max(zpk.zeros.size(), zpk.poles.size());
  return roots == static_cast<std::size_t>(p.order) * (HasTwoEdges(p.band) ? 2 : 1);
}

}  // namespace

CIirFilter::CIirFilter(FilterLanguage language) : CBasicFilter(FilterKind::kIir, language) {
  parameters_.order = EstimateOrder();
}

void CIirFilter::SetBandType(BandType band) {
  draft_.band = band;
  if (!IsValid(band)) return;
  const auto tenths = [&](int one_edge, int two_edges) {
    return TenthsOf(draft_.sample_rate, HasTwoEdges(band) ? two_edges : one_edge);
  };
  draft_.edge1_hz = tenths(2, 2);
  draft_.edge2_hz = tenths(0, 3);
  draft_.edge3_hz = tenths(4, 1);
  draft_.edge4_hz = tenths(0, 4);
}

int CIirFilter::EstimateOrder() {
  draft_.order = CanEstimate(draft_) ? Estimate(draft_).order : kNoOrder;
  return draft_.order;
}

Status CIirFilter::Design() {
  if (!CanEstimate(draft_)) return Status::Failure(kEdgesOutOfOrder);
  const OrderEstimate estimate = Estimate(draft_);
  if (estimate.order < 1) return Status::Failure("No filter of this method has these edges, Ap and As.");
  if (draft_.order < 1) return Status::Failure("The order must be at least 1.");
  const std::optional<Zpk> zpk = RunDesign(draft_, estimate.natural);
  if (!zpk || !Adopt(draft_, *zpk)) {
    return Status::Failure(fmt::format("No sound filter of order {} has these edges, Ap and As.", draft_.order));
  }
  return Status::Ok();
}

std::vector<double> CIirFilter::GetMagnitude(std::size_t points) const {
  return Response(points, ResponseMode::kMagnitude);
}

std::vector<double> CIirFilter::GetMagnitudeDb(std::size_t points) const { return Response(points, ResponseMode::kDb); }

std::vector<double> CIirFilter::GetPhase(std::size_t points) const { return Response(points, ResponseMode::kPhase); }

std::vector<double> CIirFilter::GetGroupDelay(std::size_t points) const {
  return IirGroupDelay(zpk_, IsDesigned() ? points : 0);
}

std::vector<double> CIirFilter::GetImpulseResponse() const {
  std::vector<double> samples(std::min(kResponseSamplesPerZero * zpk_.zeros.size(), kMaxTimeResponse));
  if (!samples.empty()) samples[0] = 1;
  FilterDoubles(samples);
  return samples;
}

std::string CIirFilter::GetReport() const { return Describe(parameters_, GetLanguage(), &BandTexts::report); }

std::string CIirFilter::DescribeForListing() const { return Describe(parameters_, GetLanguage(), &BandTexts::listing); }

void CIirFilter::ListCoefficients(FilterListing& listing) const {
  const TransferFunction polynomials = zpk_to_tf(zpk_);
  listing.AddArray("b", polynomials.b);
  listing.AddArray("a", polynomials.a);
}

std::string CIirFilter::AutoNamePrefix() const {
  return fmt::format("iir_{}{}", BandTag(parameters_.band), MethodOf(parameters_).tag);
}

void CIirFilter::WriteFields(FilterFileWriter& file) const {
  const IirParameters& p = parameters_;
  file.Write(p.band, p.method, p.sample_rate, p.edge1_hz, p.edge2_hz, p.edge3_hz, p.edge4_hz, p.pass_ripple_db,
             p.stop_attenuation_db, p.order);
  for (const Roots* roots : {&zpk_.zeros, &zpk_.poles}) {
    file.WriteCount(roots->size());
    file.WriteList(*roots);
  }
  file.Write(zpk_.gain);
}

bool CIirFilter::ReadFields(FilterFileReader& file) {
  IirParameters p;
  Zpk zpk;
  return file.Read(p.band, p.method, p.sample_rate, p.edge1_hz, p.edge2_hz, p.edge3_hz, p.edge4_hz, p.pass_ripple_db,
                   p.stop_attenuation_db, p.order) &&
         IsInRange(p) && p.order > 0 && ReadRoots(file, zpk.zeros) && ReadRoots(file, zpk.poles) && OrderFits(p, zpk) &&
         file.Read(zpk.gain) && Adopt(p, zpk);
}

bool CIirFilter::Adopt(const IirParameters& parameters, const Zpk& zpk) {
  std::optional<SectionCascade> sections = SectionCascade::FromZpk(zpk);
  if (!sections) return false;
  parameters_ = draft_ = parameters;
  zpk_ = zpk;
  sections_ = std::move(*sections);
  return true;
}

std::vector<double> CIirFilter::Response(std::size_t points, ResponseMode mode) const {
  return freq_response(IsDesigned() ? points : 0, mode, zpk_);
}

}  // namespace korvane

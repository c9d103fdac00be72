#include <numbers>

#include "numeric/decibel.h"
#include "numeric/iir/iir_design.h"
#include "numeric/iir/order.h"
#include "tests/dsp/filter/example_filters.h"
#include "tests/numeric/reference.h"
#include "tests/support/numeric.h"

namespace korvane::test {
namespace {

using std::numbers::pi;
using enum BandType;
using enum IirMethod;

CIirFilter IirDraft(const IirParameters& parameters) {
  CIirFilter filter;
  filter.Draft() = parameters;
  if (parameters.order == 0) filter.EstimateOrder();
  return filter;
}

/// The loss of a tone that has gone through the filter for long enough to settle.
double AppliedLossDb(const CBasicFilter& filter, int frequency_hz) {
  constexpr int kCount = 40'000;
  Values re(kCount), im(kCount);
  for (int i = 0; i < kCount; ++i) {
    const double angle =
        2 * pi * static_cast<double>(std::int64_t{i} * frequency_hz % filter.GetSampleRate()) / filter.GetSampleRate();
    re[i] = std::cos(angle);
    im[i] = std::sin(angle);
  }
  filter.FilterDoubles(re);
  filter.FilterDoubles(im);
  return -20 * std::log10(std::hypot(re.back(), im.back()));
}

TEST(IirFilter, MeetsItsTargetsWhenApplied) {
  std::vector<IirParameters> cases = {
      {kLowPass, kButterworth, 1000, 200, 0, 203, 0, 1,
       60},  // Order 386.
             // The half-power points lie inside a band, and the order is above the least.
      {kBandPass, kButterworth, 1000, 112, 233, 107, 263, 5, 68},
      {kBandStop, kButterworth, 1000, 18, 38, 7, 350, 5, 64},
      {kBandPass, kChebyshev2, 1000, 200, 300, 0, 400, 3, 15},  // No stop band below, but DC.
      {kHighPass, kButterworth, 1000, 200, 0, 220, 0, 10, 40, 60},
      {kLowPass, kButterworth, 1000, 200, 0, 220, 0, 1, 2, 12},
      {kLowPass, kElliptic, 1000, 200, 0, 250, 0, 1, 156},
      {kLowPass, kElliptic, 1000, 200, 0, 250, 0, 1, 160}};
  for (const IirMethod method : {kButterworth, kChebyshev1, kChebyshev2, kElliptic}) {
    cases.insert(cases.end(), {{kLowPass, method, 48000, 1000, 0, 1500, 0, 1, 60},
                               {kHighPass, method, 48000, 100, 0, 200, 0, 1, 40},
                               {kBandPass, method, 1000, 100, 120, 80, 140, 1, 40},
                               {kBandPass, method, 1000, 20, 450, 10, 480, 2, 80},
                               {kBandStop, method, 1000, 48, 52, 40, 60, 3, 70}});
  }
  for (const IirParameters& p : cases) {
    const CIirFilter filter = Designed(IirDraft(p));
    SCOPED_TRACE(filter.GetReport());
    std::vector pass{p.edge1_hz, p.edge2_hz}, stop{p.edge3_hz, p.edge4_hz};
    if (IsInverted(p.band)) std::swap(pass, stop);
    for (int i = 0; i < (HasTwoEdges(p.band) ? 2 : 1); ++i) {
      const double pass_loss = AppliedLossDb(filter, pass[i]);
      EXPECT_LE(pass_loss, p.pass_ripple_db + 1e-3);
      EXPECT_GE(pass_loss, -1e-3);
      EXPECT_GE(AppliedLossDb(filter, stop[i]), p.stop_attenuation_db - 1e-3);
    }
  }
}

/// The random targets of the order reference, at a sample rate that puts each edge on a whole 10 Hz, and its largest
/// loss in the pass band and smallest in the stop band, read every 1 Hz.
TEST(IirFilter, EveryEstimateIsTheLeastOrderAndMeetsItsTargets) {
  constexpr int kSampleRate = 2000, kNyquist = kSampleRate / 2;
  int designs = 0;
  for (const ReferenceCase& row : ReferenceCases("order")) {
    const Values& in = row[0];
    const auto band = AsEnum<BandType>(in[0]);
    const auto hz = [&](double edge) { return static_cast<std::int32_t>(std::lround(edge * kNyquist)); };
    std::array pass{hz(in[1]), hz(in[2])}, stop{hz(in[3]), hz(in[4])};
    const auto [lower, upper] = IsInverted(band) ? std::pair(stop, pass) : std::pair(pass, stop);
    for (const IirMethod method : {kButterworth, kChebyshev1, kChebyshev2, kElliptic}) {
      CIirFilter filter = IirDraft({band, method, kSampleRate, lower[0], lower[1], upper[0], upper[1],
                                    static_cast<std::int32_t>(in[5]), static_cast<std::int32_t>(in[6])});
      SCOPED_TRACE(filter.Draft().order);
      SCOPED_TRACE(testing::PrintToString(in) + " method " + std::to_string(static_cast<int>(method)));
      ASSERT_LE(filter.Draft().order, row[1][static_cast<int>(method)]);
      ASSERT_TRUE(filter.Design());
      ++designs;
      const Values loss_db = filter.GetMagnitudeDb(kNyquist + 1);
      const auto extreme_loss = [&](int from_hz, int to_hz, auto pick) {
        return -*pick(loss_db.begin() + from_hz, loss_db.begin() + to_hz + 1);
      };
      const auto most = [](auto first, auto last) { return std::min_element(first, last); };
      const auto least = [](auto first, auto last) { return std::max_element(first, last); };
      double pass_loss = 0, stop_loss = 0;
      switch (band) {
        case kLowPass:
          pass_loss = extreme_loss(0, pass[0], most);
          stop_loss = extreme_loss(stop[0], kNyquist, least);
          break;
        case kHighPass:
          pass_loss = extreme_loss(pass[0], kNyquist, most);
          stop_loss = extreme_loss(0, stop[0], least);
          break;
        case kBandPass:
          pass_loss = extreme_loss(pass[0], pass[1], most);
          stop_loss = std::min(extreme_loss(0, stop[0], least), extreme_loss(stop[1], kNyquist, least));
          break;
        case kBandStop:
          pass_loss = std::max(extreme_loss(0, pass[0], most), extreme_loss(pass[1], kNyquist, most));
          stop_loss = extreme_loss(stop[0], stop[1], least);
          break;
      }
      EXPECT_LE(pass_loss, in[5] + 1e-6);
      EXPECT_GE(stop_loss, in[6] - 1e-6);
    }
  }
  EXPECT_EQ(designs, 4800);
}

TEST(IirFilter, DefaultsAndOrders) {
  CIirFilter filter = Designed(CIirFilter());
  EXPECT_EQ(filter.GetLength(), 2);
  EXPECT_EQ(filter.GetZeros(), (Roots{-1, -1}));
  EXPECT_NEAR(filter.GetMagnitudeDb(6)[4], -15, 1e-12);
  EXPECT_EQ(filter.GetStepResponse().size(), 80);
  EXPECT_NEAR(filter.GetStepResponse().back(), 1, 1e-12);

  filter.SetBandType(kBandPass);
  EXPECT_EQ(filter.EstimateOrder(), 2);
  EXPECT_EQ(filter.Draft(), (IirParameters{kBandPass, kButterworth, 1000, 200, 300, 100, 400, 3, 15, 2}));
  EXPECT_EQ(Designed(filter).GetPoleCount(), 4);
  const BandEdges natural = buttord({kBandPass, {0.4, 0.6}, {0.2, 0.8}, 3, 15}).natural;
  EXPECT_EQ(Designed(filter).ZerosPolesGain(), butter(2, kBandPass, natural));
  filter.Draft().order = 60;
  EXPECT_EQ(Designed(filter).GetImpulseResponse().size(), CBasicFilter::kMaxTimeResponse);
}

TEST(IirFilter, PhaseOfANarrowFilterHasNoFalseStepsAndGroupDelayIsItsSlope) {
  constexpr int kPoints = 8192;
  const CIirFilter filter = Designed(IirDraft({kLowPass, kButterworth, 48000, 100, 0, 200, 0, 1, 40}));
  const Values phase = filter.GetPhase(kPoints), delay = filter.GetGroupDelay(kPoints);
  for (int i = 1; i < 400; ++i) {
    ASSERT_NEAR(phase[i - 1] - phase[i], (delay[i - 1] + delay[i]) / 2 * pi / (kPoints - 1), 1e-3) << i;
  }
}

TEST(IirFilter, HopelessDesignsFailAndKeepThePreviousOne) {
  const IirParameters hopeless[] = {{kLowPass, kButterworth, 1000, 200, 0, 200, 0, 3, 15, 2},
                                    {kLowPass, kButterworth, 1000, 200, 0, 500, 0, 3, 15, 2},
                                    {kLowPass, kChebyshev1, 1000, 0, 0, 400, 0, 3, 15, 2},
                                    {kLowPass, kButterworth, 1000, 200, 0, 400, 0, 0, 15, 2},
                                    {kLowPass, kElliptic, 1000, 200, 0, 400, 0, -1, 15, 2},
                                    {kLowPass, kElliptic, 1000, 200, 0, 400, 0, 3, 3},
                                    {kLowPass, kElliptic, 1000, 200, 0, 400, 0, 3, 161},
                                    {kLowPass, kElliptic, 1000, 200, 0, 400, 0, 3, 15, 22},  // Stable, but 0.6 dB off.
                                    {kLowPass, kElliptic, 1000, 200, 0, 400, 0, 3, 15, 25},
                                    {kLowPass, kButterworth, 48000, 1000, 0, 1010, 0, 1, 60},
                                    {kLowPass, kButterworth, 1000, 200, 0, 400, 0, 3, 15, -1},
                                    {kLowPass, kButterworth, 1000, 200, 0, 400, 0, 3, 15, 2'000'000'000},
                                    {kLowPass, IirMethod{7}, 1000, 200, 0, 400, 0, 3, 15, 2}};
  const CIirFilter before = Designed(CIirFilter());
  for (const IirParameters& p : hopeless) {
    CIirFilter filter = before;
    filter.Draft() = IirDraft(p).Draft();
    EXPECT_FALSE(filter.Design()) << "case " << &p - hopeless;
    EXPECT_EQ(filter.Parameters(), before.Parameters());
    EXPECT_EQ(filter.ZerosPolesGain(), before.ZerosPolesGain());
  }
}

template <typename Filter, typename Parameters>
void ExpectRefused(std::initializer_list<Parameters> drafts) {
  const Filter before = Designed(Filter());
  for (const Parameters& p : drafts) {
    Filter filter = before;
    filter.Draft() = p;
    EXPECT_FALSE(filter.Design()) << "case " << &p - drafts.begin();
    EXPECT_EQ(filter.Parameters(), before.Parameters());
    EXPECT_EQ(filter.Coefficients(), before.Coefficients());
  }
}

TEST(FirFilter, HopelessDesignsFailAndKeepThePreviousOne) {
  ExpectRefused<CWindowFirFilter, WindowFirParameters>({{.length = 0},
                                                        {.length = 4097},
                                                        {.band = kHighPass},
                                                        {.edge1_hz = 0},
                                                        {.edge1_hz = 500},
                                                        {.sample_rate = 0},
                                                        {.band = BandType{5}},
                                                        {.band = kBandStop, .edge2_hz = 200, .length = 11},
                                                        {.window = WindowType::kTukey},
                                                        {.window = WindowType::kHanning, .length = 2},
                                                        {.window = WindowType::kBlackman, .length = 2}});
  ExpectRefused<CFreqFirFilter, FreqFirParameters>({{.order = 0},
                                                    {.order = 1025},
                                                    {.magnitudes = {1, 0}},
                                                    {.magnitudes = Values(7)},
                                                    {.magnitudes = Values(7, 1e308)},
                                                    {.frequencies = {0, 0.9}, .magnitudes = {1, 1}},
                                                    {.frequencies = {0, 0.6, 0.4, 1}, .magnitudes = {1, 1, 0, 0}},
                                                    {.window = WindowType::kTukey},
                                                    {.window = WindowType::kBlackman, .order = 1}});
}

TEST(FirFilter, BandDefaultsPassAndStopWhatTheyShould) {
  const std::tuple<WindowFirParameters, int, int> cases[] = {
      {{.band = kLowPass, .edge1_hz = 200, .length = 10}, 100, 300},
      {{.band = kHighPass, .edge1_hz = 300, .length = 11}, 400, 200},
      {{.band = kBandPass, .edge1_hz = 200, .edge2_hz = 400, .length = 10}, 300, 100},
      {{.band = kBandStop, .edge1_hz = 200, .edge2_hz = 400, .length = 11}, 100, 300}};
  for (const auto& [defaults, pass_hz, stop_hz] : cases) {
    CWindowFirFilter filter;
    filter.SetBandType(defaults.band);
    EXPECT_EQ(filter.Draft(), defaults);
    filter.Draft().length = 101;
    filter.Draft().window_parameter = 8;
    ASSERT_TRUE(filter.Design());
    EXPECT_NEAR(AppliedLossDb(filter, pass_hz), 0, 0.01);
    EXPECT_GT(AppliedLossDb(filter, stop_hz), 80);
    EXPECT_EQ(filter.GetGroupDelay(3), Values(3, 50.0));
  }
}

TEST(FirFilter, FrequencySamplingAppliesTheFilterItShowsOverTheWholeBand) {
  const CFreqFirFilter filter = Designed(CFreqFirFilter());
  const Values shown = filter.GetMagnitudeDb(10);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(AppliedLossDb(filter, 50 * i), -shown[i], 1e-9);
  EXPECT_EQ(filter.GetGroupDelay(2), Values(2, 10.0));
  EXPECT_TRUE(AllNear(Loaded<CFreqFirFilter>(FreqFirFile()).GetPhase(4), {0, -pi / 4, -pi / 2, -3 * pi / 4}, 1e-14));
}

TEST(FirFilter, ZerosAndResponsesOfShortFilters) {
  const auto difference = Loaded<CWindowFirFilter>(WindowFirFile({1, -1, 0, 0}));
  EXPECT_TRUE(SameRoots(difference.GetZeros().value(), {1}, 1e-15));
  EXPECT_EQ(difference.GetPoles(), Roots(3));
  EXPECT_EQ(difference.GetStepResponse(), (Values{1, 0, 0, 0}));
  EXPECT_EQ(difference.GetMagnitudeDb(4)[0], kFloorDb);
  EXPECT_EQ(Loaded<CWindowFirFilter>(WindowFirFile({1, 0, 0, 0, 0, 0})).GetZeroCount(), 2);

  const auto gain = Loaded<CWindowFirFilter>(WindowFirFile({2.9}));
  EXPECT_EQ(gain.GetZeros(), Roots());
  std::vector<std::int32_t> samples{1, -1, 1'000'000'000};
  gain.FilterInts(samples);
  EXPECT_EQ(samples, (std::vector{2, -2, INT32_MIN}));
}

TEST(FirFilter, ZerosOfALongFilterGiveBackItsResponse) {
  CWindowFirFilter filter;
  filter.Draft() = {.window = WindowType::kBlackman, .length = 1000};
  ASSERT_TRUE(filter.Design());
  const Zpk factored{.zeros = filter.GetZeros().value(), .gain = filter.Coefficients()[filter.GetZeroCount()]};
  const Values magnitude = filter.GetMagnitude(50);
  for (int i = 0; i < 50; ++i) EXPECT_NEAR(std::abs(ResponseAt(factored, pi * i / 50)), magnitude[i], 1e-3);
}

}  // namespace
}  // namespace korvane::test

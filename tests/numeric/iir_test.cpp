#include <bit>
#include <cstdint>
#include <limits>
#include <numbers>

#include "numeric/decibel.h"
#include "numeric/iir/elliptic.h"
#include "numeric/iir/iir_design.h"
#include "numeric/iir/order.h"
#include "numeric/iir/prototypes.h"
#include "numeric/iir/section_cascade.h"
#include "numeric/iir/transforms.h"
#include "tests/numeric/reference.h"

namespace korvane::test {
namespace {

using namespace std::complex_literals;

TEST(IirDesign, AgreesWithReference) {
  for (const ReferenceCase& row : ReferenceCases("iir")) {
    const Values& in = row[0];
    SCOPED_TRACE(testing::PrintToString(in));
    const auto band = AsEnum<BandType>(in[1]);
    const auto method = static_cast<int>(in[0]);
    const auto order = static_cast<int>(in[2]);
    const BandEdges edges{in[5], in[6]};
    const std::optional<Zpk> designs[] = {butter(order, band, edges), cheby1(order, band, edges, in[3]),
                                          cheby2(order, band, edges, in[4]), ellip(order, band, edges, in[3], in[4])};
    const Zpk& filter = designs[method].value();
    const double stop_db = in[4];
    const double tolerance = method != 3 ? 1e-13 : stop_db <= 80 ? 1e-8 : stop_db <= 100 ? 1e-5 : 1e-4;
    EXPECT_TRUE(SameRoots(filter.zeros, AsComplex(row[1]), tolerance));
    EXPECT_TRUE(SameRoots(filter.poles, AsComplex(row[2]), tolerance));
    EXPECT_NEAR(filter.gain / row[3][0], 1, tolerance);
  }
}

TEST(IirDesign, RootsKeepTheirOrder) {
  const Zpk notch = sftrans(BandType::kBandStop, buttap(2), 1, 4).value();
  EXPECT_EQ(notch.zeros, (Roots{2i, -2i, 2i, -2i}));
  const Zpk digital = bilinear(cheb2ap(3, 40), 2).value();
  EXPECT_GT(digital.poles[0].imag(), 0);
  EXPECT_EQ(digital.poles[1], std::conj(digital.poles[0]));
  EXPECT_EQ(digital.zeros[2], -1.0);
  EXPECT_FALSE(bilinear({.zeros = {1}}, 2));
}

TEST(IirDesign, SmallRootsOfABandStopKeepTheirDigits) {
  // The prototype of order 1 is 1 / (1 + e s), so the band-stop is (s^2 + w0^2) / (s^2 + e B s + w0^2) with
  // e = sqrt(10^(As / 10) - 1), the bandwidth B and the centre w0 of the prewarped edges, and s = j tan(angle / 2).
  constexpr double kStopDb = 67;
  const double lower = std::tan(std::numbers::pi / 2 * 0.1), upper = std::tan(std::numbers::pi / 2 * 0.8);
  const double e_bandwidth = std::sqrt(std::pow(10, kStopDb / 10) - 1) * (upper - lower);
  const Zpk notch = cheby2(1, BandType::kBandStop, {0.1, 0.8}, kStopDb).value();
  double worst = 0;
  for (int i = 0; i <= 200; ++i) {
    const double angle = std::numbers::pi * i / 200, s = std::tan(angle / 2), distance = lower * upper - s * s;
    const double exact = std::abs(distance) / std::hypot(distance, e_bandwidth * s);
    worst = std::max(worst, std::abs(std::abs(ResponseAt(notch, angle)) - exact));
  }
  EXPECT_LT(worst, 1e-12);  // 3e-9 where the small pole is a difference.
}

TEST(IirOrder, AgreesWithReference) {
  for (const ReferenceCase& row : ReferenceCases("order")) {
    const Values& in = row[0];
    const IirTargets targets{AsEnum<BandType>(in[0]), {in[1], in[2]}, {in[3], in[4]}, in[5], in[6]};
    SCOPED_TRACE(testing::PrintToString(in));
    const bool searched = targets.band == BandType::kBandStop;
    for (int method = 0; method < 4; ++method) {
      const int order = std::array{buttord, cheb1ord, cheb2ord, ellipord}[method](targets).order;
      // The reference's search may stop short of the least order.
      EXPECT_TRUE(searched ? order == row[1][method] || order == row[1][method] - 1 : order == row[1][method])
          << "method " << method << ": " << order;
    }
    auto natural_edges = {std::pair{&cheb1ord, row[2]}, {&ellipord, row[3]}, {&cheb2ord, row[4]}};
    for (const auto& [estimate, natural] : natural_edges) {
      if (estimate == &cheb2ord && targets.band != BandType::kBandPass) continue;
      const BandEdges found = estimate(targets).natural;
      const Values edges = HasTwoEdges(targets.band) ? Values{found.first, found.second} : Values{found.first};
      EXPECT_TRUE(AllNear(edges, natural, searched ? 1e-4 : 1e-14));
    }
  }
}

TEST(IirOrder, NaturalFrequenciesAndBandStops) {
  const std::pair<IirTargets, Values> cases[] = {
      {{BandType::kLowPass, {0.2}, {0.3}, 3, 40}, {11, 6, 6, 4, 0.205922, 0}},
      {{BandType::kHighPass, {0.3}, {0.2}, 3, 40}, {11, 6, 6, 4, 0.292026, 0}},
      {{BandType::kBandPass, {0.2, 0.4}, {0.1, 0.5}, 1, 30}, {7, 4, 4, 3, 0.188884, 0.418601}}};
  for (const auto& [targets, expected] : cases) {
    const OrderEstimate butterworth = buttord(targets);
    const Values found{1.0 * butterworth.order,       1.0 * cheb1ord(targets).order, 1.0 * cheb2ord(targets).order,
                       1.0 * ellipord(targets).order, butterworth.natural.first,     butterworth.natural.second};
    EXPECT_TRUE(AllNear(found, expected, 1e-6));
  }
  EXPECT_EQ(cheb2ord(cases[0].first).natural.first, 0.3);

  // SciPy's orders. Centred on its stop band, the Butterworth band-stop loses exactly As at both stop edges.
  const IirTargets notch{BandType::kBandStop, {0.1, 0.5}, {0.2, 0.4}, 1, 30};
  const Values orders{1.0 * buttord(notch).order, 1.0 * cheb1ord(notch).order, 1.0 * cheb2ord(notch).order,
                      1.0 * ellipord(notch).order};
  EXPECT_EQ(orders, (Values{7, 4, 4, 3}));
  const Zpk butterworth = butter(7, BandType::kBandStop, buttord(notch).natural).value();
  for (const double edge : {0.2, 0.4}) {
    EXPECT_NEAR(AmplitudeToDb(std::abs(ResponseAt(butterworth, std::numbers::pi * edge))), -30, 1e-9);
  }
  EXPECT_EQ(cheb2ord(notch).natural.second, 0.4);
  EXPECT_EQ(ellipord({BandType::kLowPass, {0.2}, {0.3}, 1, 161}).order, kAttenuationTooHigh);
  EXPECT_EQ(CountFailedChecks([] {
              EXPECT_EQ(cheb1ord({BandType::kLowPass, {0.2}, {1.2}, 1, 40}).order, kNoOrder);
            }),
            1);
}

TEST(Elliptic, AgreesWithReference) {
  for (const ReferenceCase& row : ReferenceCases("elliptic")) {
    const double k = row[0][0], u = row[0][1];
    const auto [sn, cn, dn] = ellip_sncndn(u, k);
    const Values found{CompleteEllipticK(k),     sn, cn, dn, ellip_am(u, k), ellip_F(u, k), ellip_arccn(std::cos(u), k),
                       ellip_arcdn(row[1][3], k)};
    EXPECT_NEAR(found[0] / row[1][0], 1, 1e-15) << k;
    EXPECT_TRUE(AllNear(found, row[1], 1e-12)) << k << ", " << u;
  }
}

TEST(Elliptic, InversesAndLimits) {
  for (const double k : {0.3, 1.0, 1.7}) {
    const auto [sn, cn, dn] = ellip_sncndn(0.6, k);
    EXPECT_NEAR(dn * dn + k * k * sn * sn, 1, 1e-15);
    EXPECT_NEAR(ellip_arccn(cn, k), 0.6, 1e-13);
    EXPECT_NEAR(ellip_arcdn(dn, k), 0.6, 1e-13);
  }
  EXPECT_EQ(ellip_am(0.6, 0), 0.6);
  EXPECT_NEAR(ellip_am(0.6, 1), std::asin(std::tanh(0.6)), 1e-15);
  EXPECT_EQ(CompleteEllipticK(1), std::numeric_limits<double>::max());
  for (const double k : {1e-9, 0.5, 0.99}) EXPECT_NEAR(ellip_degree(1, k).k / k, 1, 1e-14);
}

TEST(IirResponse, EveryFormAgreesWithReference) {
  for (const ReferenceCase& row : ReferenceCases("response")) {
    const Zpk filter{AsComplex(row[0]), AsComplex(row[1]), row[2][0]};
    const Values &magnitude = row[5], &delay = row[6], &impulse_response = row[7];
    const auto [b, a] = zpk_to_tf(filter);
    EXPECT_TRUE(AllNear(b, row[3], 1e-14));
    EXPECT_TRUE(AllNear(a, row[4], 1e-13));
    EXPECT_TRUE(AllNear(freq_response(magnitude.size(), ResponseMode::kMagnitude, filter), magnitude, 1e-11));
    EXPECT_TRUE(AllNear(freq_response(magnitude.size(), ResponseMode::kMagnitude, b, a), magnitude, 1e-11));
    EXPECT_TRUE(
        AllNear(freq_response(50, ResponseMode::kPhase, filter), freq_response(50, ResponseMode::kPhase, b, a), 1e-9));
    EXPECT_TRUE(AllNear(IirGroupDelay(filter, delay.size()), delay, 1e-7));  // The reference comes from b and a.

    EXPECT_TRUE(
        AllNear(iir_time_response(impulse_response.size(), TimeResponse::kImpulse, b, a), impulse_response, 1e-12));
    Values by_sections(impulse_response.size());
    by_sections[0] = 1;
    Values by_convolution = by_sections;
    SectionCascade::FromZpk(filter).value().Filter(by_sections);
    iir_filter_convol(by_convolution, b, a);
    EXPECT_TRUE(AllNear(by_sections, impulse_response, 1e-12));
    EXPECT_TRUE(AllNear(by_convolution, impulse_response, 1e-12));
  }
}

TEST(IirResponse, HoldsForRootsOfAnySize) {
  // The zeros cancel the poles, however far outside the circle they lie, and only the gain is left.
  const Roots roots = {1e60, 1e100i, std::polar(1e90, 2.0), 1e-3, 0};
  const Zpk filter{roots, roots, -2};
  EXPECT_TRUE(AllNear(freq_response(64, ResponseMode::kMagnitude, filter), Values(64, 2), 1e-12));
}

TEST(SectionCascade, FindsConjugatesAnywhere) {
  const Zpk filter{.zeros = {1i, 0.3, -1i}, .poles = {0.5 + 0.5i, -0.2 + 1e-16i, 0.1, 0.5 - 0.5i, 0.7}, .gain = -2};
  Values samples = GaussianNoise(50), expected = samples;
  const auto [b, a] = zpk_to_tf(filter);
  iir_filter_vector(expected, b, a);
  SectionCascade::FromZpk(filter).value().Filter(samples);
  EXPECT_TRUE(AllNear(samples, expected, 1e-13));
  EXPECT_FALSE(SectionCascade::FromZpk({.zeros = {1i, -0.9i}, .poles = {0.1, 0.2}}));
}

// Each sample through every section in turn, as the difference equations read, with each state that has fallen
// below the least normal number set to rest before every 256th sample: the cascade may take the work in any order,
// but must give these very numbers.
Values SampleBySample(const SectionCascade& cascade, Values samples) {
  std::vector<std::array<double, 2>> states(cascade.sections().size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    for (auto& [next, after_next] : states) {
      if (i % 256 == 0 && std::abs(next) + std::abs(after_next) < std::numeric_limits<double>::min()) {
        next = after_next = 0;
      }
    }
    double x = samples[i];
    for (std::size_t k = 0; k < states.size(); ++k) {
      const auto& [b0, b1, b2, a1, a2] = cascade.sections()[k];
      auto& [next, after_next] = states[k];
      const double y = b0 * x + next;
      next = b1 * x + after_next - a1 * y;
      after_next = b2 * x - a2 * y;
      x = y;
    }
    samples[i] = x;
  }
  return samples;
}

std::vector<std::uint64_t> Bits(const Values& values) {
  std::vector<std::uint64_t> bits;
  for (const double value : values) bits.push_back(std::bit_cast<std::uint64_t>(value));
  return bits;
}

TEST(SectionCascade, GivesTheNumbersOfOneSampleAtATime) {
  // Chains of 1 to 10, 12 and 20 sections, records that end anywhere in a stretch of 256 samples, and a pulse that dies
  // away among the subnormal numbers, where the states come to rest.
  for (const int order : {1, 2, 4, 5, 6, 8, 10, 12, 14, 16, 18, 20, 23, 40}) {
    const SectionCascade cascade = SectionCascade::FromZpk(butter(order, BandType::kLowPass, {0.3}).value()).value();
    for (const std::size_t length : {1, 2, 7, 255, 257, 1000, 5000}) {
      Values samples = GaussianNoise(length);
      const Values expected = SampleBySample(cascade, samples);
      cascade.Filter(samples);
      EXPECT_EQ(Bits(samples), Bits(expected)) << order << " " << length;
    }
    Values pulse(6000);
    pulse[0] = 1e-300;
    const Values expected = SampleBySample(cascade, pulse);
    cascade.Filter(pulse);
    EXPECT_EQ(Bits(pulse), Bits(expected)) << order;
    // States that stay among the subnormal numbers, so that they come to rest at the start of every stretch, in a
    // second block of samples and in a last stretch shorter than the chain.
    Values faint(4096 + 256 + 3);
    for (std::size_t i = 0; i < faint.size(); i += 97) faint[i] = 1e-310;
    const Values faint_expected = SampleBySample(cascade, faint);
    cascade.Filter(faint);
    EXPECT_EQ(Bits(faint), Bits(faint_expected)) << order;
  }
}

TEST(SectionCascade, ComesToRestInSilence) {
  for (const BandType band : {BandType::kLowPass, BandType::kHighPass}) {
    Values samples = GaussianNoise(100);
    samples.resize(100'000);
    SectionCascade::FromZpk(butter(19, band, {0.04}).value()).value().Filter(samples);
    EXPECT_EQ(Values(samples.end() - 4, samples.end()), Values(4));
  }
}

}  // namespace
}  // namespace korvane::test

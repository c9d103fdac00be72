#include "numeric/fft/fft.h"

#include <algorithm>
#include <numbers>

#include "numeric/fft/digit_reversal.h"
#include "numeric/fft/fft_engine.h"
#include "numeric/fft/fht.h"
#include "numeric/fft/real_transform.h"
#include "tests/support/numeric.h"

namespace korvane::test {
namespace {

struct Parts {
  Values re, im;
};

std::complex<double> BinByDefinition(const Parts& x, std::size_t k) {
  const std::size_t n = x.re.size();
  std::complex<double> sum;
  for (std::size_t i = 0; i < n; ++i) {
    sum += std::complex(x.re[i], x.im[i]) *
           std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(i * k % n) / static_cast<double>(n));
  }
  return sum;
}

Parts ByDefinition(const Parts& x) {
  Parts bins;
  for (std::size_t k = 0; k < x.re.size(); ++k) {
    const std::complex<double> bin = BinByDefinition(x, k);
    bins.re.push_back(bin.real());
    bins.im.push_back(bin.imag());
  }
  return bins;
}

template <typename Transform>
testing::AssertionResult Turns(Transform transform, Parts from, const Parts& to) {
  transform(from.re, from.im);
  const testing::AssertionResult real_parts = AllNear(from.re, to.re, 1e-12);
  return real_parts ? AllNear(from.im, to.im, 1e-12) : real_parts;
}

TEST(Fft, ComplexTransformsFollowTheDefinition) {
  for (std::size_t n = 1; n <= 256; n *= 2) {
    SCOPED_TRACE(n);
    const Parts x{GaussianNoise(n, 1), GaussianNoise(n, 2)}, bins = ByDefinition(x);
    EXPECT_TRUE(Turns(fft_radix2, x, bins));
    EXPECT_TRUE(!IsPowerOfFour(n) || Turns(fft_radix4, x, bins));
    EXPECT_TRUE(n < 8 || Turns(fft_split_radix, x, bins));
    EXPECT_TRUE(Turns([](auto& re, auto& im) { ifft(re, im); }, bins, x));
    EXPECT_TRUE(Turns([](auto& re, auto& im) { ifft(re, im, FftAlgorithm::kRadix2); }, bins, x));
  }
  const Parts x{GaussianNoise(7, 1), GaussianNoise(7, 2)}, bins = ByDefinition(x);
  EXPECT_TRUE(Turns([&](auto& re, auto& im) { idft(bins.re, bins.im, re, im); }, bins, x));
}

TEST(Fft, RealTransformsFollowTheDefinition) {
  FftEngine engine;
  for (std::size_t n = 1; n <= 512; n *= 2) {
    SCOPED_TRACE(n);
    const Parts bins = ByDefinition({GaussianNoise(n), Values(n)});
    Parts x{GaussianNoise(n), Values(n, NAN)};
    EXPECT_TRUE(n == 1 || Turns([](auto& re, auto& im) { real_fft(re, im); }, x, bins));
    EXPECT_TRUE(Turns(real_fft_fht, x, bins));
    for (double& sample : x.re) sample *= 3;
    EXPECT_TRUE(Turns([](auto& re, auto& im) { fft_forward(re, im, 3); }, x, bins));
    EXPECT_TRUE(Turns([&](auto& re, auto& im) { engine.Transform(re, im, 3); }, x, bins));
  }
}

TEST(Fft, EngineAgreesWithTheClassicTransformAtEveryLengthAndInverts) {
  FftEngine engine;
  for (const std::size_t n : {1 << 21, 1 << 20, 1 << 19, 1 << 17, 2048, 4096, 64, 8, 2, 1}) {
    SCOPED_TRACE(n);
    const Values samples = GaussianNoise(n);
    Parts expected{samples, Values(n)}, half{Values(n / 2 + 1), Values(n / 2 + 1)};
    fft_forward(expected.re, expected.im, 1);
    expected.re.resize(n / 2 + 1);
    expected.im.resize(n / 2 + 1);
    engine.Forward(samples, half.re, half.im);
    EXPECT_TRUE(AllNear(half.re, expected.re, 2e-11));
    EXPECT_TRUE(AllNear(half.im, expected.im, 2e-11));
    Values back(n);
    engine.Inverse(half.re, half.im, back);
    EXPECT_TRUE(AllNear(back, samples, 2e-14));
  }
}

TEST(Fft, PortableVectorsGiveTheSameBins) {
  for (const std::size_t n : {64, 128, 4096, 8192}) {
    Parts fastest{GaussianNoise(n), Values(n)};
    const Parts x = fastest;
    RealTransform::MakeFastest(n)->Run(x.re.data(), nullptr, fastest.re.data(), fastest.im.data(), 0.5, n);
    const auto portable = [n](auto& re, auto& im) {
      RealTransform::MakePortable(n)->Run(re.data(), nullptr, re.data(), im.data(), 0.5, n);
    };
    EXPECT_TRUE(Turns(portable, x, fastest)) << n;
  }
}

// The widest vectors write every bin from 0 to N/2 and nothing past them, at each length the engine takes, whole or
// padded: into arrays of just that size that start out as NaN, each bin is the one of the plainest vectors.
TEST(Fft, FastestVectorsWriteEveryBinAndNoMore) {
  for (std::size_t n = RealTransform::kShortest; n <= std::size_t{1} << 20; n *= 2) {
    const Values samples = GaussianNoise(n);
    for (const std::size_t filled : {n, n / 3}) {
      const double factor = 1 / std::sqrt(static_cast<double>(n));
      Parts fastest{Values(n / 2 + 1, NAN), Values(n / 2 + 1, NAN)}, portable{Values(n / 2 + 1), Values(n / 2 + 1)};
      RealTransform::MakeFastest(n)->Run(samples.data(), nullptr, fastest.re.data(), fastest.im.data(), factor, filled);
      RealTransform::MakePortable(n)->Run(samples.data(), nullptr, portable.re.data(), portable.im.data(), factor,
                                          filled);
      EXPECT_TRUE(AllNear(fastest.re, portable.re, 1e-12)) << n << " " << filled;
      EXPECT_TRUE(AllNear(fastest.im, portable.im, 1e-12)) << n << " " << filled;
    }
  }
}

// Every way of padding: rows of the vectors filled in part, records that leave only the first stage to skip or all of
// it, lengths that are powers of four and those that are not. A window given to the transform is the same as one
// applied to the samples before.
TEST(Fft, SkippingKnownZerosAndWindowingOnTheWayGiveTheSameBins) {
  for (const std::size_t n : {64, 128, 1024, 8192, 32768}) {
    for (const std::size_t filled : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{8}, std::size_t{9},
                                     n / 64, n / 32 + 5, n / 8, n / 4 - 1, n / 2, n - 1, n}) {
      const Values samples = GaussianNoise(n), window = GaussianNoise(n, 2);
      Values windowed(n);
      std::ranges::transform(samples, window, windowed.begin(), std::multiplies{});
      std::fill(windowed.begin() + static_cast<std::ptrdiff_t>(filled), windowed.end(), 0.0);
      for (const bool portable : {false, true}) {
        const auto transform = portable ? RealTransform::MakePortable(n) : RealTransform::MakeFastest(n);
        Values whole_re(n / 2 + 1), whole_im(n / 2 + 1), skipped_re(n / 2 + 1), skipped_im(n / 2 + 1);
        transform->Run(windowed.data(), nullptr, whole_re.data(), whole_im.data(), 1, n);
        // What lies beyond the record is not read.
        Values unfilled = windowed;
        std::fill(unfilled.begin() + static_cast<std::ptrdiff_t>(filled), unfilled.end(), NAN);
        transform->Run(unfilled.data(), nullptr, skipped_re.data(), skipped_im.data(), 1, filled);
        EXPECT_EQ(skipped_re, whole_re) << n << " " << filled << " " << portable;
        EXPECT_EQ(skipped_im, whole_im) << n << " " << filled << " " << portable;
        Values unwindowed = samples;
        std::fill(unwindowed.begin() + static_cast<std::ptrdiff_t>(filled), unwindowed.end(), NAN);
        transform->Run(unwindowed.data(), window.data(), skipped_re.data(), skipped_im.data(), 1, filled);
        EXPECT_EQ(skipped_re, whole_re) << n << " " << filled << " " << portable << " windowed";
        EXPECT_EQ(skipped_im, whole_im) << n << " " << filled << " " << portable << " windowed";
      }
    }
  }
}

// A spectrum's record padded to eight times its length, windowed and scaled on the way by a factor whose products are
// rounded, as the calculation pipeline's are: the rows of samples taken out of order must be those of the whole copy,
// to the bit.
TEST(Fft, APaddedRecordScaledOnTheWayHasTheBinsOfItsWholeCopy) {
  constexpr double kFactor = 0.3;
  for (const std::size_t n : {std::size_t{4096}, std::size_t{262144}, std::size_t{1} << 20}) {
    const std::size_t filled = n / 8;
    const Values samples = GaussianNoise(filled), window = GaussianNoise(filled, 2);
    Values windowed(n);
    std::ranges::transform(samples, window, windowed.begin(), std::multiplies{});
    for (const bool portable : {false, true}) {
      const auto transform = portable ? RealTransform::MakePortable(n) : RealTransform::MakeFastest(n);
      Values whole_re(n / 2 + 1), whole_im(n / 2 + 1), padded_re(n / 2 + 1), padded_im(n / 2 + 1);
      transform->Run(windowed.data(), nullptr, whole_re.data(), whole_im.data(), kFactor, n);
      for (int frame = 0; frame < 2; ++frame) {
        transform->Run(samples.data(), window.data(), padded_re.data(), padded_im.data(), kFactor, filled);
        EXPECT_EQ(padded_re, whole_re) << n << " " << portable << " " << frame;
        EXPECT_EQ(padded_im, whole_im) << n << " " << portable << " " << frame;
      }
    }
  }
}

// The last pass may give the RMS values of the bins instead of the bins: the same, to the last bit, as a plain loop
// over the bins gives them, for every bin below N/2 and none above, at every length, on both vector widths.
TEST(Fft, RmsValuesOfTheBinsAreThoseOfTheBins) {
  constexpr double kFactor = 2;
  const auto rms_of = [](const Parts& bins, std::size_t count) {
    Values rms(count + 1, -1);  // what no value is
    for (std::size_t k = 0; k < count; ++k) {
      rms[k] = std::sqrt((bins.re[k] * bins.re[k] + bins.im[k] * bins.im[k]) / 2) * kFactor;
    }
    rms[0] = std::abs(bins.re[0]);
    return rms;
  };
  FftEngine engine;
  for (std::size_t n = 2; n <= std::size_t{1} << 20; n *= 2) {
    for (const std::size_t filled : {n, n / 8 + 3, std::size_t{0}}) {
      const Values samples = GaussianNoise(std::min(filled, n)), window = GaussianNoise(samples.size(), 2);
      Parts bins{Values(n / 2 + 1), Values(n / 2 + 1)};
      engine.ForwardWindowed(samples, window, n, bins.re, bins.im, 3);
      Values rms(n / 2 + 1, -1);
      engine.RmsWindowed(samples, window, n, std::span(rms).first(n / 2), 3, kFactor);
      EXPECT_EQ(rms, rms_of(bins, n / 2)) << n << " " << filled;
      if (n < RealTransform::kShortest) continue;
      const auto portable = RealTransform::MakePortable(n);
      portable->Run(samples.data(), window.data(), bins.re.data(), bins.im.data(), 0.5, samples.size());
      std::ranges::fill(rms, -1);
      rms[0] = std::abs(portable->RunRms(samples.data(), window.data(), rms.data(), 0.5, kFactor, samples.size()));
      EXPECT_EQ(rms, rms_of(bins, n / 2)) << n << " " << filled << " portable";
    }
  }
}

TEST(Fft, EngineWindowsAShortRecordOnTheWay) {
  FftEngine engine;
  for (const std::size_t n : {16, 1024}) {
    const Values samples = GaussianNoise(n / 2 + 3), window = GaussianNoise(n / 2 + 3, 2);
    Values windowed(n);
    std::ranges::transform(samples, window, windowed.begin(), std::multiplies{});
    Parts expected{Values(n / 2 + 1), Values(n / 2 + 1)}, bins = expected;
    engine.Forward(windowed, expected.re, expected.im, 3, samples.size());
    engine.ForwardWindowed(samples, window, n, bins.re, bins.im, 3);
    EXPECT_EQ(bins.re, expected.re) << n;
    EXPECT_EQ(bins.im, expected.im) << n;
  }
  Parts untouched{Values(9, 7), Values(9, 7)};
  EXPECT_EQ(CountFailedChecks([&] {
              engine.ForwardWindowed(Values(8), Values(7), 16, untouched.re, untouched.im);
              engine.ForwardWindowed(Values(17), Values(17), 16, untouched.re, untouched.im);
            }),
            2);
  EXPECT_EQ(untouched.re, Values(9, 7));
}

TEST(Fft, Hartley4096InvertsItself) {
  const Values samples = GaussianNoise(4096);
  Values x = samples;
  fht_4096(std::span<double, 4096>(x), false);
  const std::complex<double> bin = BinByDefinition({samples, Values(4096)}, 77);
  EXPECT_NEAR(x[77], bin.real() - bin.imag(), 1e-11);
  fht_4096(std::span<double, 4096>(x), true);
  EXPECT_TRUE(AllNear(x, samples, 1e-14));
}

TEST(Fft, UnfitLengthsAreReportedAndLeftAlone) {
  const std::pair<std::size_t, std::function<void(Values&, Values&)>> calls[] = {
      {12, fft_radix2},
      {0, fft_radix2},
      {8, fft_radix4},
      {4, fft_split_radix},
      {6, [](auto& re, auto& im) { ifft(re, im); }},
      {16, [](auto& re, auto& im) { real_fft(re, im, FftAlgorithm::kRadix4); }},
      {6, [](auto& re, auto& im) { fft_forward(re, im, 2); }},
      {8, [](auto& re, auto&) { fht_radix4(re); }},
      {100, [](auto& re, auto& im) { FftEngine().Transform(re, im); }},
      {128, [](auto& re, auto& im) { FftEngine().Forward(re, re, std::span(im).first(64)); }}};
  for (const auto& call : calls) {
    const Parts x{GaussianNoise(call.first), GaussianNoise(call.first)};
    EXPECT_EQ(CountFailedChecks([&] { EXPECT_TRUE(Turns(call.second, x, x)); }), 1) << call.first;
  }
}

}  // namespace
}  // namespace korvane::test

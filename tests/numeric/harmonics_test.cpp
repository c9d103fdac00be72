#include "numeric/fft/harmonics.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <numbers>
#include <regex>

#include "numeric/decibel.h"
#include "numeric/fft/fft_engine.h"
#include "numeric/window/main_lobe.h"
#include "numeric/window/window.h"
#include "tests/support/locations.h"
#include "tests/support/numeric.h"

namespace korvane::test {
namespace {

/// A sine of 1 V with harmonics, analysed at a sample rate that makes each bin 1 Hz.
struct Tone {
  std::size_t length = 4096;
  double frequency = 101;
  std::array<double, kHarmonicLineCount - 1> harmonics{};  ///< The amplitudes of harmonics 2 to 7.
  double offset = 0;
  double snr_db = 300;  ///< Infinite for no noise at all.
  WindowType window = WindowType::kBlackman;
  double parameter = 0;
  std::size_t recorded = length;

  HarmonicInfo Analyse() const {
    Values re = GaussianNoise(recorded), im(length);
    const double noise = std::sqrt(0.5) * std::pow(10, -snr_db / 20);
    for (std::size_t i = 0; i < recorded; ++i) {
      const double angle = 2 * std::numbers::pi * frequency * static_cast<double>(i) / static_cast<double>(length);
      re[i] = noise * re[i] + offset + std::sin(angle + 1);
      for (std::size_t k = 0; k < harmonics.size(); ++k)
        re[i] += harmonics[k] * std::sin((static_cast<double>(k) + 2) * angle);
    }
    const double gain = *window_apply(window, re, parameter);
    re.resize(length);
    FftEngine().Transform(re, im, gain * static_cast<double>(recorded));
    re.resize(length / 2);
    for (std::size_t k = 0; k < re.size(); ++k) re[k] = std::hypot(re[k], im[k]) * (k == 0 ? 1 : std::numbers::sqrt2);
    const double lobe =
        MainLobeHalfWidth(window, parameter).value() * static_cast<double>(length) / static_cast<double>(recorded);
    return harmonic_analysis(re, AmplitudeUnit::kDbVrms, frequency, length, lobe);
  }
};

TEST(Harmonics, TenPercentSecondHarmonicReadsTenPercent) {
  const Tone tones[] = {{},
                        {.length = 128, .frequency = 9},
                        {.length = 1024, .offset = 1},
                        {.frequency = 101.3, .offset = 1, .window = WindowType::kFlatTop},
                        {.frequency = 1500},  // The harmonic folds back.
                        {.length = 65536, .frequency = 20},
                        {.length = 65536, .frequency = 2001, .offset = 2, .recorded = 1000},
                        {.length = 65536, .frequency = 2001, .window = WindowType::kFlatTop, .recorded = 1000}};
  for (Tone tone : tones) {
    SCOPED_TRACE(fmt::format("{} Hz, {} of {} samples", tone.frequency, tone.recorded, tone.length));
    tone.harmonics[0] = 0.1;
    const HarmonicInfo info = tone.Analyse();
    EXPECT_NEAR(info.m_thd_percent_value, 10, 0.03);
    EXPECT_NEAR(info.m_thd_db_value, -20, 0.03);
    EXPECT_NEAR(info.m_sinad_value, 20, 0.03);
    EXPECT_NEAR(info.m_enob_value, 3.03, 0.01);
    EXPECT_NEAR(info.m_sfdr_value, 20, 0.03);
    EXPECT_NEAR(info.m_harmonic_amplitude[0], -3.01, 0.03);
    EXPECT_NEAR(info.m_harmonic_amplitude[1], -23.01, 0.03);
  }
}

TEST(Harmonics, SnrIsTheTrueOneAtAnyLength) {
  for (const double snr_db : {17, 37, 77}) {
    const Tone long_tone{.length = 262144, .frequency = 5001, .harmonics = {0.1}, .offset = 1, .snr_db = snr_db};
    EXPECT_NEAR(long_tone.Analyse().m_snr_value, snr_db, 0.1);
  }
  EXPECT_NEAR((Tone{.length = 1024, .snr_db = 37}.Analyse().m_snr_value), 37, 0.8);
  EXPECT_NEAR((Tone{.frequency = 101.5, .snr_db = 37}.Analyse().m_snr_value), 37, 0.5);
}

/// What a bin reads of a tone `distance` bins away, through a long hanning window.
double HanningScallop(double distance) {
  const double x = std::numbers::pi * distance;
  return distance == 0 ? 1 : std::sin(x) / x / (1 - distance * distance);
}

TEST(Harmonics, CleanTonesReadTheirTrueFiguresOnAndOffABin) {
  std::mt19937 random(22);
  std::uniform_real_distribution<double> level_db(-60, -20);
  std::bernoulli_distribution present(0.6);
  for (int i = 0; i < 160; ++i) {
    const int group = i / 4;
    Tone tone{.frequency = 20 + 6.75 * group + std::array{0.0, 0.25, 0.5, 0.8}[i % 4],
              .snr_db = INFINITY,
              .window = WindowType::kHanning};
    for (double& amplitude : tone.harmonics) amplitude = present(random) ? std::pow(10, level_db(random) / 20) : 0;
    if (std::ranges::max(tone.harmonics) == 0) tone.harmonics[i % 6] = 0.01;
    SCOPED_TRACE(fmt::format("{} Hz with {}", tone.frequency, fmt::join(tone.harmonics, ", ")));
    const HarmonicInfo info = tone.Analyse();

    double distortion = 0, spur = 0;
    const auto peak_bin_reads = [](double frequency) { return HanningScallop(frequency - std::round(frequency)); };
    for (std::size_t k = 0; k < tone.harmonics.size(); ++k) {
      distortion += tone.harmonics[k] * tone.harmonics[k];
      spur = std::max(spur, tone.harmonics[k] * peak_bin_reads(static_cast<double>(k + 2) * tone.frequency));
    }
    EXPECT_NEAR(info.m_thd_db_value, PowerToDb(distortion), 0.02);
    EXPECT_NEAR(info.m_thd_percent_value / (100 * std::sqrt(distortion)), 1, 0.003);
    EXPECT_NEAR(info.m_sfdr_value, -AmplitudeToDb(spur / peak_bin_reads(tone.frequency)), 0.01);
    // The side lobes of hanning set how high SNR reads: see the guide.
    EXPECT_GE(info.m_snr_value, 32);
    const double worse = std::min(info.m_snr_value, -info.m_thd_db_value);
    EXPECT_LE(info.m_sinad_value, worse);
    EXPECT_GE(info.m_sinad_value, worse - PowerToDb(2));
    EXPECT_GT(info.m_enob_value, 0);
  }
}

/// The table in the guide, each row read from a clean tone at the worst place between two bins.
TEST(Harmonics, EachWindowLetsSnrReadAsHighAsTheGuideSays) {
  std::ifstream guide(SourcePath("docs/guides/halvard.md"));
  const std::regex row(R"(\| `(\w+)`(?: ([\d.]+))? \| (-?\d+) \|)");
  int rows = 0;
  for (std::string line; std::getline(guide, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, row)) continue;
    ++rows;
    int type = 0;
    while (type < kWindowTypeCount && WindowName(static_cast<WindowType>(type)) != match[1].str()) ++type;
    ASSERT_LT(type, kWindowTypeCount) << line;
    const double parameter = match[2].matched ? std::stod(match[2]) : 0;
    double lowest = INFINITY;
    for (int tenths = 0; tenths <= 10; ++tenths) {
      const Tone tone{.frequency = 1024 + tenths / 20.0,
                      .snr_db = INFINITY,
                      .window = static_cast<WindowType>(type),
                      .parameter = parameter};
      lowest = std::min(lowest, tone.Analyse().m_snr_value);
    }
    EXPECT_NEAR(lowest, std::stod(match[3]), 1) << line;
  }
  EXPECT_GE(rows, kWindowTypeCount);
}

TEST(Harmonics, FoldsAndDropsDuplicates) {
  Values folded;
  for (int k = 2; k <= 7; ++k) folded.push_back(harmonic_frequency(k, 300, 1000));
  EXPECT_EQ(folded, (Values{400, 100, 200, 0, 200, 100}));

  Values magnitude(500, 1e-6);
  magnitude[100] = magnitude[200] = magnitude[400] = 0.1;
  magnitude[300] = 1;
  const HarmonicInfo info = harmonic_analysis(magnitude, AmplitudeUnit::kDbmVrms, 297, 1000, 2);
  EXPECT_TRUE(AllNear(info.m_harmonic_freq, {300, 400, 100, 200, 0, 0, 0}, 0));
  EXPECT_TRUE(AllNear(info.m_harmonic_amplitude, {60, 40, 40, 40, 0, 0, 0}, 1e-12));
  EXPECT_NEAR(info.m_thd_percent_value, 10 * std::sqrt(3), 1e-6);
}

TEST(Harmonics, SearchRanges) {
  Values magnitude(2048, 1.0);
  magnitude[46] = magnitude[53] = 3;
  EXPECT_EQ(find_peak_bin(magnitude, 4096, 50), 50);
  magnitude[47] = magnitude[52] = 2;
  EXPECT_EQ(find_peak_bin(magnitude, 4096, 50), 47);
  EXPECT_EQ(find_peak_bin(magnitude, 4096, 2048), 2047);

  const HarmonicInfo info{.m_harmonic_freq = {100}, .m_harmonic_bin = {100}};
  magnitude[100] = 50;
  magnitude[80] = magnitude[119] = 9;
  magnitude[120] = 4;
  EXPECT_EQ(find_spur_bin(magnitude, info, 2), 120);
  magnitude[79] = 4;
  EXPECT_EQ(find_spur_bin(magnitude, info, 2), 79);
}

// The search looks at blocks of bins by their largest first: the first of equal spurs wins wherever the blocks begin,
// and bins that are not numbers never do.
TEST(Harmonics, FindsTheFirstOfEqualSpursAndPassesOverNaN) {
  Values magnitude(4096, 1e-3);
  magnitude[2000] = 1;
  const HarmonicInfo info{.m_harmonic_freq = {2000}, .m_harmonic_bin = {2000}};
  magnitude[10] = magnitude[3000] = NAN;
  magnitude[300] = magnitude[493] = 0.5;
  EXPECT_EQ(find_spur_bin(magnitude, info, 2), 300);
  magnitude[3500] = magnitude[3563] = magnitude[3564] = 0.6;
  EXPECT_EQ(find_spur_bin(magnitude, info, 2), 3500);
  magnitude[3499] = 0.6;
  EXPECT_EQ(find_spur_bin(magnitude, info, 2), 3499);
  magnitude[130] = 0.6;
  EXPECT_EQ(find_spur_bin(magnitude, info, 2), 130);
  std::fill(magnitude.begin() + 4, magnitude.end(), NAN);
  magnitude[2000] = 1;
  EXPECT_EQ(find_spur_bin(magnitude, info, 2), std::nullopt);
}

TEST(Harmonics, DegenerateSpectraGiveZerosNotNaN) {
  const Values magnitude = Values(512, 1.0);
  for (const double fundamental : {0.5, 600.0, 1e12, double{NAN}}) {
    EXPECT_EQ(harmonic_analysis(magnitude, AmplitudeUnit::kVrms, fundamental, 1024, 2), HarmonicInfo{});
  }
  EXPECT_EQ(harmonic_analysis(magnitude, AmplitudeUnit::kVrms, 50, 0, 2), HarmonicInfo{});
  EXPECT_EQ(harmonic_analysis(Values(512), AmplitudeUnit::kDbmW, 50, 1024, 2).m_sinad_value, 0);
  EXPECT_EQ((Tone{.length = 8, .frequency = 2}.Analyse().m_snr_value), 0);
}

TEST(Spectrum, UnitsAndPhase) {
  const std::pair<AmplitudeUnit, Values> units[] = {{AmplitudeUnit::kVrms, {1, 0.1, 0}},
                                                    {AmplitudeUnit::kDbVrms, {0, -20, kFloorDb}},
                                                    {AmplitudeUnit::kDbmVrms, {60, 40, kFloorDb}},
                                                    {AmplitudeUnit::kDbmW, {13.0103, -6.9897, kFloorDb}}};
  for (const auto& [unit, expected] : units) {
    Values values{1, 0.1, 0};
    amplitude_to_unit(unit, values);
    EXPECT_TRUE(AllNear(values, expected, 1e-4));
  }
  const Values re{0, 0}, im{1, 1}, magnitude{0.001, 0.0011};
  Values phase(2);
  spectrum_phase(re, im, magnitude, PhaseUnit::kDegrees, phase);
  EXPECT_EQ(phase, (Values{0, 90}));
  spectrum_phase(re, im, magnitude, PhaseUnit::kRadians, phase);
  EXPECT_EQ(phase, (Values{0, std::numbers::pi / 2}));
}

}  // namespace
}  // namespace korvane::test

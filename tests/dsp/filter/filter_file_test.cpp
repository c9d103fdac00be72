#include <gmock/gmock.h>

#include "dsp/filter/filter_loader.h"
#include "tests/dsp/filter/example_filters.h"
#include "tests/support/numeric.h"
#include "tests/support/temp_folder.h"

namespace korvane::test {
namespace {

std::string Patched(std::string bytes, std::size_t offset, const std::string& patch) {
  return bytes.replace(offset, patch.size(), patch);
}

Values ImpulseThrough(const CBasicFilter& filter) {
  Values samples{1, 0, 0, 0};
  filter.FilterDoubles(samples);
  return samples;
}

TEST(FilterFile, EachLayoutLoadsFiltersAndSavesBitForBit) {
  const std::tuple<std::string, FilterKind, int, Values> cases[] = {
      {WindowFirFile({0.1, 0.2, -0.0}), FilterKind::kWindowFir, 48000, {0.1, 0.2, 0, 0}},
      {FreqFirFile(), FilterKind::kFreqFir, 8000, {0.25, 0.5, 0.25, 0}},
      {IirFile(), FilterKind::kIir, 1000, {0.25, 0.125, 0.3125, 0.15625}}};
  const TempFolder folder;
  for (const auto& [bytes, kind, sample_rate, response] : cases) {
    const auto loaded = LoadFilter(folder.Write("in.fdd", bytes));
    ASSERT_TRUE(loaded) << loaded.Message();
    CBasicFilter& filter = **loaded;
    EXPECT_EQ(filter.GetKind(), kind);
    EXPECT_EQ(filter.GetSampleRate(), sample_rate);
    EXPECT_EQ(ImpulseThrough(filter), response);
    ASSERT_TRUE(filter.SaveFile(folder / "out.fdd"));
    EXPECT_EQ(Contents(folder / "out.fdd"), bytes);
    EXPECT_EQ(filter.GetDisplayName(), "out.fdd");
  }
}

TEST(FilterFile, ADesignComesBackWhole) {
  const TempFolder folder;
  CFreqFirFilter designed = Designed(CFreqFirFilter()), loaded;
  designed.Draft().order = 5;  // Only a draft, so not for the file.
  ASSERT_TRUE(designed.SaveFile(folder / "f.fdd"));
  ASSERT_TRUE(loaded.LoadFile(folder / "f.fdd"));
  EXPECT_EQ(Contents(folder / "f.fdd").size(), 28 + 16 * 7 + 8 * 20);
  EXPECT_EQ(loaded.Parameters(), designed.Parameters());
  EXPECT_EQ(loaded.Coefficients(), designed.Coefficients());
}

TEST(FilterFile, EveryIirDesignLoadsBack) {
  const TempFolder folder;
  for (const BandType band : {BandType::kLowPass, BandType::kHighPass, BandType::kBandPass, BandType::kBandStop}) {
    for (const IirMethod method :
         {IirMethod::kButterworth, IirMethod::kChebyshev1, IirMethod::kChebyshev2, IirMethod::kElliptic}) {
      for (const int order : {1, 2, 5}) {  // odd orders have a real root
        CIirFilter designed;
        designed.SetBandType(band);
        designed.Draft().method = method;
        designed.Draft().order = order;
        ASSERT_TRUE(designed.Design());
        ASSERT_TRUE(designed.SaveFile(folder / "f.fdd"));
        CIirFilter loaded;
        EXPECT_TRUE(loaded.LoadFile(folder / "f.fdd"))
            << static_cast<int>(band) << ' ' << static_cast<int>(method) << ' ' << order;
      }
    }
  }
}

TEST(FilterFile, Detection) {
  const TempFolder folder;
  const std::pair<std::string, FilterKind> cases[] = {
      {"IIRx", FilterKind::kIir},    {"FIR\x01", FilterKind::kWindowFir}, {"FIR\x07", FilterKind::kFreqFir},
      {"FIR", FilterKind::kFreqFir}, {"fir\x01", FilterKind::kNone},      {"", FilterKind::kNone}};
  for (const auto& [bytes, kind] : cases) EXPECT_EQ(DetectFilterFileType(folder.Write("f.fdd", bytes)), kind) << bytes;
  EXPECT_EQ(DetectFilterFileType(folder / "missing.fdd"), FilterKind::kNone);
}

template <typename Filter>
void ExpectRefused(const std::string& sound, std::vector<std::string> damaged) {
  for (std::size_t size = 0; size < sound.size(); ++size) damaged.push_back(sound.substr(0, size));
  Filter filter = Designed(Filter());
  const Filter before = filter;
  for (const std::string& bytes : damaged) {
    EXPECT_FALSE(filter.LoadBytes(bytes)) << "case " << &bytes - damaged.data();
    EXPECT_EQ(filter.Parameters(), before.Parameters());
    EXPECT_EQ(ImpulseThrough(filter), ImpulseThrough(before));
  }
}

TEST(FilterFile, DamageIsRefusedAndLeavesTheFilterAsItWas) {
  const std::string window = WindowFirFile({1, 2}), freq = FreqFirFile(), iir = IirFile();
  const std::string nan = Pack(double{NAN}), infinity = Pack(HUGE_VAL), huge = Pack(INT32_MAX), negative = Pack(-1);
  ExpectRefused<CWindowFirFilter>(
      window,
      {iir, Patched(window, 4, Pack(4)), Patched(window, 8, Pack(18)), Patched(window, 12, nan),
       Patched(window, 20, Pack(0)), Patched(window, 24, huge), Patched(window, 32, negative),
       Patched(window, 32, huge), Patched(window, 44, infinity), WindowFirFile({}), WindowFirFile(Values(4097))});
  ExpectRefused<CFreqFirFilter>(
      freq, {Patched(freq, 4, negative), Patched(freq, 20, huge), Patched(freq, 40, nan), Patched(freq, 56, Pack(0)),
             Patched(freq, 56, Pack(4096)) + Pack(std::array<double, 4096>{}), Patched(freq, 24, Pack(-5.0)),
             Patched(freq, 32, Pack(99.0))});
  ExpectRefused<CIirFilter>(iir, {window, Patched(iir, 4, negative), Patched(iir, 8, "\x04"), Patched(iir, 41, huge),
                                  Patched(iir, 53, Pack(0.5)), Patched(iir, 77, Pack(0)), Patched(iir, 97, nan),
                                  Patched(iir, 37, huge), Patched(iir, 37, Pack(2)), Patched(iir, 4, Pack(0))});
}

TEST(FilterFile, AnUnstableFilterIsAccepted) {
  const auto filter = Loaded<CIirFilter>(Patched(IirFile(), 81, Pack(2.0)));
  EXPECT_EQ(ImpulseThrough(filter), (Values{0.25, 0.5, 1.25, 2.5}));
}

TEST(FilterFile, FailuresNameTheFile) {
  const TempFolder folder;
  const std::filesystem::path path = folder / "missing" / "f.fdd";
  CIirFilter filter = Designed(CIirFilter());
  for (const Status& status : {filter.SaveFile(path), filter.ExportCoefficients(path, {}),
                               filter.ExportZeroPole(path, {}), filter.LoadFile(path), LoadFilter(path).GetStatus()}) {
    EXPECT_FALSE(status);
    EXPECT_THAT(status.Message(), testing::HasSubstr(path.string()));
  }
  EXPECT_EQ(filter.GetPath(), path);
}

TEST(FilterFile, AFilterWithoutADesignIsHarmless) {
  const TempFolder folder;
  CWindowFirFilter fir;
  CIirFilter iir;
  for (CBasicFilter* filter : std::array<CBasicFilter*, 2>{&fir, &iir}) {
    EXPECT_FALSE(filter->SaveFile(folder.Write("f.fdd", "old")));
    EXPECT_EQ(Contents(folder / "f.fdd"), "old");
    EXPECT_EQ(ImpulseThrough(*filter), (Values{1, 0, 0, 0}));
    EXPECT_EQ(filter->GetMagnitude(8), Values());
    EXPECT_EQ(filter->GetZeros(), Roots());
  }
}

}  // namespace
}  // namespace korvane::test

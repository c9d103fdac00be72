#include <gmock/gmock.h>

#include "tests/dsp/filter/example_filters.h"
#include "tests/support/locations.h"
#include "tests/support/temp_folder.h"

namespace korvane::test {
namespace {

/// Compares both exports with the files in listings/, which are in GBK with CR LF line ends.
void ExpectListings(CBasicFilter&& filter, const std::string& name, const ListingFormat& format) {
  const TempFolder folder;
  ASSERT_TRUE(filter.ExportCoefficients(folder / "coefficients.txt", format));
  ASSERT_TRUE(filter.ExportZeroPole(folder / "roots.txt", format));
  for (const std::string form : {"coefficients.txt", "roots.txt"}) {
    EXPECT_EQ(Contents(folder / form), Contents(SourcePath("tests/dsp/filter/listings/" + name + ("_" + form))))
        << name;
  }
}

TEST(FilterText, Listings) {
  const std::string six_taps = WindowFirFile({-0.25, 0.5, 1, -0.75, 0.25, 0.125});
  for (const auto& [language, tag] : {std::pair{FilterLanguage::kEnglish, "_en"}, {FilterLanguage::kChinese, "_zh"}}) {
    ExpectListings(Loaded<CWindowFirFilter>(six_taps, language), std::string("window") + tag, {.width = 10});
    ExpectListings(
        Loaded<CFreqFirFilter>("FIR\x02" + Pack(6, 2.12, 8000, 2, 0.0, 1.0, 1.23456, 0.0, 2, 0.2, 0.5), language),
        std::string("freq") + tag, {.width = -8, .precision = 2, .multiplier = 2});
    ExpectListings(Loaded<CIirFilter>(IirFile(), language), std::string("iir") + tag,
                   {.precision = 3, .notation = 'e'});
  }
}

TEST(FilterText, ArraysAreIntOnlyWhenEveryNumberIsWhole) {
  const TempFolder folder;
  const auto listing = [&](CBasicFilter&& filter, const ListingFormat& format) {
    EXPECT_TRUE(filter.ExportCoefficients(folder / "c.txt", format));
    return Contents(folder / "c.txt");
  };
  const auto window = [] { return Loaded<CWindowFirFilter>(WindowFirFile({-0.25, 0.5, 1})); };
  EXPECT_THAT(listing(window(), {}),
              testing::HasSubstr("double h[3]={\r\n              -0.250000, 0.500000, 1.000000"));
  EXPECT_THAT(listing(window(), {.precision = 0, .multiplier = 32768}),
              testing::HasSubstr("int h[3]={\r\n              -8192, 16384, 32768"));
  EXPECT_THAT(listing(window(), {.precision = 2, .multiplier = 4}), testing::HasSubstr("int h[3]={"));
  EXPECT_THAT(listing(Loaded<CWindowFirFilter>(WindowFirFile({2})), {.precision = 0, .multiplier = 1 << 30}),
              testing::HasSubstr("double h[1]={\r\n              2147483648"))
      << "beyond an int";

  const std::string iir = listing(Loaded<CIirFilter>(IirFile()), {.precision = 1, .multiplier = 2});
  EXPECT_THAT(iir, testing::HasSubstr("double b[3]={\r\n              0.5, 0.0, 0.5"));
  EXPECT_THAT(iir, testing::HasSubstr("int a[2]={\r\n              2.0, -1.0"));
}

TEST(FilterText, Reports) {
  EXPECT_EQ(CWindowFirFilter().GetReport(),
            "Window Method\nLowpass\nSample:1000\nPass 200\nWindow Type:kaiser\nWindow Para:2.12\nLength 10\n");
  CWindowFirFilter high_pass(FilterLanguage::kChinese);
  high_pass.SetBandType(BandType::kHighPass);
  high_pass.Draft().window = WindowType::kHamming;
  EXPECT_EQ(Designed(high_pass).GetReport(),
            "窗函数法\n高通\n采样率:1000\n阻带下限频率 300\n窗类型:hamming\n长度 11\n");

  EXPECT_EQ(Loaded<CFreqFirFilter>(FreqFirFile()).GetReport(),
            "Freq Sample Method\nNormal Freq(0-1)\n0 1 \nMargin of sample points\n1.235 0 \nWindow Type:hamming\n"
            "Length 2\n");
  EXPECT_EQ(Loaded<CFreqFirFilter>(FreqFirFile(), FilterLanguage::kChinese).GetReport(),
            "频率采样法\n归一化频率(0-1)\n0 1 \n频率点幅度\n1.235 0 \n窗类型:hamming\n长度2\n");

  EXPECT_EQ(CIirFilter().GetReport(), "Lowpass\nSample 1000\nPass 200\nStop 400\nAp 3\nAs 15\nButterworth\nOrder 2\n");
  EXPECT_EQ(
      CIirFilter(FilterLanguage::kChinese).GetReport(),
      "低通\n采样率:1000\n通带截止频率:200\n阻带截止频率:400\n通带最大衰减3\n阻带最小衰减15\n巴特沃斯型\n阶数2\n");
}

TEST(FilterText, AutomaticNames) {
  EXPECT_EQ(CFreqFirFilter().MakeAutoName({}), "fir_freq_rectangle_0");
  EXPECT_EQ(CIirFilter().MakeAutoName({}), "iir_lp_btwh_0");
  EXPECT_EQ(Loaded<CIirFilter>(IirFile()).MakeAutoName({}), "iir_sp_chey_I_0");

  const TempFolder folder;
  for (const char* name : {"fir_lp_kaiser_3.fdd", "fir_lp_kaiser_19.fdd", "fir_lp_kaiser_9.txt", "fir_lp_kaiser_50.FDD",
                           "fir_lp_kaiser_x.fdd", "my_fir_lp_kaiser_70.fdd", "fir_lp_kaiser_80.fdd/inside"}) {
    folder.Write(name, "");
  }
  const CWindowFirFilter filter;
  EXPECT_EQ(filter.MakeAutoName(folder / ".fdd"), "fir_lp_kaiser_20");
  EXPECT_EQ(filter.MakeAutoName(folder / "a.txt"), "fir_lp_kaiser_10");
  EXPECT_EQ(filter.MakeAutoName(folder / "a.bmp"), "fir_lp_kaiser_0");
  EXPECT_EQ(filter.MakeAutoName(folder / "a"), "fir_lp_kaiser_0");
  EXPECT_EQ(filter.MakeAutoName(folder / "missing" / "a.fdd"), "");
}

}  // namespace
}  // namespace korvane::test

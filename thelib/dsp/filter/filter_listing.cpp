#include "dsp/filter/filter_listing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "dsp/filter/filter_text.h"
#include "platform/file.h"
#include "platform/gbk.h"
#include "platform/numbers.h"

namespace korvane {
namespace {

constexpr std::size_t kValuesPerLine = 5;
constexpr std::string_view kArrayLineBreak = "\n              ";
/// The bound of a number's width and precision.
constexpr int kMostPlaces = 1000;

constexpr FilterText kBanner = {
    "/*-------------------------------------------------------------\n"
    "                   File Infomation\n"
    "     CompanyName:Korvane Rovidezide Technology\n"
    "                 Software:Pellan\n"
    "--------------------------------------------------------------*/\n",
    "/*-------------------------------------------------------------\n"
    "                       文件信息\n"
    "                 公司:Korvane\n"
    "                 软件:Pellan\n"
    "--------------------------------------------------------------*/\n"};

constexpr std::string_view kChineseExplanation =
    "/*--------------------------------说明-----------------------------------\n"
    "   H(z)的给出形式为\n";
constexpr FilterText kFirExplanation = {
    "/*----------------------------Information-----------------------------------\n", kChineseExplanation};
constexpr FilterText kIirExplanation = {
    "/*--------------------------------Information-----------------------------------\n", kChineseExplanation};
constexpr std::string_view kFirFormula = "                        H(z)=b(0)+b(1)z^(-1)+ ... + b(n)z^(-n)\n*/\n";
constexpr std::string_view kIirFormula =
    "                        b(0)+b(1)z^(-1)+ ... + b(n)z^(-n)\n"
    "                 H(z)=------------------------------------------\n"
    "                        a(0)+a(1)z^(-1)+ ... + a(n)z^(-n)\n*/\n";

constexpr FilterText kDesign = {"/*\n{}Multiplied Coefficient:{}\n*/\n\n", "/*\n{}乘以系数:{}\n*/\n\n"};
constexpr FilterText kZeroPoleHeading = {
    "/*---------------------------------Zero-Pole----------------------------------*/\n",
    "/*---------------------------------零极点形式----------------------------------*/\n"};
constexpr FilterText kPolesHeading = {
    "\n/*---------------------------------Poles----------------------------------*/\n",
    "\n/*---------------------------------极点----------------------------------*/\n"};

FilterText ZerosHeading(FilterKind kind) {
  constexpr std::string_view kChinese = "/*---------------------------------零点----------------------------------*/\n";
  switch (kind) {
    case FilterKind::kWindowFir:
      return {"/*---------------------------------Zeros---------------------------------*/\n", kChinese};
    case FilterKind::kFreqFir:
      return {"/*--------------------------------Zeros----------------------------------*/\n", kChinese};
    default: return {"/*---------------------------------Zeros----------------------------------*/\n", kChinese};
  }
}

}  // namespace

std::string GetFilterFileBanner(FilterLanguage language) { return kBanner.Format(language); }

FilterListing::FilterListing(FilterKind kind, FilterLanguage language, const ListingFormat& format)
    : kind_(kind), language_(language), format_(format), text_(GetFilterFileBanner(language)) {
  format_.width = std::clamp(format.width, -kMostPlaces, kMostPlaces);
  format_.precision = format.precision < 0 ? ListingFormat().precision : std::min(format.precision, kMostPlaces);
}

void FilterListing::AddTransferFunction() {
  const bool iir = kind_ == FilterKind::kIir;
  text_ += (iir ? kIirExplanation : kFirExplanation).Format(language_);
  text_ += iir ? kIirFormula : kFirFormula;
}

void FilterListing::AddZeroPoleHeading() { text_ += kZeroPoleHeading.Format(language_); }

void FilterListing::AddDesign(std::string_view description) {
  text_ += kDesign.Format(language_, description, format_.multiplier);
}

void FilterListing::AddArray(std::string_view name, std::span<const double> values) {
  std::vector<std::string> numbers;
  for (const double value : values) numbers.push_back(Number(value));
  // An int array is what a multiplier is for; fractions in one would become zeros.
  const bool whole = std::ranges::all_of(numbers, [](const std::string& number) {
    const std::optional<double> value = ParseNumber<double>(number);
    return value && std::trunc(*value) == *value && std::abs(*value) <= std::numeric_limits<std::int32_t>::max();
  });
  if (!text_.ends_with('\n')) text_ += '\n';
  text_ += fmt::format("{} {}[{}]={{{}", whole ? "int" : "double", name, values.size(), kArrayLineBreak);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text_ += ", ";
    if (i > 0 && i % kValuesPerLine == 0) text_ += kArrayLineBreak;
    text_ += numbers[i];
  }
  text_ += kArrayLineBreak;
  text_ += "};";
}

void FilterListing::AddZeros(std::span<const std::complex<double>> zeros) {
  text_ += ZerosHeading(kind_).Format(language_);
  AddRoots(zeros);
}

void FilterListing::AddPoles(std::span<const std::complex<double>> poles) {
  text_ += kPolesHeading.Format(language_);
  AddRoots(poles);
}

Status FilterListing::Save(const std::filesystem::path& path) const {
  std::string lines;
  for (const char c : text_) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  const Result<std::string> encoded = ToGbk(lines);
  return encoded ? WriteWholeFile(path, *encoded) : FileFailure("write", path, encoded.Message());
}

void FilterListing::AddRoots(std::span<const std::complex<double>> roots) {
  for (const std::complex<double> root : roots)
    text_ += fmt::format("\t{}+i{}\n", Number(root.real()), Number(root.imag()));
}

std::string FilterListing::Number(double value) const {
  value *= format_.multiplier;
  const std::string digits = format_.notation == 'f' ? fmt::format("{:.{}f}", value, format_.precision)
                                                     : fmt::format("{:.{}e}", value, format_.precision);
  return format_.width < 0 ? fmt::format("{:<{}}", digits, -format_.width)
                           : fmt::format("{:>{}}", digits, format_.width);
}

}  // namespace korvane

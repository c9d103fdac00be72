#pragma once

#include <complex>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "dsp/filter/basic_filter.h"

namespace korvane {

/// The text of an export, meant to be pasted into C source. It opens with the banner.
class FilterListing {
 public:
  FilterListing(FilterKind kind, FilterLanguage language, const ListingFormat& format);

  /// The comment that shows the form of H(z).
  void AddTransferFunction();
  void AddZeroPoleHeading();
  /// The comment with the design and the multiplier.
  void AddDesign(std::string_view description);
  void AddArray(std::string_view name, std::span<const double> values);
  void AddZeros(std::span<const std::complex<double>> zeros);
  void AddPoles(std::span<const std::complex<double>> poles);

  /// Writes the text in GBK with CR LF line ends.
  Status Save(const std::filesystem::path& path) const;

 private:
  void AddRoots(std::span<const std::complex<double>> roots);
  std::string Number(double value) const;

  FilterKind kind_;
  FilterLanguage language_;
  ListingFormat format_;
  std::string text_;
};

/// The comment that opens every listing.
std::string GetFilterFileBanner(FilterLanguage language);

}  // namespace korvane

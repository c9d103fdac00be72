#pragma once

#include <cstddef>
#include <memory>

namespace korvane {

/// The tables, the work space and the vector code behind FftEngine, for one length.
class RealTransform {
 public:
  static constexpr std::size_t kShortest = 64;

  /// With the widest vectors that this processor has. `length` is a power of two, at least kShortest.
  static std::unique_ptr<RealTransform> MakeFastest(std::size_t length);
  /// With the vectors that every processor has.
  static std::unique_ptr<RealTransform> MakePortable(std::size_t length);

  virtual ~RealTransform() = default;

  /// Writes bins 0 to N/2, times `factor`. The samples are all read before the first bin is written. Those from
  /// `zeros_from` on are taken as zero and not read, and the work on them is skipped: a record padded to a longer
  /// transform costs less. Each sample is taken times its value in `window` where that is not null.
  virtual void Run(const double* samples, const double* window, double* re, double* im, double factor,
                   std::size_t zeros_from) = 0;
  /// As Run(), but writes only sqrt((re^2 + im^2) / 2) * `rms_factor` of bins 0 to N/2 - 1 into `rms`, rounded as a
  /// plain loop over the bins rounds it, and returns bin 0, which is real.
  virtual double RunRms(const double* samples, const double* window, double* rms, double factor, double rms_factor,
                        std::size_t zeros_from) = 0;
};

}  // namespace korvane

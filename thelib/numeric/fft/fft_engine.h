#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace korvane {

class RealTransform;

/// The fast transform of real samples: X[k] = sum of x[n] * exp(-2 pi j n k / N), for N a power of two.
///
/// Tables and work space are kept until the length changes, so repeated transforms allocate nothing. One thread at a
/// time may use an engine. A length that is no power of two, or arrays that do not fit it, are reported as a failed
/// check and nothing is written.
class FftEngine {
 public:
  FftEngine();
  FftEngine(FftEngine&&) noexcept;
  FftEngine& operator=(FftEngine&&) noexcept;
  ~FftEngine();

  /// Bins 0 to N/2 of the N = `samples.size()` samples, each divided by `scale`. `re` and `im` hold at least N/2 + 1
  /// values; either may be the array of the samples. This is all that a spectrum needs.
  ///
  /// The samples from `zeros_from` on are taken as zero and not read, and the work that they would take is skipped.
  /// A record padded with zeros to a longer transform is thus cheaper than a full one, and need not be filled up.
  void Forward(std::span<const double> samples, std::span<double> re, std::span<double> im, double scale = 1,
               std::size_t zeros_from = SIZE_MAX);

  /// As Forward() of `length` samples, of which those given are the first and the rest zeros, with each sample taken
  /// times its value in `window`, which is as long as `samples`. This saves writing the windowed samples out first.
  void ForwardWindowed(std::span<const double> samples, std::span<const double> window, std::size_t length,
                       std::span<double> re, std::span<double> im, double scale = 1);

  /// As ForwardWindowed(), but writes only what a spectrum shows of bins 0 to N/2 - 1 into `rms`, which holds N/2
  /// values: bin 0 as its magnitude, |re|, and every other bin as its RMS value times `factor`, sqrt((re^2 + im^2) / 2)
  /// * factor, rounded as a plain loop over the bins of ForwardWindowed() rounds it. The bins themselves are written
  /// nowhere, which saves their room and a pass over them.
  void RmsWindowed(std::span<const double> samples, std::span<const double> window, std::size_t length,
                   std::span<double> rms, double scale = 1, double factor = 1);

  /// In place, with all N bins: `re` holds the samples on entry, `im` is as long and need not be cleared.
  void Transform(std::span<double> re, std::span<double> im, double scale = 1);

  /// Undoes an unscaled Forward(): the N = `samples.size()` samples whose bins 0 to N/2 are given. The bins are used
  /// up as work space, and `samples` is an array of its own.
  void Inverse(std::span<double> re, std::span<double> im, std::span<double> samples);

 private:
  void Run(const double* samples, const double* window, std::size_t length, std::span<double> re, std::span<double> im,
           double scale, std::size_t zeros_from);
  /// Made anew when the length changes.
  RealTransform& TransformOf(std::size_t length);

  std::size_t length_ = 0;
  std::unique_ptr<RealTransform> transform_;
};

}  // namespace korvane

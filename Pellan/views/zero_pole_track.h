#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "wavefile/tracks/wave_mng.h"

namespace korvane::pellan {

enum class RootKind : std::uint8_t { kPole = 0, kZero = 1 };

/// A root in the z-plane.
struct ZeroPoleMark {
  double x = 0;
  double y = 0;
  RootKind kind = RootKind::kPole;

  bool operator==(const ZeroPoleMark&) const = default;
};

/// The marks of one trace. The plot sets the window and its size in pixels, the track fills in the rest.
struct plot_zeropolepoints {
  TrackRange x_range;
  TrackRange y_range;
  int pixel_width = 1;
  int pixel_height = 1;

  /// Of the part of the window that the track covers.
  double area_per_pixel = 0;
  std::vector<ZeroPoleMark> points{};
};

/// A fixed number of zeros and poles, kept sorted by real and then by imaginary part.
class WaveZeroPole2DTrack final : public AbsWaveTrack {
 public:
  WaveZeroPole2DTrack(std::string name, WaveTrackInfo info, std::size_t capacity, TrackRange x_range,
                      TrackRange y_range);

  std::uint64_t GetLength() const override { return written_ ? points_.size() : 0; }
  std::optional<TrackRange> GetXRange() const override { return x_range_; }

  /// A write that does not fit is refused.
  bool WritePoints(std::span<const ZeroPoleMark> points, std::size_t position);
  /// The mark with the smallest |dx| + |dy|, the first of equals.
  std::optional<ZeroPoleMark> FindNearestPoint(XyPoint near) const;
  /// False, with the request untouched, until something is written.
  bool FillZeroPolePoints(plot_zeropolepoints& request) const;

 private:
  void SortPoints();

  TrackRange x_range_;
  TrackRange y_range_;
  std::vector<ZeroPoleMark> points_;
  bool written_ = false;
};

// The store's operations on these tracks. A name that no such track bears gives false.

void AddZeroPoleTrack(WaveMng& store, std::string name, std::size_t capacity, WaveTrackInfo info, TrackRange x_range,
                      TrackRange y_range);
bool WriteZeroPoleTrack(WaveMng& store, std::string_view name, std::span<const ZeroPoleMark> points);
bool BuildZeroPolePoints(const WaveMng& store, std::string_view name, plot_zeropolepoints& request);

}  // namespace korvane::pellan

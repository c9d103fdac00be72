#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace korvane {

/// Timing is taken from the first hundred periods of a frame.
inline constexpr std::size_t kMaxMarks = 101;

/// Sample numbers, or distances between them.
class MarkList {
 public:
  void push_back(std::size_t mark) { marks_[size_++] = mark; }
  void clear() { size_ = 0; }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == kMaxMarks; }
  std::size_t operator[](std::size_t index) const { return marks_[index]; }
  std::size_t back() const { return marks_[size_ - 1]; }
  const std::size_t* begin() const { return marks_.data(); }
  const std::size_t* end() const { return begin() + size_; }

 private:
  std::array<std::size_t, kMaxMarks> marks_{};
  std::size_t size_ = 0;
};

/// The mean of the values, taken without those that lie well below the mean of all: those are glitches. Every value
/// weighs alike, so that the mean of the distances between successive marks is their whole span over their number,
/// whose error is that of two marks and not of one distance. 0 for no values.
double RobustPeriodAverage(std::span<const std::size_t> lengths);

}  // namespace korvane

#pragma once

namespace korvane {

/// The window of input voltages in which a channel records, in millivolts at the probe's tip. The minimum lies
/// between the board's lowest input times the probe and 0, the maximum between 0 and its highest input times the probe,
/// and the minimum stays below the maximum. A form shows the bounds and tells the user a refusal.
class InputRange {
 public:
  /// From `low` to `high`, both included.
  struct Bounds {
    int low;
    int high;

    bool operator==(const Bounds&) const = default;
  };
  enum class Refusal { kNone, kMinimumNotBelowMaximum, kMaximumNotAboveMinimum };

  /// `board` is what the board takes without a probe. Values outside their bounds move to the nearer edge, and a
  /// window that is empty then becomes the widest.
  InputRange(Bounds board, int probe, int minimum_mv, int maximum_mv);

  int probe() const { return probe_; }
  int minimum_mv() const { return minimum_mv_; }
  int maximum_mv() const { return maximum_mv_; }
  Bounds MinimumBounds() const { return {Scaled(board_.low), 0}; }
  Bounds MaximumBounds() const { return {0, Scaled(board_.high)}; }

  /// A factor below 1 counts as 1. The bounds follow, and a value outside them moves to the nearer edge.
  void SetProbe(int factor);
  /// A value outside its bounds moves to the nearer edge first. A refusal changes nothing.
  Refusal SetMinimum(int millivolts);
  Refusal SetMaximum(int millivolts);

  bool operator==(const InputRange&) const = default;

 private:
  int Scaled(int millivolts) const;
  void FitIntoBounds();

  Bounds board_;
  int probe_ = 1;
  int minimum_mv_ = 0;
  int maximum_mv_ = 0;
};

}  // namespace korvane

#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/subscription.h"
#include "scope/passfail/mask.h"
#include "scope/passfail/pass_fail_settings.h"

namespace korvane {

struct PassFailCounts {
  int total = 0;
  int pass = 0;
  int fail = 0;

  bool operator==(const PassFailCounts&) const = default;
};

/// One pass/fail test: its settings, its mask and its counters. The dialog sets it up, the plot builds and draws the
/// mask, and the calculation thread tests the frames; every method may be called from any thread.
class SbqPassFailInfo {
 public:
  PassFailSettings GetSettings() const;
  /// A new channel or tolerance shapes the mask when that is next built.
  void SetSettings(const PassFailSettings& settings);
  /// "CH1" or "CH2".
  std::string GetChannelName() const;

  /// True while the dialog is open. Only then is the mask drawn and are frames tested.
  bool IsMaskShown() const;
  void ShowMask(bool shown);

  /// Makes the mask from the channel's present track. False, and an earlier mask stays, when none of it is in view.
  bool BuildMask(const MaskGeometry& geometry, const WaveMng& store);
  /// Makes the mask's pixels anew for a plot area of another size.
  void BuildMaskEnvelope(int width, int height);
  /// The outline as one polyline, relative to the plot area; empty before the first mask.
  std::vector<MaskPoint> GetMaskPoints() const;

  /// Resets the counters.
  void Start();
  void Stop();
  bool IsTesting() const;
  PassFailCounts GetCounts() const;

  /// Tests and counts the channel's present track, in the window and scale of `geometry` on the mask's pixels. True
  /// when it meets the stop condition, which also ends the test.
  bool TestFrame(const MaskGeometry& geometry, const WaveMng& store);

  /// `on_result` runs on the testing thread after each counted frame, with the answer of TestFrame.
  [[nodiscard]] Subscription SubscribeResults(std::function<void(bool stopped)> on_result);

 private:
  enum class Verdict { kPassed, kFailed, kNotTested };

  void RebuildMask();
  Verdict Judge(MaskGeometry geometry, const WaveMng& store);

  mutable std::mutex mutex_;
  PassFailSettings settings_;
  bool mask_shown_ = false;
  bool testing_ = false;
  PassFailCounts counts_;

  TraceWindow reference_;
  MaskGeometry mask_geometry_;
  std::vector<MaskPoint> mask_points_;

  // Kept from frame to frame for their capacity.
  TraceWindow frame_;
  plotpointsex frame_envelope_;
  std::vector<MaskPoint> frame_points_;

  CallbackList<bool> results_;
};

}  // namespace korvane

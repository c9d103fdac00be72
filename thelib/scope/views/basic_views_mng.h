#pragma once

#include <functional>

#include "platform/settings.h"
#include "platform/subscription.h"
#include "scope/readouts.h"
#include "scope/views/trace_names.h"

namespace korvane {

/// Which read-outs the plots print.
struct MeasureDisplay {
  ReadoutSwitches switches;
  PerMeasuredTrace<MeasureShowFlags> waves{
      {DefaultMeasureShowFlags(), DefaultMeasureShowFlags(), DefaultMeasureShowFlags()}};
  PerFftTrace<FftShowFlags> spectra{};

  bool operator==(const MeasureDisplay&) const = default;
};

/// Keeps the choice of read-outs that all views share. For the UI thread only.
class CSbqBasicViewsMng {
 public:
  void LoadSettings(const Settings& settings);
  void SaveSettings(Settings& settings) const;

  /// Plots may point into it.
  const MeasureDisplay& GetDisplay() const { return display_; }
  /// Also tells the views.
  void SetDisplay(const MeasureDisplay& display);

  Subscription AddView(std::function<void()> on_display_changed) {
    return views_.Subscribe(std::move(on_display_changed));
  }

 private:
  MeasureDisplay display_;
  CallbackList<> views_;
};

}  // namespace korvane

#pragma once

#include <QCoreApplication>
#include <functional>
#include <memory>

#include "panes/grid/property_item.h"
#include "wave/input_range.h"

namespace korvane {

/// The group "Sample Range(mV)" of a recording channel: "Input Min(mV)" and "Input Max(mV)", within the bounds of an
/// `InputRange`. An entry that crosses the other end is refused with a message, and its row shows the stored value
/// again. The rows and this object may each outlive the other.
class InputRangeRows {
  Q_DECLARE_TR_FUNCTIONS(InputRangeRows)

 public:
  /// `changed` gets the range after each entry that the user made and the range took. Messages go over `parent`.
  InputRangeRows(PropertyItem& channel_group, const InputRange& range, QWidget& parent,
                 std::function<void(const InputRange&)> changed);

  const InputRange& Range() const;
  /// The rows' bounds follow the probe, and so do the values that leave them. Calls nobody: store `Range()`.
  void SetProbe(int factor);

  /// What the user is told; nothing for `kNone`.
  static QString RefusalText(InputRange::Refusal refusal);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace korvane

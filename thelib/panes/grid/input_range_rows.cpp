#include "panes/grid/input_range_rows.h"

#include <QPointer>
#include <QWidget>

#include "panes/grid/rows.h"
#include "panes/message_box.h"

namespace korvane {
namespace {

IntRange RowRange(InputRange::Bounds bounds) { return {bounds.low, bounds.high}; }

}  // namespace

struct InputRangeRows::State {
  InputRange range;
  QPointer<QWidget> parent;
  std::function<void(const InputRange&)> changed;
  std::weak_ptr<CSimBoundedNumberSubProp> minimum;
  std::weak_ptr<CSimBoundedNumberSubProp> maximum;

  void Show() const {
    if (const auto row = minimum.lock()) {
      row->SetRange(RowRange(range.MinimumBounds()));
      row->SetValue(range.minimum_mv());
    }
    if (const auto row = maximum.lock()) {
      row->SetRange(RowRange(range.MaximumBounds()));
      row->SetValue(range.maximum_mv());
    }
  }

  void Take(InputRange::Refusal refusal) {
    Show();
    if (refusal == InputRange::Refusal::kNone) return changed(range);
    ShowMessage(parent, RefusalText(refusal));
  }
};

InputRangeRows::InputRangeRows(PropertyItem& channel_group, const InputRange& range, QWidget& parent,
                               std::function<void(const InputRange&)> changed)
    : state_(std::make_shared<State>(State{range, &parent, std::move(changed), {}, {}})) {
  PropertyItem& group = channel_group.AddGroup(tr("Sample Range(mV)"));
  // The rows keep the state; it knows them only weakly.
  auto& minimum = AddSpinNumber(group, tr("Input Min(mV)"), range.minimum_mv(), RowRange(range.MinimumBounds()),
                                tr("Set Input Min(mV)"),
                                [state = state_](int millivolts) { state->Take(state->range.SetMinimum(millivolts)); });
  auto& maximum = AddSpinNumber(group, tr("Input Max(mV)"), range.maximum_mv(), RowRange(range.MaximumBounds()),
                                tr("Set Input Max(mV)"),
                                [state = state_](int millivolts) { state->Take(state->range.SetMaximum(millivolts)); });
  state_->minimum = std::static_pointer_cast<CSimBoundedNumberSubProp>(minimum.shared_from_this());
  state_->maximum = std::static_pointer_cast<CSimBoundedNumberSubProp>(maximum.shared_from_this());
}

const InputRange& InputRangeRows::Range() const { return state_->range; }

void InputRangeRows::SetProbe(int factor) {
  state_->range.SetProbe(factor);
  state_->Show();
}

QString InputRangeRows::RefusalText(InputRange::Refusal refusal) {
  using enum InputRange::Refusal;
  switch (refusal) {
    case kNone: return {};
    case kMinimumNotBelowMaximum: return tr("min should samll than max");
    case kMaximumNotAboveMinimum: return tr("max should large than min");
  }
  return {};
}

}  // namespace korvane

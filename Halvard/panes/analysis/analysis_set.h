#pragma once

#include <functional>

#include "Halvard/views/view_pane_info.h"
#include "panes/property_set.h"
#include "platform/subscription.h"

namespace korvane::halvard {

class CSbqBasicView;

/// The settings of one view in the analysis pane. A set holds none of its own: its rows are made from the view's, and
/// every change goes straight to the view, which must outlive it.
class CSbqFengxiAbstProperty : public GridPropertySet {
  Q_OBJECT

 public:
  CSbqBasicView& GetView() const { return view_; }
  /// Makes all rows anew.
  void Update();

 protected:
  explicit CSbqFengxiAbstProperty(CSbqBasicView& view) : view_(view) {}

  virtual void AddRows(const ViewPaneInfo& info) = 0;

  /// Adds the group that switches the view's filtering and picks one of `offered` for each of CH1, CH2 and Math.
  void AddFilterBlock(CSbqFilterMng& offered, const ViewFilters& in_force);

 private:
  void AddFilterList(PropertyItem& group, WaveTrace trace, CSbqFilterMng& offered, const SharedFilter& chosen);

  CSbqBasicView& view_;
  std::vector<Subscription> filter_reloads_;
};

/// Adds a list of CH1, CH2 and Math.
void AddSourceList(PropertyItem& group, const QString& name, WaveTrace source, const QString& description,
                   std::function<void(WaveTrace)> changed);
/// Adds a list of the lengths that a transform may have.
void AddLengthList(PropertyItem& group, const QString& name, std::size_t length, const QString& description,
                   std::function<void(std::size_t)> changed);

}  // namespace korvane::halvard

#include "panes/grid/rows.h"

namespace korvane {

CCheckBoxProp& AddCheckBox(PropertyItem& group, const QString& name, bool ticked, const QString& description,
                           CCheckBoxProp::Handler changed) {
  auto& box = group.Add<CCheckBoxProp>(name, ticked, description);
  box.OnPropertyChanged(std::move(changed));
  return box;
}

CSimBoundedNumberSubProp& AddSpinNumber(PropertyItem& group, const QString& name, int value, IntRange range,
                                        const QString& description, CSimBoundedNumberSubProp::Handler changed) {
  auto& number = group.Add<CSimBoundedNumberSubProp>(name, value, range, description);
  number.EnableSpinControl();
  number.OnPropertyChanged(std::move(changed));
  return number;
}

}  // namespace korvane

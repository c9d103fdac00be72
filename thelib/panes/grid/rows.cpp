#include "panes/grid/rows.h"

#include "wave/rate_texts.h"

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

ListOption RateOption(std::uint64_t hz, int decimals) {
  return {ToQString(FormatKiloMega(static_cast<std::int64_t>(hz), decimals)), QVariant::fromValue<qulonglong>(hz)};
}

ListOption SampleLengthOption(std::uint64_t samples) {
  return {ToQString(FormatSampleLength(samples)), QVariant::fromValue<qulonglong>(samples)};
}

std::vector<ListOption> SampleLengthOptions(std::uint64_t longest) {
  std::vector<ListOption> options;
  for (const SampleLength& length : kSampleLengths) {
    if (length.samples <= longest)
      options.push_back({ToQString(length.text), QVariant::fromValue<qulonglong>(length.samples)});
  }
  return options;
}

}  // namespace korvane

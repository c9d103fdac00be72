#include "Halvard/panes/analysis/analysis_set.h"

#include "Halvard/views/basic_view.h"
#include "panes/grid/rows.h"

namespace korvane::halvard {
namespace {

/// An option carries its filter's path, for two folders may hold files of one name.
ListOption OptionFor(const SharedFilter& filter) {
  if (!filter) return {CSbqFengxiAbstProperty::tr("no filter process")};
  return {PathText(filter->GetDisplayName()), QByteArray(filter->GetPath().c_str())};
}

SharedFilter FilterOf(const ListOption& option, const CSbqFilterMng& offered) {
  return offered.FindFilter(option.data.toByteArray().toStdString());
}

}  // namespace

void CSbqFengxiAbstProperty::Update() {
  filter_reloads_.clear();
  Grid().Clear();
  AddRows(view_.GetPaneInfo());
}

void CSbqFengxiAbstProperty::AddFilterBlock(CSbqFilterMng& offered, const ViewFilters& in_force) {
  PropertyItem& block = Grid().AddGroup(tr("filter process"));
  AddCheckBox(block, tr("filter ctrl"), in_force.process, tr("enablle or not filter process"),
              [this](bool on) { view_.SetFilterProcess(on); });
  PropertyItem& lists = block.AddGroup(tr("filter select"));
  for (const WaveTrace trace : kMeasuredTraces) AddFilterList(lists, trace, offered, in_force.chosen[trace]);
}

void CSbqFengxiAbstProperty::AddFilterList(PropertyItem& group, WaveTrace trace, CSbqFilterMng& offered,
                                           const SharedFilter& chosen) {
  const QString name = ToQString(TraceName(trace));
  auto& list =
      group.Add<CComboBoxProp>(name, OptionFor(chosen), std::vector{OptionFor({})}, tr("Select %1 Filter").arg(name));
  list.OnComboDropDown([&list, &offered] {
    std::vector<ListOption> options;
    for (const SharedFilter& filter : offered.GetFilters()) options.push_back(OptionFor(filter));
    options.push_back(OptionFor({}));
    list.SetOptions(std::move(options));
  });

  // A file may vanish while its filter is chosen, or while the list is open.
  const auto drop_vanished = [&list, &offered] { list.SetValue(OptionFor(FilterOf(list.Value(), offered))); };
  filter_reloads_.push_back(offered.OnReloaded(drop_vanished));
  list.OnPropertyChanged([this, trace, &offered, drop_vanished](const ListOption& option) {
    view_.SetChannelFilter(trace, FilterOf(option, offered));
    drop_vanished();
  });
}

void AddSourceList(PropertyItem& group, const QString& name, WaveTrace source, const QString& description,
                   std::function<void(WaveTrace)> changed) {
  std::vector<NamedCode<WaveTrace>> sources;
  sources.reserve(kMeasuredTraces.size());
  for (const WaveTrace trace : kMeasuredTraces) sources.push_back({trace, TraceName(trace)});
  AddCodeList(group, name, sources, source, description, std::move(changed));
}

void AddLengthList(PropertyItem& group, const QString& name, std::size_t length, const QString& description,
                   std::function<void(std::size_t)> changed) {
  QStringList lengths;
  for (std::size_t n = kMinTransformLength; n <= kMaxTransformLength; n *= 2) lengths << QString::number(n);
  group.Add<CComboBoxProp>(name, QString::number(length), lengths, description)
      .OnPropertyChanged([changed = std::move(changed)](const ListOption& option) { changed(option.text.toUInt()); });
}

}  // namespace korvane::halvard

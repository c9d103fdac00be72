#pragma once

#include <cstdint>
#include <iterator>

#include "panes/grid/property_kinds.h"
#include "panes/qt_text.h"

// The common rows of a property grid, each added together with its change handler.

namespace korvane {

CCheckBoxProp& AddCheckBox(PropertyItem& group, const QString& name, bool ticked, const QString& description,
                           CCheckBoxProp::Handler changed);

/// A bounded integer with spin arrows.
CSimBoundedNumberSubProp& AddSpinNumber(PropertyItem& group, const QString& name, int value, IntRange range,
                                        const QString& description, CSimBoundedNumberSubProp::Handler changed);

/// A rate in a list of rates: its text (see `FormatKiloMega`), with the exact rate as the data.
ListOption RateOption(std::uint64_t hz, int decimals = 0);
/// A length in samples as the list of lengths shows it, "4000M" for "4G", with the exact length as the data.
ListOption SampleLengthOption(std::uint64_t samples);
/// The lengths of `kSampleLengths` up to `longest`, each with its exact length as the data.
std::vector<ListOption> SampleLengthOptions(std::uint64_t longest);

/// How an option carries an enumerator or number.
template <class Code>
QVariant CodeData(Code code) {
  return static_cast<qlonglong>(code);
}

template <class Code>
Code CodeOf(const ListOption& option) {
  return static_cast<Code>(option.data.toLongLong());
}

/// The options for a table of `NamedCode`s.
template <class Table>
std::vector<ListOption> OptionsOf(const Table& table) {
  std::vector<ListOption> options;
  options.reserve(std::size(table));
  for (const auto& entry : table) options.push_back({ToQString(entry.name), CodeData(entry.code)});
  return options;
}

/// Adds a list that shows `code`.
template <class Table, class Code>
CComboBoxProp& AddCodeList(PropertyItem& group, const QString& name, const Table& table, Code code,
                           const QString& description) {
  auto& list = group.Add<CComboBoxProp>(name, ListOption{}, OptionsOf(table), description);
  list.SelectData(CodeData(code));
  return list;
}

/// The same, calling `changed` with each other code that the user picks.
template <class Table, class Code, class Handler>
CComboBoxProp& AddCodeList(PropertyItem& group, const QString& name, const Table& table, Code code,
                           const QString& description, Handler changed) {
  auto& list = AddCodeList(group, name, table, code, description);
  list.OnPropertyChanged([changed](const ListOption& option) { changed(CodeOf<Code>(option)); });
  return list;
}

}  // namespace korvane

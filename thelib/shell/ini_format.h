#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// One section of an INI file, in the form of Qt's INI settings files, so that files that earlier versions wrote
// through Qt read the same. A value is a list of UTF-8 texts: one is written as a plain value, several as a list.

namespace korvane {

using IniValues = std::map<std::string, std::vector<std::string>, std::less<>>;

/// The section's header and one line for each value with texts, in the order of the names.
std::string FormatIniSection(std::string_view section, const IniValues& values);
/// The values of the named section; what cannot be read as a value is skipped.
IniValues ParseIniSection(std::string_view bytes, std::string_view section);

}  // namespace korvane

#pragma once

#include <complex>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/locations.h"
#include "tests/support/numeric.h"

namespace korvane::test {

/// One line of a file that reference/generate.py wrote.
using ReferenceCase = std::vector<Values>;

inline std::vector<ReferenceCase> ReferenceCases(const std::string& name) {
  std::ifstream file(SourcePath("tests/numeric/reference/" + name + ".txt"));
  std::vector<ReferenceCase> cases;
  for (std::string line; std::getline(file, line);) {
    ReferenceCase& fields = cases.emplace_back();
    std::istringstream rest(line);
    for (std::string field; std::getline(rest, field, ';');) {
      std::istringstream numbers(field);
      fields.emplace_back(std::istream_iterator<double>(numbers), std::istream_iterator<double>());
    }
  }
  EXPECT_FALSE(cases.empty()) << name;
  return cases;
}

/// The samples that the references keep of a long array.
inline Values Thin(std::span<const double> values) {
  const std::size_t count = std::min<std::size_t>(values.size(), 12);
  Values kept;
  for (std::size_t i = 0; i < count; ++i) kept.push_back(values[i == 0 ? 0 : i * (values.size() - 1) / (count - 1)]);
  return kept;
}

inline std::vector<std::complex<double>> AsComplex(const Values& pairs) {
  std::vector<std::complex<double>> values;
  for (std::size_t i = 0; i < pairs.size(); i += 2) values.emplace_back(pairs[i], pairs[i + 1]);
  return values;
}

template <typename Enum>
Enum AsEnum(double value) {
  return static_cast<Enum>(static_cast<int>(value));
}

}  // namespace korvane::test

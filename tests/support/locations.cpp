#include "tests/support/locations.h"

namespace korvane::test {

std::filesystem::path SourcePath(const std::filesystem::path& relative) { return SOURCE_DIR / relative; }

std::filesystem::path ProgramPath(const std::filesystem::path& name) { return PROGRAM_DIR / name; }

}  // namespace korvane::test

#pragma once

#include <filesystem>

namespace korvane::test {

/// A file of the repository, such as "tests/numeric/reference/windows.txt".
std::filesystem::path SourcePath(const std::filesystem::path& relative);
/// A program of this build, such as "boardsim".
std::filesystem::path ProgramPath(const std::filesystem::path& name);

}  // namespace korvane::test

// What `cmake --install` and so the Debian package put on a machine.

#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::Not;

/// Runs a shell command and returns what it printed, or nothing when it failed.
std::optional<std::string> Output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  std::array<char, 256> chunk{};
  while (const std::size_t read = fread(chunk.data(), 1, chunk.size(), pipe)) output.append(chunk.data(), read);
  if (pclose(pipe) != 0) return std::nullopt;
  return output;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::map<std::string, std::string> DesktopEntry(const fs::path& file) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(Contents(file));
  for (std::string line; std::getline(lines, line);) {
    if (const auto equals = line.find('='); equals != std::string::npos)
      keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

class Installed : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_.emplace();
    const std::string command = Quoted(CMAKE_COMMAND) + " --install " + Quoted(BUILD_DIR) + " --prefix " +
                                Quoted(prefix_->Path()) + " >/dev/null";
    installed_ = Output(command).has_value();
  }
  static void TearDownTestSuite() { prefix_.reset(); }
  void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed"; }

  static fs::path Path(const fs::path& relative) { return prefix_->Path() / relative; }

  static inline std::optional<TempFolder> prefix_;
  static inline bool installed_ = false;
};

struct Program {
  const char* command;
  const char* file;
  const char* guide;  ///< Empty for a program without one.
};
/// Every program of cmake/folders.txt.
constexpr Program kPrograms[] = {
#include "programs.inc"
};

TEST_F(Installed, EachCommandIsALinkToItsProgramBesideTheOthersAndTheGuides) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.command);
    const fs::path link = Path("bin") / program.command;
    ASSERT_TRUE(fs::is_symlink(link));
    const fs::path target = fs::canonical(link);
    EXPECT_EQ(target, fs::canonical(Path("lib/korvane") / program.file));
    // The programs look for each other and for their guides in the folder of the file that runs.
    for (const Program& sibling : kPrograms) {
      EXPECT_TRUE(fs::exists(target.parent_path() / sibling.file)) << sibling.file;
      if (*sibling.guide == '\0') continue;
      EXPECT_EQ(Contents(target.parent_path() / "User Guide" / sibling.guide).substr(0, 5), "%PDF-") << sibling.guide;
    }
    // A sanitized build's program would report the caches of the libraries it loads.
    const auto version = Output("LSAN_OPTIONS=detect_leaks=0 " + Quoted(link) + " --version");
    ASSERT_TRUE(version.has_value()) << "the installed program does not run";
    EXPECT_THAT(*version, testing::HasSubstr(program.file));
  }
}

TEST_F(Installed, EachDesktopEntryStartsAnInstalledCommandWithAnInstalledIcon) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.command);
    const auto keys = DesktopEntry(Path("share/applications") / (std::string(program.command) + ".desktop"));
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.at("Type"), "Application");
    EXPECT_FALSE(keys.at("Name").empty());
    EXPECT_TRUE(fs::exists(Path("bin") / keys.at("Exec")));
    EXPECT_TRUE(fs::exists(Path("share/icons/hicolor/scalable/apps") / (keys.at("Icon") + ".svg")));
    // A search of the menu finds each program by its own name, also where the entry's title is another.
    EXPECT_THAT(keys.at("Keywords"), testing::HasSubstr(std::string(program.file) + ';'));
  }
  // The launcher stands for the whole suite in the menu.
  EXPECT_EQ(DesktopEntry(Path("share/applications/korvane-brasko.desktop")).at("Name"), "Korvane");
}

TEST_F(Installed, TheUdevRuleComesAndTheSimulatorDoesNot) {
  EXPECT_THAT(Contents(Path("lib/udev/rules.d/70-korvane.rules")), testing::HasSubstr("ATTR{idVendor}==\"d4a2\""));
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(prefix_->Path())) names.push_back(entry.path().filename());
  EXPECT_THAT(names, Not(Contains("boardsim")));
}

}  // namespace
}  // namespace korvane::test

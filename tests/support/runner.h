#pragma once

namespace korvane::test {

/// Runs the tests that the command line selects, each with an empty home folder.
int RunTests(int argc, char** argv);

}  // namespace korvane::test

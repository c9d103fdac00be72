#include "tests/support/private_home.h"
#include "tests/support/runner.h"

int main(int argc, char** argv) {
  const korvane::test::PrivateHome home;
  return korvane::test::RunTests(argc, argv);
}

#include "dsp/pipeline/calculation_thread.h"

#include <gtest/gtest.h>

#include <future>

#include "tests/support/wait.h"

namespace korvane {
namespace {

TEST(CalculationThread, ReleasesPostersThatItWillNeverServe) {
  CalculationThread thread;
  std::promise<void> busy;
  std::promise<void> go_on;
  thread.Post([&] {
    busy.set_value();
    go_on.get_future().wait();
  });
  busy.get_future().wait();
  std::atomic<int> returned = 0;
  const auto post = [&] {
    thread.PostAndWait([] {});
    ++returned;
  };
  const std::jthread before(post);
  std::jthread stopper([&] { thread.Stop(); });
  const std::jthread during(post);
  go_on.set_value();
  stopper.join();
  const std::jthread after(post);
  EXPECT_TRUE(test::WaitFor([&] { return returned == 3; }));
}

}  // namespace
}  // namespace korvane

#include "dsp/pipeline/calculation_thread.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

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

// A task that lets its poster go runs on while the poster posts again, beside a poster whose tasks let go only at
// their end, until the first poster stops the thread while its last task still runs.
TEST(CalculationThread, RunsOnAfterLettingItsPosterGoWhileThePosterPostsAgain) {
  constexpr int kRounds = 200;
  CalculationThread thread;
  std::atomic<int> returned = 0;
  std::atomic<int> finished = 0;
  std::jthread other([&] {
    for (int round = 0; round < kRounds; ++round) {
      thread.PostAndWait([] {});
    }
  });
  std::jthread poster([&] {
    for (int round = 0; round < kRounds; ++round) {
      thread.PostAndWait([&, round] {
        thread.ReleasePoster();
        // The poster has gone on, and may already wait for its next task, which comes after this one.
        returned.wait(round);
        ++finished;
      });
      ++returned;
      returned.notify_all();
    }
    thread.Stop();
  });
  EXPECT_TRUE(test::WaitFor([&] { return returned == kRounds && finished == kRounds; }));
}

// A task run in turn comes after those posted before it, and on the caller's thread only when nothing else runs.
TEST(CalculationThread, RunsATaskInTurnOnTheCallersThreadWhenItHasNothingToDo) {
  CalculationThread thread;
  std::thread::id ran_on;
  thread.RunInTurn([&] { ran_on = std::this_thread::get_id(); });
  EXPECT_EQ(ran_on, std::this_thread::get_id());

  std::promise<void> busy;
  std::promise<void> go_on;
  std::vector<int> order;
  thread.Post([&] {
    busy.set_value();
    go_on.get_future().wait();
    order.push_back(1);
  });
  busy.get_future().wait();
  thread.Post([&] { order.push_back(2); });
  std::jthread caller([&] { thread.RunInTurn([&] { order.push_back(3); }); });
  go_on.set_value();
  caller.join();
  EXPECT_EQ(order, (std::vector{1, 2, 3}));

  // Nor does the thread begin a task posted while one runs in turn elsewhere.
  for (int round = 0; round < 20; ++round) {
    std::atomic<bool> ran = false;
    bool overlapped = false;
    thread.RunInTurn([&] {
      thread.Post([&] { ran = true; });
      for (int spin = 0; spin < 1000 && !ran; ++spin) std::this_thread::yield();
      overlapped = ran;
    });
    thread.RunInTurn([] {});
    EXPECT_TRUE(ran);
    EXPECT_FALSE(overlapped) << round;
  }
}

}  // namespace
}  // namespace korvane

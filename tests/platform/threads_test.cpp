#include <gmock/gmock.h>

#include <sys/prctl.h>

#include <latch>

#include "platform/subscription.h"
#include "platform/timer_thread.h"
#include "platform/worker.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using namespace std::chrono_literals;

TEST(CallbackList, CallbacksMayChangeTheListThatCallsThem) {
  std::string calls;
  Subscription first, second, added;  // they outlive the list
  CallbackList<char> list;
  first = list.Subscribe([&](char) {
    first.Reset();
    second.Reset();
    added = list.Subscribe([&](char letter) { calls += letter; });
    calls += '1';
  });
  second = list.Subscribe([&](char) { calls += '2'; });
  list.Notify('a');
  list.Notify('b');
  EXPECT_EQ(calls, "1b");
}

TEST(CallbackList, NoCallOutlastsItsHandle) {
  CallbackList<> list;
  const std::jthread notifier([&](const std::stop_token& stop) {
    while (!stop.stop_requested()) list.Notify();
  });
  for (int round = 0; round < 50; ++round) {
    std::atomic<int> begun = 0;
    std::atomic<int> ended = 0;
    Subscription handle = list.Subscribe([&] {
      ++begun;
      std::this_thread::sleep_for(200us);
      ++ended;
    });
    ASSERT_TRUE(WaitFor([&] { return begun > 0; }));
    handle.Reset();
    ASSERT_EQ(begun, ended);
  }
}

TEST(Worker, RunsInOrderAndStopsAWaitingTask) {
  std::vector<int> order;
  std::latch sleeping(1);
  Worker worker("test");
  for (int task = 0; task < 3; ++task) worker.Post([&, task] { order.push_back(task); });
  worker.Flush();
  EXPECT_THAT(order, testing::ElementsAre(0, 1, 2));

  worker.Post([&] {
    sleeping.count_down();
    EXPECT_FALSE(SleepFor(worker.StopToken(), 1h));
  });
  worker.Post([] { ADD_FAILURE() << "ran after the stop"; });
  sleeping.wait();
  worker.Stop();
  worker.Flush();
}

TEST(Worker, APromptOneWakesWithATightTimerAndTheScopeGivesTheThreadItsSlackBack) {
  const auto slack = [] { return prctl(PR_GET_TIMERSLACK); };
  const int usual = slack();
  {
    const PromptWakeUps prompt;
    EXPECT_EQ(slack(), 1'000);
  }
  EXPECT_EQ(slack(), usual);

  Worker prompt("prompt", WakeUps::kPrompt);
  Worker plain("plain");
  std::atomic<int> prompt_slack = 0;
  std::atomic<int> plain_slack = 0;
  prompt.Post([&] { prompt_slack = slack(); });
  plain.Post([&] { plain_slack = slack(); });
  prompt.Flush();
  plain.Flush();
  EXPECT_EQ(prompt_slack, 1'000);
  EXPECT_EQ(plain_slack, usual);
}

TEST(TimerThread, RearmingReplacesTheDueTimeAlsoFromTheCallback) {
  std::atomic<int> calls = 0;
  TimerThread timer([&] {
    timer.StartOnce(calls < 2 ? 1ms : 1h);
    if (++calls == 1) throw std::runtime_error("the timer goes on");
  });
  timer.StartOnce(1h);
  timer.StartOnce(1ms);
  EXPECT_TRUE(WaitFor([&] { return calls == 3; }));
}

// The thread is woken only for a time earlier than the one that it sleeps until; a cancelled or later one waits for
// that. The callback leaves it asleep until a far time in each round, from which a cancel, a later time from another
// thread and then a near one must ring it.
TEST(TimerThread, ANearTimeWakesAThreadThatSleepsUntilAFarOneOrACancelledOne) {
  std::atomic<int> calls = 0;
  TimerThread timer([&] {
    timer.StartOnce(1h);
    ++calls;
  });
  for (int round = 1; round <= 20; ++round) {
    std::jthread([&] {
      timer.Cancel();
      timer.StartOnce(2h);
    }).join();
    timer.StartOnce(1ms);
    ASSERT_TRUE(WaitFor([&] { return calls == round; })) << round;
  }
}

// A later time, alone or after a cancel, rings at that time and not at the one it replaced.
TEST(TimerThread, ALaterTimeRingsAtItsOwnTimeNotTheOneItReplaced) {
  using Clock = std::chrono::steady_clock;
  for (const bool cancelled : {false, true}) {
    std::atomic<int> calls = 0;
    std::atomic<Clock::time_point> rang{};
    TimerThread timer([&] {
      rang = Clock::now();
      ++calls;
    });
    timer.StartOnce(5ms);
    if (cancelled) timer.Cancel();
    const Clock::time_point due = Clock::now() + 40ms;
    timer.StartOnce(40ms);
    ASSERT_TRUE(WaitFor([&] { return calls == 1; }));
    EXPECT_GE(rang.load(), due) << cancelled;
  }
}

}  // namespace
}  // namespace korvane::test

#include "shell/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/assertion.h"

namespace korvane {
namespace {

std::atomic<int> g_write_end = -1;
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch lock-free atomics");

extern "C" void WriteSignalNumber(int number) {
  const int saved_errno = errno;
  const auto byte = static_cast<unsigned char>(number);
  if (const int end = g_write_end.load(); end >= 0) {
    [[maybe_unused]] const ssize_t written = write(end, &byte, 1);  // a full pipe already holds a request
  }
  errno = saved_errno;
}

}  // namespace

QuitSignals::QuitSignals() {
  if (!KORVANE_CHECK(g_write_end.load() < 0) || pipe2(pipe_.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_write_end = pipe_[1];
  notifier_.emplace(pipe_[0], QSocketNotifier::Read);
  connect(&*notifier_, &QSocketNotifier::activated, this, &QuitSignals::Drain);

  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction old {};
    if (sigaction(kSignals[i], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = WriteSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    if (sigaction(kSignals[i], &action, nullptr) == 0) previous_[i] = old;
  }
}

QuitSignals::~QuitSignals() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (previous_[i]) sigaction(kSignals[i], &*previous_[i], nullptr);
  }
  if (pipe_[1] < 0) return;
  g_write_end = -1;
  notifier_.reset();
  for (const int end : pipe_) close(end);
}

void QuitSignals::Drain() {
  unsigned char numbers[16];
  ssize_t count = 0;
  while ((count = read(pipe_[0], numbers, sizeof numbers)) > 0) {
    for (ssize_t i = 0; i < count; ++i) emit QuitRequested(numbers[i]);
  }
}

}  // namespace korvane

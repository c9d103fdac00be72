#include "platform/serial/serial_line.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/ioctl.h>

#include "simulator/board_state.h"
#include "simulator/pseudo_terminal.h"
#include "tests/support/wait.h"

namespace korvane::simulator {
namespace {

using namespace std::chrono_literals;
using test::WaitFor;
using testing::ElementsAre;
using testing::HasSubstr;

class Inbox {
 public:
  auto Receiver() {
    return [this](std::span<std::uint8_t> batch) {
      const std::lock_guard lock(mutex_);
      batches_.emplace_back(batch.begin(), batch.end());
      all_.insert(all_.end(), batch.begin(), batch.end());
    };
  }

  std::vector<Bytes> Batches() {
    const std::lock_guard lock(mutex_);
    return batches_;
  }

  bool Gets(const Bytes& bytes) {
    return WaitFor([&] {
      const std::lock_guard lock(mutex_);
      return all_ == bytes;
    });
  }

 private:
  std::mutex mutex_;
  std::vector<Bytes> batches_;
  Bytes all_;
};

TEST(SerialLine, CarriesEveryByteValueBothWaysAndQueuesWhatThePortCannotTakeYet) {
  Inbox here;
  Inbox there;
  PseudoTerminal terminal(there.Receiver());
  auto line = SerialLine::Open(terminal.path(), {}, {.on_bytes = here.Receiver()});
  ASSERT_TRUE(line);

  Bytes bytes(300'001);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i + i / 256);
  EXPECT_TRUE((*line)->Write(std::span(bytes).first(200'000)));
  EXPECT_TRUE((*line)->Write(std::span(bytes).subspan(200'000)));
  terminal.Send(bytes);
  EXPECT_TRUE(there.Gets(bytes));
  EXPECT_TRUE(here.Gets(bytes));
}

TEST(SerialLine, GathersWholeBatchesAndReportsALostPortOnce) {
  Inbox inbox;
  std::atomic<int> losses = 0;
  auto terminal = std::make_unique<PseudoTerminal>();
  auto line = SerialLine::Open(terminal->path(), {}, {3, 1h, inbox.Receiver(), [&] { ++losses; }});
  ASSERT_TRUE(line) << line.Message();
  for (std::uint8_t byte = 1; byte <= 6; ++byte) terminal->Send({&byte, 1});
  ASSERT_TRUE(inbox.Gets({1, 2, 3, 4, 5, 6}));
  EXPECT_THAT(inbox.Batches(), ElementsAre(Bytes{1, 2, 3}, Bytes{4, 5, 6}));

  terminal.reset();
  ASSERT_TRUE(WaitFor([&] { return losses > 0; }));
  EXPECT_FALSE((*line)->Write(Bytes{1}));
  line->reset();
  EXPECT_EQ(losses, 1);
}

TEST(SerialLine, IsExclusiveUntilClosedAndSaysWhyItCannotOpen) {
  const PseudoTerminal terminal;
  auto line = SerialLine::Open(terminal.path(), {}, {});
  EXPECT_TRUE(terminal.IsOpen());
  EXPECT_THAT(SerialLine::Open(terminal.path(), {}, {}).Message(), HasSubstr("busy"));
  EXPECT_TRUE(terminal.IsOpen());
  line->reset();
  EXPECT_FALSE(terminal.IsOpen());
  EXPECT_TRUE(SerialLine::Open(terminal.path(), {}, {}));

  EXPECT_THAT(SerialLine::Open("/dev/null", {}, {}).Message(), HasSubstr("/dev/null"));
  for (const SerialParameters& wrong : {SerialParameters{.baud_rate = 0}, {.parity = Parity{5}}, {.data_bits = 9}}) {
    EXPECT_FALSE(SerialLine::Open(terminal.path(), wrong, {}));
  }
}

// The system gives the number of a terminal that went to the next one made, in any process.
TEST(SerialLine, ANameOfAPulledCableLeadsNowhere) {
  const std::filesystem::path gone = PseudoTerminal().path();
  const PseudoTerminal next;
  EXPECT_FALSE(SerialLine::Open(gone, {}, {}));
  EXPECT_FALSE(next.IsOpen());
  EXPECT_TRUE(SerialLine::Open(next.path(), {}, {}));
}

TEST(SerialLine, SetsUnusualRatesAndMarkParity) {
  const PseudoTerminal terminal;
  const Descriptor port(open(terminal.path().c_str(), O_RDWR | O_NOCTTY));
  const auto line = SerialLine::Open(terminal.path(), {128'000, Parity::kMark, 8, StopBits::kTwo}, {});
  termios2 modes{};
  ASSERT_EQ(ioctl(port.Get(), TCGETS2, &modes), 0);
  EXPECT_EQ(modes.c_ospeed, 128'000U);
  // A pseudo-terminal clears PARENB and the character size, but keeps these.
  EXPECT_EQ(modes.c_cflag & (CMSPAR | PARODD | CSTOPB), tcflag_t{CMSPAR | PARODD | CSTOPB});
}

}  // namespace
}  // namespace korvane::simulator

#include "Halvard/panes/source/serial_set.h"

#include <gmock/gmock.h>

#include <QPlainTextEdit>
#include <mutex>

#include "Halvard/panes/source/terminal_dialog.h"
#include "Halvard/panes/source/terminal_text.h"
#include "simulator/pseudo_terminal.h"
#include "tests/panes/grid_user.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/wait.h"

namespace korvane::halvard {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;
using Bytes = std::vector<std::uint8_t>;

class ListedPorts : public SerialBus {
 public:
  std::vector<SerialPortInfo> Enumerate() override { return ports; }
  Subscription Watch(Watcher) override { return {}; }

  std::vector<SerialPortInfo> ports;
};

/// Bytes that arrive on another thread.
class Inbox {
 public:
  void Add(std::span<const std::byte> bytes) {
    const std::scoped_lock lock(mutex_);
    for (const std::byte byte : bytes) bytes_.push_back(static_cast<std::uint8_t>(byte));
  }
  bool Gets(const Bytes& expected) {
    return WaitFor([&] {
      const std::scoped_lock lock(mutex_);
      return bytes_ == expected;
    });
  }

 private:
  std::mutex mutex_;
  Bytes bytes_;
};

class SerialSetTest : public testing::Test {
 protected:
  SerialSetTest() { Show(set_.Widget()); }

  void OpenAdapter() {
    bus_->ports = {{.number = 201, .path = far_end_->path()}};
    user_.Choose("Port Num", "COM201");
    user_.Type("Interval Time Of Frame(ms)", "5");
    user_.ClickBox("Open Port");
    ASSERT_TRUE(far_end_->IsOpen());
  }

  Inbox sent_;
  Inbox samples_;
  std::optional<simulator::PseudoTerminal> far_end_{std::in_place,
                                                    [this](auto bytes) { sent_.Add(std::as_bytes(bytes)); }};
  std::shared_ptr<ListedPorts> bus_ = std::make_shared<ListedPorts>();
  CSbqComCapWave source_{bus_, [this](WaveUpdateMsg& frame) {
                           samples_.Add(frame.samples.bytes());
                           return true;
                         }};
  CSbqComCapProperty set_{source_};
  GridUser user_{set_.Grid()};
  DialogScript dialogs_;
};

TEST_F(SerialSetTest, OpenPortTurnsBytesIntoFramesAndLocksTheRowsUntilTheCableIsPulled) {
  user_.Choose("Datas Bit", "16");
  user_.ClickBox("Byte reversed");
  OpenAdapter();
  far_end_->Send(Bytes{1, 2, 3, 4});
  EXPECT_TRUE(samples_.Gets({2, 1, 4, 3}));
  EXPECT_FALSE(user_.Row("Baud Rate").IsEnabled() || user_.Row("Datas Sign").IsEnabled());
  EXPECT_FALSE(set_.CanClose());

  far_end_.reset();
  EXPECT_TRUE(WaitFor([&] { return !user_.IsTicked("Open Port"); }));
  EXPECT_TRUE(user_.Row("Baud Rate").IsEnabled() && set_.CanClose());
}

TEST_F(SerialSetTest, RowsAreStored) {
  user_.Type("Port Num", "COM42");
  user_.Type("Baud Rate", "921600");
  user_.Type("Data Bits", "7");
  user_.Choose("Parity", "MARK");
  user_.Choose("Stop Bits", "1.5");
  user_.Type("Sample", "8000");
  user_.Type("Capture Datas Length", "64");
  const SerialCaptureSettings& stored = source_.settings();
  EXPECT_THAT((std::array{stored.port_number, stored.line.baud_rate, stored.line.data_bits, int(stored.line.parity),
                          int(stored.line.stop_bits), int(stored.sample_rate), stored.capture_length}),
              ElementsAre(42, 921'600, 7, 3, 1, 8000, 64));
}

TEST_F(SerialSetTest, RefusedEntriesGiveWayToTheStoredValues) {
  EXPECT_EQ(user_.Options("Port Num").size(), 10);
  user_.Type("Port Num", "COM100");
  EXPECT_TRUE(dialogs_.TakeMessages().value(0).startsWith("The format of the serial number should be \"COMn\""));
  user_.Choose("Datas Bit", "32");
  user_.Choose("Datas Sign", "unsigned");
  EXPECT_EQ(user_.Text("Datas Sign"), "signed");
  user_.Choose("Datas Bit", "16");
  user_.Choose("Datas Sign", "unsigned");
  user_.Choose("Datas Bit", "32");
  EXPECT_EQ(user_.Text("Datas Bit"), "16");
  user_.ClickBox("Open Port");
  const char* const signed_only = "Sorry, only support 32-bit signed data.";
  EXPECT_THAT(
      dialogs_.TakeMessages(),
      ElementsAre(signed_only, signed_only, "Serial port COM1 failed to open, make sure the serial port exists!"));

  bus_->ports = {{.number = 1, .path = far_end_->path()}};
  user_.Type("Sample", "0");
  user_.ClickBox("Open Port");
  EXPECT_EQ(dialogs_.TakeMessages().size(), 1);
  EXPECT_FALSE(user_.IsTicked("Open Port"));
}

TEST_F(SerialSetTest, TerminalShowsAndSendsBytes) {
  user_.ClickButton("Serial Debug Window");
  auto& terminal = Find<CSbqComCtrlDlg>(set_.Widget());
  const auto& received = Find<QPlainTextEdit>(terminal, "received");
  QTest::keyClicks(&Find<QPlainTextEdit>(terminal, "send"), "1a 2B");
  Click(terminal, "Send");
  EXPECT_THAT(dialogs_.TakeMessages(), ElementsAre("Send failed, make sure the serial port is open!"));

  OpenAdapter();
  Click(terminal, "Send");
  Click(terminal, "Send Hex");
  Click(terminal, "Send");
  EXPECT_TRUE(sent_.Gets({'1', 'a', ' ', '2', 'B', 0x1A, 0x2B}));

  far_end_->Send(Bytes{0x05, 0xF0});
  EXPECT_TRUE(WaitFor([&] { return received.toPlainText() == " 5 -16 "; }));
  Click(terminal, "Run");
  far_end_->Send(Bytes{7});
  ASSERT_TRUE(samples_.Gets({0x05, 0xF0, 7}));
  user_.ClickBox("Open Port");  // waits for the port's thread
  Click(terminal, "Show Hex");
  EXPECT_EQ(received.toPlainText(), " 5 f0 ");
  EXPECT_NO_THROW(FindButton(terminal, "Pause"));
}

TEST(TerminalTextTest, MalformedHexSendsNothingAndLongTextsAreCut) {
  const std::pair<const char*, const char*> refused[] = {
      {"1a 123", "Hexadecimal data should be sent two (123) !"},
      {"1a  2B", "Found not to hexadecimal data ()"},
      {"1g", "Found not to hexadecimal data (1G)"},
      {"1", "Found not to hexadecimal data (1)"},
  };
  for (const auto& [text, complaint] : refused) {
    EXPECT_THAT(BytesOfHexText(text).bytes, IsEmpty());
    EXPECT_EQ(BytesOfHexText(text).complaint, complaint);
  }
  for (const int count : {1000, 1001}) {
    for (const TypedBytes& typed : {BytesOfHexText(QString("ff ").repeated(count)), BytesOfText(QString(count, 'x'))}) {
      EXPECT_EQ(typed.bytes.size(), 1000U);
      EXPECT_EQ(typed.complaint.isEmpty(), count == 1000);
    }
  }
}

}  // namespace
}  // namespace korvane::halvard

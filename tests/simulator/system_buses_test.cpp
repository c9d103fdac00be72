// The platform's libusb and libudev code, with boardsim in the place of the kernel.

#include <fcntl.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <sys/wait.h>

#include <csignal>
#include <ctime>
#include <thread>

#include "platform/buses.h"
#include "platform/descriptor.h"
#include "platform/serial/serial_line.h"
#include "platform/settings.h"
#include "simulator/board_model.h"
#include "simulator/pseudo_terminal.h"
#include "tests/simulator/under_boardsim.h"
#include "tests/simulator/wire_host.h"
#include "tests/support/locations.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace korvane::simulator {
namespace {

using namespace std::chrono_literals;
using test::WaitFor;
using testing::ElementsAre;

template <typename Info>
class News {
 public:
  template <typename Bus>
  explicit News(Bus& bus)
      : subscription_(bus.Watch([this](const Info& info, bool arrived) {
          const std::lock_guard lock(mutex_);
          items_.emplace_back(info, arrived);
        })) {}

  std::pair<Info, bool> Await(std::size_t index) {
    std::unique_lock lock(mutex_, std::defer_lock);
    EXPECT_TRUE(WaitFor([&] {
      const std::lock_guard look(mutex_);
      return items_.size() > index;
    }));
    lock.lock();
    return items_.at(index);
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<Info, bool>> items_;
  Subscription subscription_;
};

// A process of its own that watches both buses and tells its parent of every device that comes or goes.
class WatchingProcess {
 public:
  WatchingProcess() {
    int ends[2] = {-1, -1};
    EXPECT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    child_ = fork();
    if (child_ == 0) Watch(ends[1]);
    close(ends[1]);
    news_ = Descriptor(ends[0]);
  }
  WatchingProcess(const WatchingProcess&) = delete;
  WatchingProcess& operator=(const WatchingProcess&) = delete;
  ~WatchingProcess() {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }

  /// Whether it tells `news` before long, after what it told for the last call.
  bool Tells(std::string_view news) {
    return WaitFor([&] {
      char buffer[256];
      for (ssize_t size = 0; (size = read(news_.Get(), buffer, sizeof buffer)) > 0;) heard_.append(buffer, size);
      const std::size_t at = heard_.find(news);
      if (at != std::string::npos) heard_.erase(0, at + news.size());
      return at != std::string::npos;
    });
  }

 private:
  static constexpr int kTell = 100;

  [[noreturn]] static void Watch(int tell) {
    // With the same descriptors open, processes that start alike give their device watches the same numbers.
    dup2(tell, kTell);
    close_range(3, kTell - 1, 0);
    close_range(kTell + 1, ~0U, 0);
    const auto say = [](const std::string& news) { return write(kTell, news.data(), news.size()); };
    const Buses buses = SystemBuses();
    const Subscription usb = buses.usb->Watch([&](const UsbDeviceInfo& device, bool arrived) {
      say(fmt::format("usb {:04x} {};", device.product, arrived ? "in" : "out"));
    });
    const Subscription serial = buses.serial->Watch([&](const SerialPortInfo& port, bool arrived) {
      say(fmt::format("COM{} {};", port.number, arrived ? "in" : "out"));
    });
    say("watching;");
    for (;;) pause();
  }

  pid_t child_ = -1;
  Descriptor news_;
  std::string heard_;
};

// On the machine every program hears of every device; under boardsim too, even where their watches are alike and
// several of them start at the same moment.
TEST(SystemBuses, EveryProcessHearsOfEveryDevice) {
  if (RanUnderBoardsim("--board Vask2 --board Pard")) return;
  std::array<WatchingProcess, 8> processes;
  for (WatchingProcess& process : processes) ASSERT_TRUE(process.Tells("watching;"));
  const std::pair<const char*, const char*> steps[] = {
      {"unplug 1", "usb 5661 out;"}, {"plug 1", "usb 5661 in;"}, {"unplug 2", "COM102 out;"}, {"plug 2", "COM102 in;"}};
  for (const auto& [order, news] : steps) {
    TellBoardsim(order);
    for (std::size_t i = 0; i < processes.size(); ++i) ASSERT_TRUE(processes[i].Tells(news)) << order << ", " << i;
  }
}

TEST(SystemBuses, AnUnplugEndsPendingReadsAndTheReplugHasTheSameIdentity) {
  if (RanUnderBoardsim("--board Vask2 --board Kelv2")) return;
  const Buses buses = SystemBuses();
  const UsbDeviceInfo first{kVendor, 0x5661, {1, {1}}};
  ASSERT_THAT(buses.usb->Enumerate(), ElementsAre(first, UsbDeviceInfo{kVendor, 0x5660, {1, {2}}}));

  News<UsbDeviceInfo> news(*buses.usb);
  for (std::size_t round = 0; round < 3; ++round) {
    WireHost host(*buses.usb);
    EXPECT_THAT(host.connection().BulkEndpoints(), ElementsAre(0x01, 0x81, 0x82));
    EXPECT_EQ(host.Identify().at(0), 5);

    Bytes buffer(512);
    const auto pending = host.connection().SubmitRead(kSampleEndpoint, buffer);
    TellBoardsim("unplug 1");
    EXPECT_EQ(pending->Wait(kPatience).outcome, UsbOutcome::kUnplugged);
    EXPECT_EQ(news.Await(2 * round), std::pair(first, false));
    EXPECT_EQ(host.connection().Write(kCommandEndpoint, buffer).outcome, UsbOutcome::kUnplugged);
    EXPECT_FALSE(buses.usb->Open(first));

    TellBoardsim("plug 1");
    EXPECT_EQ(news.Await(2 * round + 1), std::pair(first, true));
  }
}

TEST(SystemBuses, AClaimIsExclusiveAndEndsWithItsProcess) {
  if (RanUnderBoardsim("--board Vask2")) return;
  int claimed[2];
  ASSERT_EQ(pipe(claimed), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    const WireHost host(*SystemBuses().usb);
    if (write(claimed[1], "!", 1) == 1) pause();
    _exit(0);
  }
  close(claimed[1]);
  char mark = 0;
  ASSERT_EQ(read(claimed[0], &mark, 1), 1);

  const Buses buses = SystemBuses();
  const UsbDeviceInfo device = buses.usb->Enumerate().at(0);
  EXPECT_THAT(buses.usb->Open(device).Message(), testing::HasSubstr("busy"));
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_TRUE(WaitFor([&] { return buses.usb->Open(device).IsOk(); }));
}

TEST(SystemBuses, ReadsInFlightEndInOrderAndTheRestCanBeGivenUp) {
  if (RanUnderBoardsim("--board Kelv-LA3 --do 'logic 1 counter'")) return;
  WireHost host(*SystemBuses().usb);
  host.Identify();

  // The logic part counts in 16-bit samples.
  std::vector<Bytes> buffers(5, Bytes(1024));
  std::vector<std::unique_ptr<UsbTransfer>> reads;
  reads.reserve(buffers.size());
  for (Bytes& buffer : buffers) reads.push_back(host.connection().SubmitRead(kSampleEndpoint, buffer));
  host.Send(WireHost::Packet(8, 255, 2, (1024 + 100) / 2));
  EXPECT_EQ(reads[0]->Wait(kPatience).bytes, 1024U);
  EXPECT_EQ(reads[1]->Wait(kPatience).bytes, 100U);
  EXPECT_THAT(Bytes(&buffers[1][4], &buffers[1][8]), ElementsAre(2, 2, 3, 2));

  // Waiting is free: a spinning event loop would use about as much CPU time as passes.
  const std::clock_t cpu_before = std::clock();
  EXPECT_EQ(reads[2]->Wait(500ms).outcome, UsbOutcome::kTimedOut);
  EXPECT_LT(std::clock() - cpu_before, CLOCKS_PER_SEC / 20);

  {
    // Its end stops the wait.
    const std::jthread waiting(
        [&](const std::stop_token& stop) { EXPECT_EQ(reads[3]->Wait({}, stop).outcome, UsbOutcome::kCancelled); });
  }
  reads.clear();
  host.Send(WireHost::Packet(8, 255, 2, 4));
  EXPECT_THAT(host.Read(kSampleEndpoint, 512), ElementsAre(0, 0, 1, 0, 2, 0, 3, 0));
}

TEST(SystemBuses, SerialPortsCarryTheirUsbIdsAlsoWhenTheyGo) {
  if (RanUnderBoardsim("--board Vask2 --board Pard")) return;
  const PseudoTerminal extra;
  MemorySettings settings;
  settings.SetList("Serial_Extra_Ports", {"/nowhere", extra.path()});
  const Buses buses = SystemBuses(settings);
  const auto ports = buses.serial->Enumerate();
  ASSERT_EQ(ports.size(), 2U);
  EXPECT_EQ(ports[0], (SerialPortInfo{102, ports[0].path, kVendor, 0x5640}));
  EXPECT_EQ(ports[1], (SerialPortInfo{902, extra.path()}));

  std::atomic<std::size_t> echoed = 0;
  std::atomic<bool> lost = false;
  auto line = SerialLine::Open(
      ports[0].path, {}, {.on_bytes = [&](auto bytes) { echoed += bytes.size(); }, .on_lost = [&] { lost = true; }});
  ASSERT_TRUE(line) << line.Message();
  ASSERT_TRUE((*line)->Write(kDefaultIdentifyPattern));
  EXPECT_TRUE(WaitFor([&] { return echoed == kDefaultIdentifyPattern.size(); }));

  News<SerialPortInfo> news(*buses.serial);
  TellBoardsim("unplug 2");
  EXPECT_EQ(news.Await(0), std::pair(ports[0], false));
  EXPECT_TRUE(WaitFor([&] { return lost.load(); }));
  // A program that opens the pulled port late meets no terminal made since, in this process or another.
  line->reset();
  const PseudoTerminal next;
  EXPECT_FALSE(SerialLine::Open(ports[0].path, {}, {}));
  TellBoardsim("plug 2");
  const auto arrival = news.Await(1);
  EXPECT_EQ(arrival, std::pair(buses.serial->Find(102).value(), true));
}

TEST(Boardsim, PassesOnTheExitStatusAndRefusesWhatItCannotRun) {
  const auto status_of = [](const std::string& arguments) {
    const std::string command = "'" + test::ProgramPath("boardsim").string() + "' " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WEXITSTATUS(status);
  };
  EXPECT_EQ(status_of("--board Pard -- sh -c 'exit 7'"), 7);
  EXPECT_EQ(status_of("-- sh -c 'kill $PPID; exec sleep 60'"), 128 + SIGTERM);
  for (const char* wrong : {"--board Nothing -- true", "--board Pard", "-- /nowhere"}) EXPECT_EQ(status_of(wrong), 2);
}

TEST(Boardsim, RefusesToRunFromAFolderWhoseLibraryTheLoaderCannotPreload) {
  const test::TempFolder folder;
  for (const char* name : {"a b", "a:b", "a$LIB", "a${ORIGIN}"}) {
    const std::filesystem::path copy = folder / name;
    std::filesystem::create_directory(copy);
    for (const char* file : {"boardsim", "libboardsim_preload.so"}) {
      std::filesystem::copy_file(test::ProgramPath("boardsim").parent_path() / file, copy / file);
    }
    const std::string command = "'" + (copy / "boardsim").string() + "' -- true 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2) << name;
  }
}

}  // namespace
}  // namespace korvane::simulator

#include "simulator/boardsim/boardsim.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <spawn.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/descriptor.h"
#include "simulator/boardsim/control_lines.h"
#include "simulator/boardsim/testbed.h"

namespace korvane::simulator {
namespace {

constexpr int kCannotRun = 2;
constexpr int kKilledBySignal = 128;
constexpr std::size_t kMostBoards = 32;
constexpr char kPreload[] = "libumockdev-preload.so.0";
// Gives each process a device watch of its own (preload/own_watch.cpp). It must come before umockdev's.
constexpr char kOwnWatchPreload[] = "libboardsim_preload.so";

constexpr char kUsage[] = R"(usage: boardsim [--board MODEL]... [--control PIPE] [--do LINE]... -- COMMAND [ARGUMENT]...

Runs COMMAND with simulated boards plugged in. While it runs, write lines to PIPE (which COMMAND also finds in
$BOARDSIM_CONTROL), such as "unplug N", "plug N", "hold N" or "release N", where N counts the boards from 1;
docs/simulator.md lists them all. --do gives such a line before COMMAND starts.
)";

struct Options {
  std::vector<BoardModel> models;
  std::filesystem::path control;
  std::vector<std::string> orders;
  char** command = nullptr;
};

[[noreturn]] void Fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

std::optional<Options> Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    if (name == "--") {
      options.command = &argv[i + 1];
      return options;
    }
    if (name == "--board" && options.models.size() < kMostBoards) {
      options.models.push_back(ModelNamed(argv[i + 1]));
    } else if (name == "--control") {
      options.control = argv[i + 1];
    } else if (name == "--do") {
      options.orders.emplace_back(argv[i + 1]);
    } else {
      break;
    }
  }
  return std::nullopt;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

void Prepend(const char* name, const std::string& item) { setenv(name, (item + ":" + Variable(name)).c_str(), 1); }

// The library that redirects /sys and /dev must be there from the start, so the program starts itself again.
void EnsurePreload(char** argv) {
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  const std::string own_watch = (program.parent_path() / kOwnWatchPreload).string();
  if (Variable("LD_PRELOAD").find(own_watch + ":" + kPreload) != std::string::npos) {
    // The loader passes over a library that it cannot open with a warning only, as where the path holds one of its
    // tokens such as "$LIB"; the programs would then run without it.
    for (const char* library : {kOwnWatchPreload, kPreload}) {
      if (dlopen(library, RTLD_LAZY | RTLD_NOLOAD) == nullptr) Fail(ENOENT, std::string("Cannot preload ") + library);
    }
    return;
  }
  if (access(own_watch.c_str(), R_OK) != 0) Fail(errno, "Cannot read " + own_watch);
  // The loader splits its list at both.
  if (own_watch.find_first_of(" :") != std::string::npos)
    Fail(EINVAL, "Cannot preload from a path with a space or a colon: " + own_watch);
  Prepend("LD_PRELOAD", own_watch + ":" + kPreload);
  Prepend("ASAN_OPTIONS", "verify_asan_link_order=0");
  execv(program.c_str(), argv);
  Fail(errno, "Cannot start again with umockdev");
}

// The named pipe through which boards are plugged and unplugged.
class ControlPipe {
 public:
  ControlPipe(const std::filesystem::path& path, std::vector<Board*> boards)
      : path_(std::filesystem::absolute(path)), boards_(std::move(boards)) {
    if (mkfifo(path_.c_str(), S_IRUSR | S_IWUSR) != 0) Fail(errno, "Cannot make " + path_.string());
    // Open for writing too, so that it does not end with its first writer.
    pipe_ = Descriptor(open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  }
  ~ControlPipe() { unlink(path_.c_str()); }

  const std::filesystem::path& path() const { return path_; }
  int descriptor() const { return pipe_.Get(); }

  void ObeyWaitingLines() {
    for (char character = 0; read(pipe_.Get(), &character, 1) == 1;) {
      if (character != '\n') {
        line_ += character;
      } else {
        Obey(std::exchange(line_, {}));
      }
    }
  }

  /// Returns false, and says why, when it cannot.
  bool Obey(const std::string& line) const {
    const std::string why = ObeyControlLine(boards_, line);
    if (!why.empty()) fmt::print(stderr, "boardsim: cannot do \"{}\": {}\n", line, why);
    return why.empty();
  }

 private:
  std::filesystem::path path_;
  std::vector<Board*> boards_;
  Descriptor pipe_;
  std::string line_;
};

// Before any thread is started, so that every one of them leaves these signals to the descriptor.
Descriptor TakeSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, number);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  return Descriptor(signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK));
}

// The command's environment: this process's, with the control pipe. It is put together in a copy, since by now the
// testbed's and the boards' threads read this process's environment, and setenv() may move it away under them.
std::vector<std::string> CommandEnvironment(const std::filesystem::path& control) {
  constexpr std::string_view kControl = "BOARDSIM_CONTROL=";
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!std::string_view(*variable).starts_with(kControl)) variables.emplace_back(*variable);
  }
  variables.push_back(std::string(kControl) + control.string());
  return variables;
}

pid_t Spawn(char** command, const std::vector<std::string>& environment) {
  std::vector<char*> variables;
  for (const std::string& variable : environment) variables.push_back(const_cast<char*>(variable.c_str()));
  variables.push_back(nullptr);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int error = posix_spawnp(&child, command[0], nullptr, &attributes, command, variables.data());
  posix_spawnattr_destroy(&attributes);
  if (error != 0) Fail(error, fmt::format("Cannot run \"{}\"", command[0]));
  return child;
}

int Run(const Options& options) {
  const Descriptor signals = TakeSignals();
  Testbed testbed;
  std::vector<Board*> boards;
  for (const BoardModel& model : options.models) boards.emplace_back(&testbed.Add(model))->Plug();
  ControlPipe control(options.control.empty() ? testbed.Folder() / "control" : options.control, boards);
  for (const std::string& order : options.orders) {
    if (!control.Obey(order)) return kCannotRun;
  }

  const pid_t child = Spawn(options.command, CommandEnvironment(control.path()));
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    pollfd waits[] = {{signals.Get(), POLLIN, 0}, {control.descriptor(), POLLIN, 0}};
    poll(waits, std::size(waits), -1);
    control.ObeyWaitingLines();
    signalfd_siginfo signal{};
    if (read(signals.Get(), &signal, sizeof signal) > 0 && signal.ssi_signo != SIGCHLD) {
      kill(child, static_cast<int>(signal.ssi_signo));
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : kKilledBySignal + WTERMSIG(status);
}

}  // namespace

int RunBoardsim(int argc, char** argv) {
  try {
    const auto options = Parse(argc, argv);
    if (options) {
      EnsurePreload(argv);
      return Run(*options);
    }
    const bool asked = argc == 2 && std::string_view(argv[1]) == "--help";
    fmt::print(asked ? stdout : stderr, "{}\nModels: {}\n", kUsage, ModelNames());
    return asked ? 0 : kCannotRun;
  } catch (const std::exception& error) {
    fmt::print(stderr, "boardsim: {}\n", error.what());
    return kCannotRun;
  }
}

}  // namespace korvane::simulator

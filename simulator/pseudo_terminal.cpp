#include "simulator/pseudo_terminal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <array>
#include <cstdlib>
#include <string>
#include <system_error>
#include <tuple>

#include "platform/paths.h"

namespace korvane::simulator {

PseudoTerminal::PseudoTerminal(std::function<void(std::span<std::uint8_t>)> on_bytes) {
  constexpr int kFlags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  Descriptor master(posix_openpt(kFlags));
  std::array<char, 64> name{};
  if (master && unlockpt(master.Get()) == 0 && ptsname_r(master.Get(), name.data(), name.size()) == 0) {
    port_ = Descriptor(open(name.data(), kFlags));
  }
  termios modes{};
  if (!port_ || tcgetattr(port_.Get(), &modes) != 0) {
    throw std::system_error(errno, std::generic_category(), "Cannot make a pseudo-terminal");
  }
  cfmakeraw(&modes);
  tcsetattr(port_.Get(), TCSANOW, &modes);
  std::string folder = TempDirectory() / "korvane-tty-XXXXXX";
  std::error_code error;
  if (mkdtemp(folder.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "Cannot name a terminal");
  path_ = std::filesystem::path(folder) / "tty";
  std::filesystem::create_symlink(name.data(), path_, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(folder, ignored);
    throw std::system_error(error, "Cannot name a terminal");
  }
  line_ = SerialLine::Adopt(std::move(master), {.quiet_time = {}, .on_bytes = std::move(on_bytes)});
}

PseudoTerminal::~PseudoTerminal() {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
  std::filesystem::remove(path_.parent_path(), ignored);
}

// The line cannot be lost while this object keeps both of its ends.
void PseudoTerminal::Send(std::span<const std::uint8_t> bytes) { std::ignore = line_->Write(bytes); }

bool PseudoTerminal::IsOpen() const {
  int exclusive = 0;
  return ioctl(port_.Get(), TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

void PseudoTerminal::Hold(bool held) { flock(port_.Get(), held ? LOCK_EX | LOCK_NB : LOCK_UN); }

// The system's name goes with the far end, and the number is free again once the near end is closed too.
Descriptor PseudoTerminal::PullKeepingNumber(std::unique_ptr<PseudoTerminal> terminal) {
  Descriptor port = std::move(terminal->port_);
  terminal.reset();
  return port;
}

}  // namespace korvane::simulator

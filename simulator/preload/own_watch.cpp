// Loaded by boardsim into every process that it starts, in front of umockdev's preload library, so that each
// process hears every board that is plugged in or pulled out.
//
// umockdev stands in for the kernel's uevent socket with a local socket in its testbed folder, named after the
// descriptor number, and sends each uevent to every such name. A process whose watch got the same number as one of
// another process would take over that name, and the other would hear nothing more. So each watch, once bound, gets a
// name that holds the process too. From the bind to the new name the folder is locked, so that no other process can
// take the name over meanwhile.
//
// This library runs in programs of every kind, with or without the sanitizers: it uses the C library only.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using BindFunction = int (*)(int, const sockaddr*, socklen_t);

// Straight to the kernel, past any wrapper that would describe the socket as the netlink one that it stands in for.
bool IsLocalSocket(int socket) {
  int domain = 0;
  socklen_t size = sizeof domain;
  return syscall(SYS_getsockopt, socket, SOL_SOCKET, SO_DOMAIN, &domain, &size) == 0 && domain == AF_UNIX;
}

void RenameOwnWatch(int socket, const char* folder) {
  sockaddr_un address{};
  socklen_t size = sizeof address;
  if (!IsLocalSocket(socket) || syscall(SYS_getsockname, socket, &address, &size) != 0) return;
  if (size >= sizeof address || size <= offsetof(sockaddr_un, sun_path)) return;
  const char* name = address.sun_path;
  const char* last_slash = std::strrchr(name, '/');
  if (std::strncmp(name, folder, std::strlen(folder)) != 0 || last_slash == nullptr) return;
  // The testbed sends to every name in its folder that starts with "event" and a digit, as this one does.
  if (std::strncmp(last_slash + 1, "event", std::strlen("event")) != 0) return;
  char own_name[sizeof address.sun_path];
  const int length = std::snprintf(own_name, sizeof own_name, "%s-%d", name, static_cast<int>(getpid()));
  if (length > 0 && static_cast<std::size_t>(length) < sizeof own_name) rename(name, own_name);
}

}  // namespace

extern "C" int bind(int socket, const sockaddr* address, socklen_t length) {
  const auto next = reinterpret_cast<BindFunction>(dlsym(RTLD_NEXT, "bind"));
  const char* folder = std::getenv("UMOCKDEV_DIR");
  if (next == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  if (address == nullptr || length < sizeof address->sa_family || address->sa_family != AF_NETLINK ||
      folder == nullptr) {
    return next(socket, address, length);
  }
  const int lock = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (lock >= 0 && flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  const int result = next(socket, address, length);
  const int error = errno;
  if (result == 0) RenameOwnWatch(socket, folder);
  if (lock >= 0) close(lock);
  errno = error;
  return result;
}

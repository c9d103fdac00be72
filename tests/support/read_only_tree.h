#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <stdexcept>

namespace korvane::test {

/// Lets this thread, and those that it starts, write where the permissions allow, even as root.
inline void OverridePermissions(bool allowed) {
  __user_cap_header_struct header{.version = _LINUX_CAPABILITY_VERSION_3, .pid = 0};
  std::array<__user_cap_data_struct, 2> data{};
  if (syscall(SYS_capget, &header, data.data()) != 0) throw std::runtime_error("capget");
  constexpr unsigned kBit = 1U << CAP_DAC_OVERRIDE;
  data[0].effective = allowed ? data[0].effective | (data[0].permitted & kBit) : data[0].effective & ~kBit;
  if (syscall(SYS_capset, &header, data.data()) != 0) throw std::runtime_error("capset");
}

/// Takes the write permission from a folder tree while it lives, for this thread and those it starts.
class ReadOnlyTree {
 public:
  explicit ReadOnlyTree(std::filesystem::path root) : root_(std::move(root)) {
    Change(std::filesystem::perm_options::remove);
    OverridePermissions(false);
  }
  ReadOnlyTree(const ReadOnlyTree&) = delete;
  ReadOnlyTree& operator=(const ReadOnlyTree&) = delete;
  ~ReadOnlyTree() {
    OverridePermissions(true);
    Change(std::filesystem::perm_options::add);
  }

 private:
  void Change(std::filesystem::perm_options change) const {
    std::filesystem::permissions(root_, std::filesystem::perms::owner_write, change);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
      std::filesystem::permissions(entry, std::filesystem::perms::owner_write, change);
    }
  }
  std::filesystem::path root_;
};

}  // namespace korvane::test

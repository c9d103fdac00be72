#pragma once

#include <sys/eventfd.h>
#include <unistd.h>

#include <utility>

namespace korvane {

/// Owns a file descriptor, which may be the -1 of a failed call.
class Descriptor {
 public:
  explicit Descriptor(int number = -1) : number_(number) {}
  Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(number_, other.number_);
    return *this;
  }
  ~Descriptor() {
    if (number_ >= 0) close(number_);
  }

  int Get() const { return number_; }
  explicit operator bool() const { return number_ >= 0; }

 private:
  int number_;
};

/// Wakes a thread from poll(): readable from Set() until Clear().
class WakeEvent : public Descriptor {
 public:
  WakeEvent() : Descriptor(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

  void Set() const { eventfd_write(Get(), 1); }
  void Clear() const {
    eventfd_t count = 0;
    eventfd_read(Get(), &count);
  }
};

}  // namespace korvane

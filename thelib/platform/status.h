#pragma once

#include <optional>
#include <string>
#include <utility>

namespace korvane {

/// Success, or a failure with a message that can be shown to the user as it is.
class [[nodiscard]] Status {
 public:
  /// Success.
  Status() = default;
  static Status Ok() { return {}; }
  static Status Failure(std::string message) {
    Status status;
    status.failed_ = true;
    status.message_ = std::move(message);
    return status;
  }

  bool IsOk() const { return !failed_; }
  explicit operator bool() const { return IsOk(); }
  const std::string& Message() const { return message_; }

 private:
  bool failed_ = false;
  std::string message_;
};

/// A value, or the failure that prevented it. Converts from both.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Status failure) : status_(std::move(failure)) {}

  bool IsOk() const { return value_.has_value(); }
  explicit operator bool() const { return IsOk(); }
  const Status& GetStatus() const { return status_; }
  const std::string& Message() const { return status_.Message(); }

  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace korvane

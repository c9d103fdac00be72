#include "platform/file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "platform/paths.h"

namespace korvane {
namespace fs = std::filesystem;
namespace {

constexpr mode_t kNewFileMode = 0666;  // less the user's umask
constexpr std::string_view kNotRegular = "It is not a regular file";

}  // namespace

Status FileFailure(std::string_view verb, const fs::path& path, std::string_view reason) {
  return Status::Failure(fmt::format("Cannot {} \"{}\": {}", verb, path.string(), reason));
}

Status FileFailure(std::string_view verb, const fs::path& path, int error_number) {
  return FileFailure(verb, path, std::generic_category().message(error_number));
}

Result<File> File::Open(const fs::path& path, int flags, std::string_view verb) {
  // Without O_NONBLOCK, opening a pipe would wait for its other end.
  const int descriptor = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, kNewFileMode);
  if (descriptor < 0) return FileFailure(verb, path, errno);
  File file(descriptor, path);
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return FileFailure(verb, path, kNotRegular);
  return file;
}

Result<File> File::OpenRead(const fs::path& path) { return Open(path, O_RDONLY, "read"); }
Result<File> File::Create(const fs::path& path) { return Open(path, O_RDWR | O_CREAT | O_TRUNC, "write"); }
Result<File> File::CreateNew(const fs::path& path) { return Open(path, O_RDWR | O_CREAT | O_EXCL, "write"); }
Result<File> File::OpenUpdate(const fs::path& path) { return Open(path, O_RDWR, "write"); }

File::File(File&& other) noexcept { *this = std::move(other); }

File& File::operator=(File&& other) noexcept {
  std::swap(descriptor_, other.descriptor_);
  std::swap(write_offset_, other.write_offset_);
  std::swap(path_, other.path_);
  return *this;
}

File::~File() {
  if (descriptor_ >= 0) close(descriptor_);
}

std::uint64_t File::Size() const {
  struct stat info {};
  return fstat(descriptor_, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

Result<std::size_t> File::ReadAt(std::uint64_t offset, std::span<std::byte> buffer) const {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t count = pread(descriptor_, &buffer[done], buffer.size() - done, static_cast<off_t>(offset + done));
    if (count == 0) break;
    if (count < 0 && errno != EINTR) return FileFailure("read", path_, errno);
    if (count > 0) done += static_cast<std::size_t>(count);
  }
  return done;
}

Status File::Write(std::span<const std::byte> bytes) {
  Status status = WriteAt(write_offset_, bytes);
  if (status) write_offset_ += bytes.size();
  return status;
}

Status File::WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t count = pwrite(descriptor_, &bytes[done], bytes.size() - done, static_cast<off_t>(offset + done));
    if (count < 0 && errno != EINTR) return FileFailure("write", path_, errno);
    if (count > 0) done += static_cast<std::size_t>(count);
  }
  return {};
}

Status File::Resize(std::uint64_t size) {
  if (ftruncate(descriptor_, static_cast<off_t>(size)) != 0) return FileFailure("write", path_, errno);
  write_offset_ = size;
  return {};
}

Status File::Close() {
  if (descriptor_ >= 0 && close(std::exchange(descriptor_, -1)) != 0) return FileFailure("write", path_, errno);
  return {};
}

Result<AtomicFile> AtomicFile::Create(const fs::path& target) {
  std::error_code error;
  fs::path real = fs::canonical(target, error);
  if (error) real = target;

  struct stat old {};
  const bool replaces = stat(real.c_str(), &old) == 0;
  if (replaces && !S_ISREG(old.st_mode)) return FileFailure("write", target, kNotRegular);
  // A rename would get past the write protection of the file itself.
  if (replaces && faccessat(AT_FDCWD, real.c_str(), W_OK, AT_EACCESS) != 0) return FileFailure("write", target, errno);

  fs::path temporary = real.parent_path() / fmt::format(".{}-{:08x}.tmp", getpid(), std::random_device{}());
  const int descriptor = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (descriptor < 0) return FileFailure("write", target, errno);
  if (replaces) fchmod(descriptor, old.st_mode & ACCESSPERMS);
  return AtomicFile(File(descriptor, target), std::move(temporary), std::move(real));
}

AtomicFile::AtomicFile(File file, fs::path temporary, fs::path target)
    : File(std::move(file)), temporary_(std::move(temporary)), target_(std::move(target)) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept : File(-1, {}) { *this = std::move(other); }

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  std::swap(temporary_, other.temporary_);
  std::swap(target_, other.target_);
  File::operator=(std::move(other));
  return *this;
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

Status AtomicFile::Commit() {
  // An old file is given up only for bytes that are on the disk. A new one need not wait for that.
  const bool replaces = access(target_.c_str(), F_OK) == 0;
  Status status = replaces && fdatasync(descriptor_) != 0 ? FileFailure("write", Path(), errno) : Close();
  if (status && rename(temporary_.c_str(), target_.c_str()) != 0) status = FileFailure("write", Path(), errno);
  if (status) temporary_.clear();
  Discard();
  return status;
}

FolderTurn::FolderTurn(const fs::path& folder) : folder_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  // A lock of the folder and not of a file in it: files are replaced whole, and a lock goes with the file it was on.
  if (folder_) {
    while (flock(folder_.Get(), LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

Result<std::string> ReadWholeFile(const fs::path& path, std::uint64_t max_bytes) {
  const auto file = File::OpenRead(path);
  if (!file) return file.GetStatus();
  const std::uint64_t size = file->Size();
  if (size > max_bytes) return FileFailure("read", path, EFBIG);
  std::string bytes(size, '\0');
  const auto count = file->ReadAt(0, std::as_writable_bytes(std::span(bytes)));
  if (!count) return count.GetStatus();
  bytes.resize(*count);
  return bytes;
}

Status WriteWholeFile(const fs::path& path, std::string_view bytes) {
  auto file = AtomicFile::Create(path);
  if (!file) return file.GetStatus();
  if (Status written = file->Write(bytes); !written) return written;
  return file->Commit();
}

Status CopyFile(const fs::path& source, const fs::path& target) {
  if (IsSameFile(source, target)) return {};
  const auto from = File::OpenRead(source);
  if (!from) return from.GetStatus();
  auto to = AtomicFile::Create(target);
  if (!to) return to.GetStatus();

  std::vector<std::byte> buffer(std::size_t{1} << 20);
  for (std::uint64_t offset = 0;; offset += buffer.size()) {
    const auto count = from->ReadAt(offset, buffer);
    if (!count) return count.GetStatus();
    if (Status written = to->Write(std::span(buffer).first(*count)); !written) return written;
    if (*count < buffer.size()) return to->Commit();
  }
}

Status RenameFile(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno == EINVAL || errno == ENOSYS) {  // this file system cannot check and rename in one step
    struct stat taken {};
    if (lstat(to.c_str(), &taken) == 0) return FileFailure("rename", from, EEXIST);
    if (rename(from.c_str(), to.c_str()) == 0) return {};
  }
  return FileFailure("rename", from, errno);
}

Status DeleteFile(const fs::path& path) {
  return unlink(path.c_str()) == 0 ? Status{} : FileFailure("delete", path, errno);
}

}  // namespace korvane

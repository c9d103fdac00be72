#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/descriptor.h"
#include "platform/status.h"

namespace korvane {

/// The one form in which file failures reach the user: `Cannot write "/a/b.osc": No space left on device`.
Status FileFailure(std::string_view verb, const std::filesystem::path& path, std::string_view reason);
/// The same, with the system's text for `error_number` as the reason.
Status FileFailure(std::string_view verb, const std::filesystem::path& path, int error_number);

/// An open regular file, unbuffered: what was written is at once visible to other readers.
class File {
 public:
  /// Refuses folders, pipes and devices.
  static Result<File> OpenRead(const std::filesystem::path& path);
  /// Creates or empties a file, for writing and reading. For a file that a user saves, take `AtomicFile`.
  static Result<File> Create(const std::filesystem::path& path);
  /// Creates a file, and fails when the name is taken.
  static Result<File> CreateNew(const std::filesystem::path& path);
  /// Opens an existing file for writing and reading.
  static Result<File> OpenUpdate(const std::filesystem::path& path);

  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();

  /// The name under which failures are reported.
  const std::filesystem::path& Path() const { return path_; }
  std::uint64_t Size() const;

  /// Fills `buffer` from `offset` on and returns the count, which is short only at the end of the file.
  Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::byte> buffer) const;
  /// Writes after what earlier calls of `Write` wrote, starting at 0.
  Status Write(std::span<const std::byte> bytes);
  Status Write(std::string_view text) { return Write(std::as_bytes(std::span(text))); }
  /// Writes at `offset`, and leaves the position of `Write` alone.
  Status WriteAt(std::uint64_t offset, std::span<const std::byte> bytes);
  /// Cuts or extends the file; `Write` goes on at its new end.
  Status Resize(std::uint64_t size);
  /// Some file systems report a failed write only here.
  Status Close();

 private:
  friend class AtomicFile;
  File(int descriptor, std::filesystem::path path) : descriptor_(descriptor), path_(std::move(path)) {}
  static Result<File> Open(const std::filesystem::path& path, int flags, std::string_view verb);

  int descriptor_ = -1;
  std::uint64_t write_offset_ = 0;
  std::filesystem::path path_;
};

/// A file that is written beside its target and takes the target's place on `Commit`. Without that it vanishes, and an
/// existing target stays whole. A replaced file keeps its permissions; a symbolic link is written through.
class AtomicFile : public File {
 public:
  static Result<AtomicFile> Create(const std::filesystem::path& target);

  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  ~AtomicFile();

  Status Commit();

 private:
  AtomicFile(File file, std::filesystem::path temporary, std::filesystem::path target);
  void Discard();

  std::filesystem::path temporary_;
  std::filesystem::path target_;
};

/// Holds a folder from when it is made until it goes, for this process alone: processes (and threads) that read a file
/// in it, change it and write it back so take turns, and none writes over what another wrote meanwhile. A holder that
/// dies lets go. Where the folder cannot be opened it holds nothing, and the file's own failure will say why.
class FolderTurn {
 public:
  explicit FolderTurn(const std::filesystem::path& folder);

 private:
  Descriptor folder_;
};

/// The bytes of a file; fails when there are more than `max_bytes`.
Result<std::string> ReadWholeFile(const std::filesystem::path& path, std::uint64_t max_bytes);
/// Saves `bytes` through an `AtomicFile`.
Status WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
/// Copies through an `AtomicFile`, replacing the target. Copying a file onto itself does nothing.
Status CopyFile(const std::filesystem::path& source, const std::filesystem::path& target);
/// Renames, and fails when the new name is taken.
Status RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);
Status DeleteFile(const std::filesystem::path& path);

}  // namespace korvane

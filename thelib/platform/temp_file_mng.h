#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace korvane {

/// Names the temporary files of one program, in a folder that only this user can enter and no other process shares,
/// and that does not lie in memory where the system offers another (`LargeTempDirectory`). The folder is made when the
/// first name is asked for, and deleted with the manager. Any thread may call.
///
/// The folder holds a lock for as long as its process lives. A new manager deletes the folders of this user whose
/// process ended without deleting them, as a killed one does.
class TempFileMng {
 public:
  TempFileMng();
  TempFileMng(const TempFileMng&) = delete;
  TempFileMng& operator=(const TempFileMng&) = delete;
  ~TempFileMng();

  /// The next name in the key's subfolder: 00000000.sm, 00000001.sm and so on. Empty for an empty key, and when no
  /// folder can be made.
  std::filesystem::path GetFileName(const std::string& key);
  /// The key's own subfolder, made at the first call. Empty when it cannot be made.
  std::filesystem::path GetTrackDirectory(const std::string& key);

 private:
  struct TempFileMngRec {
    std::filesystem::path directory;
    unsigned next_number = 0;
  };
  TempFileMngRec* FindOrAdd(const std::string& key);

  std::mutex mutex_;
  std::filesystem::path directory_;
  int lock_ = -1;  // the descriptor that holds the folder's lock
  std::map<std::string, TempFileMngRec> records_;
};

}  // namespace korvane

#pragma once

#include "wavefile/manager/file_mng.h"

namespace korvane {

/// The folders of the wave files.
class SbqFileMng : public CBasicFileMng {
 public:
  explicit SbqFileMng(CBasicFileMngCenter& center) : CBasicFileMng({"osc", "wav", "csv"}, {"osc", "csv"}, &center) {}

  void LoadFolders(const Settings& settings) { CBasicFileMng::LoadFolders(settings, kNames); }
  void SaveFolders(Settings& settings) const { CBasicFileMng::SaveFolders(settings, kNames); }

 private:
  static constexpr FolderSettingNames kNames{"sbq_filedirtory", "Oscilloscope", "addsbqfiledirtorumultstr"};
};

}  // namespace korvane

#pragma once

#include "wavefile/manager/file_mng.h"

namespace korvane {

/// The folders of the filter files.
class SbqFilterFileMng : public CBasicFileMng {
 public:
  explicit SbqFilterFileMng(CBasicFileMngCenter& center) : CBasicFileMng({"fdd"}, {}, &center) {}

  void LoadFolders(const Settings& settings) { CBasicFileMng::LoadFolders(settings, kNames); }
  void SaveFolders(Settings& settings) const { CBasicFileMng::SaveFolders(settings, kNames); }

 private:
  static constexpr FolderSettingNames kNames{"sbq_filterfiledirtory", "Filter", "addsbqfilterfiledirtorumultstr"};
};

}  // namespace korvane

#pragma once

#include "panes/file_pane.h"

namespace korvane::recorder {

class CJlyMultView;
class JlyMngCenter;

/// The "Data Record" pane: the folders of the recordings. A file opens into a tab of its own, once; a file that a tab
/// shows, or that is being recorded, is neither deleted, renamed nor pasted over.
class CJlyFileProperty : public CAbsFileProperty {
  Q_OBJECT

 public:
  CJlyFileProperty(JlyMngCenter& centre, CJlyMultView& view, QWidget* parent = nullptr);

 private:
  void LoadFile(const std::filesystem::path& path) override;
  bool CanConvert(const std::filesystem::path& path) const override;
  void ConvertFile(const std::filesystem::path& path) override;
  bool IsInUse(const std::filesystem::path& path) const override;

  JlyMngCenter& centre_;
  CJlyMultView& view_;
};

}  // namespace korvane::recorder

#pragma once

#include "panes/file_pane.h"

namespace korvane::halvard {

class SbqMngCenter;

/// The "Data Record" pane: lists the wave files, opens them into the views and converts them. It also takes the files
/// that are dropped on a view.
class CSbqFileProperty : public CAbsFileProperty {
  Q_OBJECT

 public:
  explicit CSbqFileProperty(SbqMngCenter& hub, QWidget* parent = nullptr);

 private:
  void LoadFile(const std::filesystem::path& path) override;
  bool CanConvert(const std::filesystem::path& path) const override;
  void ConvertFile(const std::filesystem::path& path) override;

  SbqMngCenter& hub_;
  Subscription written_files_;
  Subscription dropped_files_;
};

}  // namespace korvane::halvard

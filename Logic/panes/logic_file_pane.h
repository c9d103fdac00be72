#pragma once

#include "panes/file_pane.h"

namespace korvane::logic {

class LogicMngCenter;

/// The pane "Data Record": the `.logic` files of the main folder and of the folders that the user added. A file opens
/// into a tab of its own; a file that is open is neither deleted, renamed nor pasted over.
class CLogicFileProperty : public CAbsFileProperty {
  Q_OBJECT

 public:
  explicit CLogicFileProperty(LogicMngCenter& hub, QWidget* parent = nullptr);

 private:
  void LoadFile(const std::filesystem::path& path) override;
  bool IsInUse(const std::filesystem::path& path) const override;

  LogicMngCenter& hub_;
};

}  // namespace korvane::logic

#pragma once

#include <optional>

#include "Logic/hub/logic_hub.h"
#include "boardui/board_application.h"
#include "shell/export/file_conver_mng.h"

namespace korvane::logic {

/// Owns all that lives for the whole run: the boards, the hub with its captures and files, and the converter.
class CLogicApp : public BoardApplication {
 public:
  static ProgramInfo Describe();

  /// Without `buses` it looks for boards on the machine's own.
  explicit CLogicApp(std::optional<Buses> buses = {}, BoardTiming timing = {});
  ~CLogicApp() override;

  LogicMngCenter& Hub() { return hub_; }
  FileConverMng& Converter() { return converter_; }

  PropertyPages CreateOptionPages() override;

 protected:
  std::unique_ptr<MainWindow> CreateMainFrame() override;
  void SaveSettings() override;

 private:
  FileConverMng converter_;
  LogicMngCenter hub_{Devices(), converter_};
};

}  // namespace korvane::logic

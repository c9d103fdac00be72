#pragma once

#include <optional>

#include "Lumet/app/manager_hub.h"
#include "scopeui/scope_application.h"

namespace korvane::lumet {

/// Owns all that lives for the whole run.
class CLumetApp : public ScopeApplication<SbqMngCenter> {
 public:
  static ProgramInfo Describe();

  /// Without `buses` it looks for boards on the machine's own.
  explicit CLumetApp(std::optional<Buses> buses = {}, BoardTiming timing = {});

 protected:
  std::unique_ptr<MainWindow> CreateFrame() override;
};

}  // namespace korvane::lumet

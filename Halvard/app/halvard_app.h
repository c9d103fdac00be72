#pragma once

#include <optional>

#include "Halvard/app/manager_hub.h"
#include "scopeui/scope_application.h"

namespace korvane::halvard {

/// Owns all that lives for the whole run.
class CHalvardApp : public ScopeApplication<SbqMngCenter> {
 public:
  static ProgramInfo Describe();

  /// Without `buses` it looks for boards on the machine's own.
  explicit CHalvardApp(std::optional<Buses> buses = {}, BoardTiming timing = {});

 protected:
  std::unique_ptr<MainWindow> CreateFrame() override;
};

}  // namespace korvane::halvard

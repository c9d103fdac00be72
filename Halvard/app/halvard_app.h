#pragma once

#include "shell/application.h"

namespace korvane::halvard {

/// Owns all that lives for the whole run.
class CHalvardApp : public Application {
 public:
  static ProgramInfo Describe();

  CHalvardApp();

 protected:
  std::unique_ptr<MainWindow> CreateMainFrame() override;
};

}  // namespace korvane::halvard

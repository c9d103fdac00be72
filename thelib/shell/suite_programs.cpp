#include "shell/suite_programs.h"

#include "panes/qt_text.h"
#include "platform/assertion.h"

namespace korvane {

QString SuiteWindowClass(std::string_view executable) {
  const SuiteProgram* program = FindSuiteProgram(executable);
  return KORVANE_CHECK(program != nullptr) ? ToQString(program->window_class) : QString();
}

}  // namespace korvane

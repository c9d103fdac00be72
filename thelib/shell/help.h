#pragma once

#include <QDialog>
#include <filesystem>
#include <system_error>

#include "shell/program_info.h"

/// The commands that lead out of a program: its guide, its web pages and the suite's other programs.
namespace korvane {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  CAboutDlg(const ProgramInfo& info, QWidget* parent);
};

/// Opens a file of the folder "User Guide" beside the program, or with no name the folder. Reports a failure, which
/// names a folder first unless `folder_first` is false.
void OpenUserGuide(QWidget* parent, const QString& name, bool folder_first = true);
/// Reports a failure, which includes an address that the build did not set.
void OpenWebPage(QWidget* parent, const QString& address);

/// Starts the suite's program of this name, from the running one's folder and without arguments.
[[nodiscard]] std::error_code StartProgram(const QString& name);
/// The same for the program at `path`. It inherits no open file: the descriptors of this process are all made to close
/// on execution.
[[nodiscard]] std::error_code StartProgramAt(const std::filesystem::path& path);

}  // namespace korvane

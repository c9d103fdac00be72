#pragma once

#include <filesystem>
#include <memory>

#include "logicmng/files/logic_basic_file.h"
#include "wavefile/convert/progress.h"

namespace korvane {

/// A `.logic` file in memory.
struct LoadedLogicFile {
  std::unique_ptr<LogicMemFileCp> capture;
  /// The file holds fewer transitions than its header declares: the capture ends where the file does.
  bool truncated = false;
};

/// Reads `.logic` files into captures.
class AdvNLogicFileLoad {
 public:
  /// Reads block by block, reporting the share of blocks read when it changes, and -1 on failure. Transitions whose
  /// indexes decrease are refused. The capture is named by the path, and has a record for every channel.
  static Result<LoadedLogicFile> Load(const std::filesystem::path& path, ProgressTarget* progress = nullptr);
};

/// Name the fields where you build one: `{.path = p, .start_ps = a, .end_ps = b}`.
struct LogicExport {
  std::filesystem::path path;  ///< `.logic` or `.csv`, in any case.
  LogicExportOptions options{};
  /// Both 0: the whole capture. Else the records from the one in force at the start up to the end.
  double start_ps = 0;
  double end_ps = 0;
};

/// Writes captures to files.
class AdvNLogicFileConver {
 public:
  /// Writes block by block, reporting the share of blocks written when it changes, and -1 on failure. A range that
  /// lies outside the capture gives a file without transitions. An existing file is replaced only by a complete one.
  static Status Convert(const LogicMemFileCp& capture, const LogicExport& request, ProgressTarget* progress = nullptr);
};

}  // namespace korvane

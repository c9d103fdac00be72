#pragma once

#include <filesystem>

class QWidget;

namespace korvane {

class FileConverMng;
class SbqBasicMngCenter;

/// Sends a wave file down the road of a frame, through the hub's frame callback with its measure settings, as a source
/// would. False after a message that says why not.
bool OpenFileIntoHub(FileConverMng& converter, SbqBasicMngCenter& hub, const std::filesystem::path& path,
                     bool show_progress);

/// The same for a file that the user opens to look at, with a progress dialog. A file that is too long for the views is
/// refused with a message.
bool OpenFileForAnalysis(FileConverMng& converter, SbqBasicMngCenter& hub, const std::filesystem::path& path,
                         QWidget* message_parent);

}  // namespace korvane

#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "logicmng/capture/load_file_mng.h"
#include "logicmng/source/logic_source.h"
#include "wavefile/manager/file_mng.h"

class QWidget;

namespace korvane {
class FileConverMng;
class Settings;
class UsbBrasko;
}  // namespace korvane

namespace korvane::logic {

class CLogicMemorySampleModeDlg;

/// The `.logic` files of the file pane, with their folders in "logicfiledirtory" and "addlogicfiledirtorumultstr".
class LogicFileMng : public CBasicFileMng {
 public:
  LogicFileMng();
  /// The main folder is created with its parents when it is missing.
  void LoadSettings(const Settings& settings);
  void SaveSettings(Settings& settings) const;
};

/// The hub of the logic analyser: the capture source of the chosen board, the open captures and the file manager.
/// It runs a capture behind the modal "Capture" dialog and loads `.logic` files, and tells the view which capture
/// to show. For the UI thread; the source's reports reach it there.
class LogicMngCenter : public QObject {
  Q_OBJECT

 public:
  /// What the hub needs of the view.
  struct ViewHooks {
    /// Opens a tab for the open capture of that name.
    std::function<void(const QString& name)> show;
    /// Writes the names and visibility of the first tab's channels into a new capture's description.
    std::function<void(LogicMemFileInfo& info, int count)> store_live_channels;
  };

  LogicMngCenter(UsbBrasko& devices, FileConverMng& converter);
  ~LogicMngCenter() override;

  void LoadSettings(const Settings& settings);
  void SaveSettings(Settings& settings) const;
  void SetViewHooks(ViewHooks hooks) { view_ = std::move(hooks); }
  void SetParentWindow(QWidget* parent) { parent_ = parent; }
  /// How long the capture dialog shows the end of a capture before it closes by itself. Only tests change it.
  void SetCaptureLinger(std::chrono::milliseconds linger) { linger_ = linger; }

  LogicLoadFileMng& captures() { return captures_; }
  LogicFileMng& files() { return files_; }

  /// Makes the source for the board of that display name, or none for an empty name or a board without a sound logic
  /// part. During a capture the change waits until the capture is over. False without a source.
  bool SelectDevice(const std::string& display_name);
  /// Null while no board is chosen.
  BasicLogicUsbWave* source() const { return source_.get(); }
  bool IsCapturing() const { return dialog_ != nullptr; }

  /// Runs a capture of the source's settings behind the modal dialog, and opens its tab unless it failed. Nothing
  /// without a source, or while a capture runs.
  void Capture();
  /// Loads a `.logic` file into a new tab; a file that is open already is refused with a message.
  void OpenFile(const std::filesystem::path& path);

 signals:
  /// The source was made anew, or is gone.
  void SourceChanged();

 private:
  void MakeSource(const std::string& display_name);
  void OnCapture(const LogicCaptureReport& report, std::uint64_t generation);

  UsbBrasko& devices_;
  FileConverMng& converter_;
  QPointer<QWidget> parent_;
  std::chrono::milliseconds linger_;
  ViewHooks view_;
  LogicFileMng files_;
  LogicLoadFileMng captures_;

  // Each source gets a number of its own, so that a late report of one that has gone is not taken for the new one's.
  std::uint64_t generation_ = 0;
  std::unique_ptr<BasicLogicUsbWave> source_;
  std::optional<std::string> selection_after_capture_;

  // The capture under way.
  CLogicMemorySampleModeDlg* dialog_ = nullptr;
  bool last_report_seen_ = false;
  bool result_ = false;
  std::string failure_;
};

}  // namespace korvane::logic

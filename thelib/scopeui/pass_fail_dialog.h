#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>

#include "panes/ui_thread.h"
#include "platform/subscription.h"
#include "shell/commands.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;

namespace korvane {

class ClrMngPlot;
class COwnDrawEdit;
class SbqPassFailInfo;

/// Sets up and runs the pass/fail test of one waveform plot. Modeless. The mask is drawn, and frames are tested, only
/// while it is open.
class CPassFailDlg : public QDialog {
  Q_OBJECT

 public:
  /// `test` and `plot` outlive the dialog. The file dialogs begin in the folder that `folder` names.
  CPassFailDlg(SbqPassFailInfo& test, ClrMngPlot& plot, std::function<std::filesystem::path()> folder,
               QWidget* parent = nullptr);

  /// Opens it centred over the plot.
  void ShowOverPlot();
  void setVisible(bool visible) override;

 signals:
  /// A source that an earlier test has paused should go on now.
  void Started();

 private:
  void BuildTestGroup(QFormLayout& form);
  void BuildMaskGroup(QFormLayout& form);
  void BuildCountGroup(QFormLayout& form);
  COwnDrawEdit* AddTolerance(QFormLayout& form, const QString& label);

  void ShowSettings();
  void StoreSettings();
  /// Shows the counts, and locks what shapes the mask while the test runs.
  void ShowProgress();

  void OnCreateMask();
  void OnSaveMask();
  void OnLoadMask();
  void OnStart();
  void OnStop();

  SbqPassFailInfo& test_;
  ClrMngPlot& plot_;
  std::function<std::filesystem::path()> folder_;
  QComboBox* source_ = nullptr;
  QComboBox* output_ = nullptr;
  QCheckBox* stop_when_output_ = nullptr;
  COwnDrawEdit* vertical_ = nullptr;
  COwnDrawEdit* horizontal_ = nullptr;
  QPushButton* create_ = nullptr;
  QLabel* fail_ = nullptr;
  QLabel* pass_ = nullptr;
  QLabel* total_ = nullptr;
  CoalescedCall show_progress_{[this] { ShowProgress(); }};
  Subscription results_;
};

/// "Pass/Fail" of a waveform view: the test's dialog, made when the command first runs and shown over the plot, ticked
/// while it is visible. The view holds it after its plot, so that the dialog goes first.
class PassFailCommand {
 public:
  /// `folder` and `started` are the dialog's: where its file dialogs start, and what runs when a test starts, to run a
  /// board again that an earlier test has paused.
  PassFailCommand(SbqPassFailInfo& test, ClrMngPlot& plot, QWidget* view, std::function<std::filesystem::path()> folder,
                  std::function<void()> started);
  ~PassFailCommand();

  void HandleIn(CommandTarget& target);

 private:
  void Show();

  SbqPassFailInfo& test_;
  ClrMngPlot& plot_;
  QWidget* view_;
  const std::function<std::filesystem::path()> folder_;
  const std::function<void()> started_;
  std::unique_ptr<CPassFailDlg> dialog_;
};

}  // namespace korvane

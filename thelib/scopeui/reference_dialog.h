#pragma once

#include <QDialog>
#include <QTimer>
#include <optional>

#include "platform/subscription.h"
#include "wavefile/tracks/plot_points.h"

class QAbstractButton;
class QBoxLayout;
class QComboBox;

namespace korvane {

class CBasicFileMng;
class CSbqViewsMng;

/// Asks for a reference file, looking in `files`' main folder first, and gives it to `views`, which shows it at once
/// while the reference is on. False when the user cancels.
bool AskReferenceFile(QWidget* parent, CSbqViewsMng& views, const CBasicFileMng& files);

/// Saves, loads, shows and shifts the reference wave. Modeless; the view manager keeps the state, and the dialog shows
/// it however it changes. The steps of "Left" and "Right" follow the length of the reference once its wave has
/// arrived.
class RefWaveSettingDlg : public QDialog {
  Q_OBJECT

 public:
  /// Files are looked for in `files`' main folder first.
  RefWaveSettingDlg(CSbqViewsMng& views, const CBasicFileMng& files, QWidget* parent = nullptr);

  void setVisible(bool visible) override;

  /// For an edition whose reference has a scale of its own: `controls` go between the files and the time.
  void AddScaleControls(QWidget* controls);

 private:
  void BuildFileControls(QBoxLayout& column);
  void BuildTimeControls(QBoxLayout& column);
  void ShowReferenceState();
  void UpdateSaveButton();
  void OnReference(bool on);

  CSbqViewsMng& views_;
  const CBasicFileMng& files_;
  QAbstractButton* reference_ = nullptr;
  QAbstractButton* save_ = nullptr;
  QWidget* time_group_ = nullptr;
  QComboBox* steps_ = nullptr;
  int step_ = 0;
  std::optional<TrackRange> listed_range_;
  /// Waves come and go on the calculation thread, so the save button asks now and then.
  QTimer save_check_;
  Subscription changes_;
};

}  // namespace korvane

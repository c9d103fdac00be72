#pragma once

#include <QObject>

#include "platform/subscription.h"
#include "shell/commands.h"

class QActionGroup;
class QComboBox;
class QMenu;

namespace korvane {

class CSbqRecordMng;
class Settings;

/// Works the auto-recorder for a main window: the number of frames to record, chosen in a menu or in a toolbar's list
/// and kept between runs; starting and stopping; and the message when a file cannot be written.
class CaptureControls : public QObject {
  Q_OBJECT

 public:
  CaptureControls(CSbqRecordMng& recorder, Settings& settings, QWidget* window);

  void FillCountMenu(QMenu* menu) const;
  /// For a toolbar to take.
  QComboBox* CountList() const { return list_; }

  void ToggleRecording();
  /// "Capture": starts or stops, ticked while recording.
  void HandleIn(CommandTarget& target);

 private:
  void SetCount(int count);

  CSbqRecordMng& recorder_;
  Settings& settings_;
  QActionGroup* entries_;
  QComboBox* list_;
  Subscription finished_;
};

}  // namespace korvane

#pragma once

#include <QDialog>

#include "Brasko/app/program_table.h"
#include "shell/property_sheet.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;

namespace korvane::brasko {

/// The five programs that can start at every launch, as radio buttons in a frame.
class StartChoices : public QObject {
  Q_OBJECT

 public:
  StartChoices(const QString& title, int default_program, QObject* parent);

  QGroupBox* Frame() const { return frame_; }
  int Choice() const;

 signals:
  void Clicked();

 private:
  QGroupBox* frame_;
  QButtonGroup* buttons_;
};

/// "Start Select": which program the launcher starts, now and at later launches, and whether to ask again. It has no
/// Cancel button; closing it otherwise cancels.
class CDefaultStartfaceDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CDefaultStartfaceDlg(int default_program, QWidget* parent = nullptr);

  int Choice() const { return choices_->Choice(); }
  bool NotAgain() const;

 private:
  StartChoices* choices_;
  QCheckBox* not_again_;
};

/// The same choices among the options, with the question whether to ask at the start.
class COptionStartSelectPage : public PropertyPage {
  Q_OBJECT

 public:
  explicit COptionStartSelectPage(LauncherSettings& settings);

  bool Apply() override;

 private:
  LauncherSettings& settings_;
  StartChoices* choices_;
  QCheckBox* ask_;
};

}  // namespace korvane::brasko

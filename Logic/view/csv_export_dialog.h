#pragma once

#include <QDialog>

#include "logicmng/files/logic_basic_file.h"

class QComboBox;

namespace korvane::logic {

/// "Logic Data Export": what the two columns of a CSV export hold. Closing it without OK exports all the same, with
/// the choices it shows.
class CLogicCsvDataExportDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CLogicCsvDataExportDlg(QWidget* parent = nullptr);

  /// Sample numbers and base 2 until the user chooses otherwise.
  LogicExportOptions Options() const;

 private:
  QComboBox* time_column_;
  QComboBox* format_;
};

}  // namespace korvane::logic

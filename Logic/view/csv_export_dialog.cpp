#include "Logic/view/csv_export_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

namespace korvane::logic {

CLogicCsvDataExportDlg::CLogicCsvDataExportDlg(QWidget* parent)
    : QDialog(parent), time_column_(new QComboBox), format_(new QComboBox) {
  setWindowTitle(tr("Logic Data Export"));
  setObjectName("csv_export_dialog");
  time_column_->setObjectName("time_column");
  time_column_->addItems({tr("Use sample numbers"), tr("Use timestamps[ps]")});
  format_->setObjectName("data_format");
  format_->addItem(tr("Bin(Binary)"), static_cast<int>(LogicCsvFormat::kBinary));
  format_->addItem(tr("Dec(Decimal)"), static_cast<int>(LogicCsvFormat::kDecimal));
  format_->addItem(tr("Hex(Hexadecimal)"), static_cast<int>(LogicCsvFormat::kHex));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QFormLayout(this);
  layout->addRow(tr("Time"), time_column_);
  layout->addRow(tr("Data"), format_);
  layout->addRow(buttons);
}

LogicExportOptions CLogicCsvDataExportDlg::Options() const {
  return {.time_mode = time_column_->currentIndex() != 0,
          .format = static_cast<LogicCsvFormat>(format_->currentData().toInt())};
}

}  // namespace korvane::logic

#include "shell/export/export_dialogs.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "platform/numbers.h"

namespace korvane {
namespace {

constexpr int kLargestOfferedInterval = 1024;
// Least widths, in characters.
constexpr int kWideDialog = 50;
constexpr int kNarrowDialog = 32;

QVBoxLayout* MakeLayout(QDialog& dialog, const QString& title, QWidget* first, int characters) {
  dialog.setWindowTitle(title);
  first->setMinimumWidth(characters * dialog.fontMetrics().averageCharWidth());
  auto* layout = new QVBoxLayout(&dialog);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(first);
  return layout;
}

QDialogButtonBox* MakeButtons(QDialog& dialog, QDialogButtonBox::StandardButtons which) {
  auto* buttons = new QDialogButtonBox(which);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

FileConverProcessDlg::FileConverProcessDlg(QWidget* parent)
    : QDialog(parent), bar_(new QProgressBar), text_(new QLabel(QStringLiteral(u"开始转换..."))) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  bar_->setRange(0, kDone);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  auto* buttons = MakeButtons(*this, QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Cancel)->setEnabled(false);

  auto* layout = MakeLayout(*this, tr("File Conver"), bar_, kWideDialog);
  layout->addWidget(text_);
  layout->addWidget(buttons);
}

void FileConverProcessDlg::SetProgress(int percent) {
  bar_->setValue(std::max(percent, 0));
  text_->setText(QStringLiteral("......%1 %").arg(percent));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

CCsvSaveNoticeDlg::CCsvSaveNoticeDlg(std::uint64_t sample_count, std::uint64_t sample_rate, QWidget* parent)
    : QDialog(parent), interval_(new QComboBox), sample_rate_(sample_rate) {
  auto* message = new QLabel(tr("Data length %1 is greater than the 65536 row limit in Excel, you can set the sampling "
                                "interval(%1/65536=%2).")
                                 .arg(sample_count)
                                 .arg(static_cast<double>(sample_count) / kRowLimit, 0, 'f', 1));
  message->setWordWrap(true);
  interval_->setEditable(true);
  interval_->setInsertPolicy(QComboBox::NoInsert);
  // Completion would turn a typed 10 into 1024.
  interval_->setCompleter(nullptr);
  for (int interval = 1; interval <= kLargestOfferedInterval; interval *= 2) {
    interval_->addItem(QString::number(interval));
  }
  interval_->setMaxVisibleItems(interval_->count());
  auto* row = new QFormLayout;
  row->addRow(tr("sample interval"), interval_);

  auto* layout = MakeLayout(*this, tr("Notice"), message, kWideDialog);
  layout->addLayout(row);
  layout->addWidget(MakeButtons(*this, QDialogButtonBox::Ok));
}

void CCsvSaveNoticeDlg::accept() {
  const std::uint64_t typed = ParseNumber<std::uint64_t>(interval_->currentText().toStdString()).value_or(0);
  if (typed != 1 && (typed == 0 || typed > sample_rate_)) {
    ShowWarning(this, tr("Enter a whole number between 1 and %1.").arg(sample_rate_));
    interval_->setFocus();
    interval_->lineEdit()->selectAll();
    return;
  }
  decimation_ = typed;
  QDialog::accept();
}

CSpectrumFileChnSltDlg::CSpectrumFileChnSltDlg(const std::vector<std::string>& tracks, QWidget* parent)
    : QDialog(parent), track_(tracks.front()) {
  QStringList names;
  for (const std::string& track : tracks) names.append(ToQString(track));
  names.sort(Qt::CaseInsensitive);
  auto* list = new QComboBox;
  list->addItems(names);
  list->setCurrentText(ToQString(track_));
  connect(this, &QDialog::accepted, this, [this, list] { track_ = list->currentText().toStdString(); });

  MakeLayout(*this, tr("Save Channel"), list, kNarrowDialog)->addWidget(MakeButtons(*this, QDialogButtonBox::Ok));
}

}  // namespace korvane

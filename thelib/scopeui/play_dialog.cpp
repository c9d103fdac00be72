#include "scopeui/play_dialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <chrono>

#include "panes/qt_text.h"
#include "platform/file_status.h"
#include "platform/paths.h"
#include "shell/file_dialogs.h"

namespace korvane {
namespace {

constexpr std::chrono::milliseconds kPeriodUnit{100};
constexpr int kLongestPeriod = 20;
constexpr int kDefaultPeriod = 10;
constexpr int kVisibleRows = 14;

/// What the files of one recording have in common: the name up to its last '+'.
std::string RecordingOf(const std::filesystem::path& file) {
  const std::string name = GetFileNameFromPath(file);
  const std::size_t plus = name.rfind('+');
  return plus == std::string::npos ? std::string() : name.substr(0, plus);
}

}  // namespace

COscPlayDialog::COscPlayDialog(PlayCallback play, QWidget* parent)
    : QDialog(parent),
      play_(std::move(play)),
      list_(new QTableWidget(0, 2)),
      same_capture_(new QCheckBox(tr("Same Time Capture"))),
      period_(new QSpinBox),
      auto_(new QCheckBox(tr("Auto"))),
      manual_controls_{list_, same_capture_, period_} {
  setWindowTitle(tr("Capture Files Play"));
  BuildList();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(BuildControls());

  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &COscPlayDialog::OnTimer);
  connect(auto_, &QCheckBox::toggled, this, &COscPlayDialog::OnAuto);
}

void COscPlayDialog::BuildList() {
  list_->setHorizontalHeaderLabels({tr("File Name"), tr("Record Time")});
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setTabKeyNavigation(false);
  list_->setWordWrap(false);
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->horizontalHeader()->setSectionsClickable(false);
  list_->horizontalHeader()->setHighlightSections(false);
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setDefaultSectionSize(list_->verticalHeader()->minimumSectionSize());
  const int column_width = fontMetrics().horizontalAdvance(QStringLiteral("__00/00/0000 00:00 00.000__"));
  list_->setColumnWidth(0, column_width);
  list_->setMinimumSize(2 * column_width + fontMetrics().height(), kVisibleRows * fontMetrics().lineSpacing());
}

QLayout* COscPlayDialog::BuildControls() {
  auto* column = new QVBoxLayout;
  const auto add_button = [&](const QString& text, auto action) {
    auto* button = new QPushButton(text);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, action);
    manual_controls_.push_back(button);
    column->addWidget(button);
  };
  same_capture_->setChecked(true);
  column->addWidget(same_capture_);
  add_button(tr("Load"), [this] { OnLoad(); });
  column->addStretch();
  add_button(tr("Last Frame"), [this] { PlayPrevious(); });
  add_button(tr("Play"), [this] { PlayCurrent(); });
  add_button(tr("Next Frame"), [this] { PlayNext(); });
  column->addStretch();

  period_->setRange(1, kLongestPeriod);
  period_->setValue(kDefaultPeriod);
  auto* pace = new QHBoxLayout;
  pace->addWidget(new QLabel(tr("Time(*100ms)")));
  pace->addWidget(period_);
  column->addLayout(pace);
  column->addWidget(auto_);
  return column;
}

QString COscPlayDialog::FormatFileTime(const std::filesystem::path& path) {
  const auto status = GetFileStatus(path);
  if (!status) return {};
  const auto since_epoch = std::chrono::floor<std::chrono::milliseconds>(status->modified.time_since_epoch());
  return QDateTime::fromMSecsSinceEpoch(since_epoch.count(), Qt::UTC).toString(u"MM/dd/yyyy HH:mm ss.zzz");
}

void COscPlayDialog::done(int result) {
  auto_->setChecked(false);
  list_->setRowCount(0);
  files_.clear();
  QDialog::done(result);
}

void COscPlayDialog::OnLoad() {
  const auto chosen = AskOpenPath(this, {.filters = {tr("Osc Files (*.osc)")}, .folder = folder_});
  if (!chosen) return;
  folder_ = chosen->parent_path();
  ListFiles(*chosen);
}

void COscPlayDialog::ListFiles(const std::filesystem::path& chosen) {
  list_->setRowCount(0);
  files_.clear();
  for (const auto& entry : ListDirectory(folder_)) {
    std::error_code ignored;
    if (GetFileExtension(entry) != "osc" || !entry.is_regular_file(ignored)) continue;
    if (same_capture_->isChecked() && RecordingOf(entry) != RecordingOf(chosen)) continue;
    const int row = list_->rowCount();
    files_.push_back(entry);
    list_->insertRow(row);
    list_->setItem(row, 0, new QTableWidgetItem(PathText(entry.path().stem())));
    list_->setItem(row, 1, new QTableWidgetItem(FormatFileTime(entry)));
  }
  list_->setCurrentCell(0, 0);
  list_->setFocus();
}

bool COscPlayDialog::Step(int rows) {
  const int row = list_->currentRow() + rows;
  if (row < 0 || row >= list_->rowCount()) return false;
  QTableWidgetItem* item = list_->item(row, 0);
  list_->setCurrentItem(item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list_->scrollToItem(item);
  if (list_->isEnabled()) list_->setFocus();
  // A copy, because the dialog may be closed while a failure is shown.
  return play_(std::filesystem::path(files_[static_cast<std::size_t>(row)]));
}

void COscPlayDialog::OnAuto(bool on) {
  period_->interpretText();
  for (QWidget* control : manual_controls_) control->setEnabled(!on);
  if (on) {
    timer_.start(period_->value() * kPeriodUnit);
  } else {
    timer_.stop();
    list_->setFocus();
  }
}

void COscPlayDialog::OnTimer() {
  if (!PlayNext()) auto_->setChecked(false);
}

}  // namespace korvane

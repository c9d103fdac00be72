#include "scopeui/reference_dialog.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QToolButton>

#include "panes/controls/dialog_parts.h"
#include "panes/icons.h"
#include "scope/views/reference_steps.h"
#include "scope/views/views_mng.h"
#include "shell/file_dialogs.h"
#include "wavefile/manager/file_mng.h"

namespace korvane {
namespace {

constexpr std::chrono::milliseconds kSaveCheckPeriod{1000};
constexpr int kSwitchSide = 32;
constexpr int kStepCharacters = 7;

}  // namespace

bool AskReferenceFile(QWidget* parent, CSbqViewsMng& views, const CBasicFileMng& files) {
  const auto path = AskOpenPath(
      parent, {.filters = {RefWaveSettingDlg::tr("Ref Files (*.ref)")}, .folder = files.GetMainDirectory()});
  if (path) views.SetRefFileName(*path);
  return path.has_value();
}

RefWaveSettingDlg::RefWaveSettingDlg(CSbqViewsMng& views, const CBasicFileMng& files, QWidget* parent)
    : QDialog(parent), views_(views), files_(files) {
  setWindowTitle(tr("Reference Wave"));
  auto* column = new QVBoxLayout(this);
  column->setSizeConstraint(QLayout::SetFixedSize);
  BuildFileControls(*column);
  BuildTimeControls(*column);
  save_check_.setInterval(kSaveCheckPeriod);
  connect(&save_check_, &QTimer::timeout, this, &RefWaveSettingDlg::UpdateSaveButton);
  // The menus switch and load the reference too.
  changes_ = views_.OnTracesChanged([this] {
    if (isVisible()) ShowReferenceState();
  });
}

void RefWaveSettingDlg::BuildFileControls(QBoxLayout& column) {
  auto* files = new QVBoxLayout;
  files->addWidget(CreateButton(tr("Load Reference File"), [this] { AskReferenceFile(this, views_, files_); }));
  save_ = CreateButton(tr("Save As Reference File"), [this] { views_.ExportReference(); });
  files->addWidget(save_);

  auto* toggle = new QToolButton;
  toggle->setText(tr("Reference"));
  toggle->setCheckable(true);
  toggle->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  toggle->setIconSize({kSwitchSide, kSwitchSide});
  toggle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  connect(toggle, &QToolButton::clicked, this, &RefWaveSettingDlg::OnReference);
  reference_ = toggle;

  auto* row = new QHBoxLayout;
  row->addLayout(files, 2);
  row->addWidget(reference_, 1);
  column.addLayout(row);
}

void RefWaveSettingDlg::BuildTimeControls(QBoxLayout& column) {
  steps_ = new QComboBox;
  steps_->setMinimumContentsLength(kStepCharacters);
  steps_->setToolTip(tr("How far one click moves the reference"));
  connect(steps_, &QComboBox::activated, this, [this](int index) { step_ = index; });

  time_group_ = new QGroupBox(tr("Time"));
  auto* row = new QHBoxLayout(time_group_);
  row->addWidget(CreateButton(tr("Left"), [this] { views_.ShiftRefLeft(step_); }));
  row->addWidget(steps_, 1);
  row->addWidget(CreateButton(tr("Right"), [this] { views_.ShiftRefRight(step_); }));
  column.addWidget(time_group_);
}

void RefWaveSettingDlg::AddScaleControls(QWidget* controls) {
  static_cast<QBoxLayout*>(layout())->insertWidget(1, controls);
}

void RefWaveSettingDlg::setVisible(bool visible) {
  if (visible) {
    ShowReferenceState();
    UpdateSaveButton();
    save_check_.start();
  } else {
    save_check_.stop();
  }
  QDialog::setVisible(visible);
}

void RefWaveSettingDlg::ShowReferenceState() {
  const bool shown = views_.IsReferenceShown();
  reference_->setChecked(shown);
  reference_->setIcon(Icon(shown ? "switch_on" : "switch_off"));
  reference_->setEnabled(!views_.GetRefFileName().empty());
  reference_->setToolTip(PathText(views_.GetRefFileName()));
  time_group_->setEnabled(shown);
  if (!shown) return;

  listed_range_ = views_.GetRefTrackXRange();
  const TrackRange range = listed_range_.value_or(TrackRange{});
  steps_->clear();
  for (const std::string& text : ReferenceStepTexts(range.end - range.start)) steps_->addItem(ToQString(text));
  if (step_ >= steps_->count()) step_ = 0;
  steps_->setCurrentIndex(step_);
}

void RefWaveSettingDlg::UpdateSaveButton() {
  save_->setEnabled(views_.AnyWaveViewHasTracks());
  // The wave of a reference that was just switched on or loaded arrives after the list was made.
  if (views_.IsReferenceShown() && views_.GetRefTrackXRange() != listed_range_) ShowReferenceState();
}

void RefWaveSettingDlg::OnReference(bool on) {
  on ? views_.ShowReference() : views_.HideReference();
  ShowReferenceState();
}

}  // namespace korvane

#include "scopeui/pass_fail_dialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>

#include "panes/controls/dialog_parts.h"
#include "panes/controls/digit_edit.h"
#include "panes/message_box.h"
#include "plot/base/clr_mng_plot.h"
#include "scope/passfail/pass_fail_info.h"
#include "scope/setting_texts.h"
#include "scopeui/scope_commands.h"
#include "shell/file_dialogs.h"

namespace korvane {
namespace {

constexpr double kToleranceStep = 0.01;

FileRequest SettingsFile(const std::filesystem::path& folder) {
  return {.filters = {CPassFailDlg::tr("PassFail Files (*.pff)")}, .folder = folder};
}

/// Like AddField, with a unit after the field.
template <typename Field>
Field* AddWithUnit(QFormLayout& form, const QString& label, Field* field, const QString& unit) {
  field->setObjectName(label);
  field->setAccessibleName(label);
  auto* row = new QHBoxLayout;
  row->addWidget(field, 1);
  row->addWidget(new QLabel(unit));
  auto* name = new QLabel(label);
  name->setMinimumHeight(field->sizeHint().height());  // or it sits at the top of a tall row
  form.addRow(name, row);
  return field;
}

QLabel* AddCount(QFormLayout& form, const QString& label) {
  auto* count = new QLabel;
  QFont font = count->font();
  font.setBold(true);
  count->setFont(font);
  count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return AddWithUnit(form, label, count, CPassFailDlg::tr("wfs"));
}

void AddButtons(QFormLayout& form, std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  for (QPushButton* button : buttons) row->addWidget(button);
  form.addRow(row);
}

}  // namespace

CPassFailDlg::CPassFailDlg(SbqPassFailInfo& test, ClrMngPlot& plot, std::function<std::filesystem::path()> folder,
                           QWidget* parent)
    : QDialog(parent), test_(test), plot_(plot), folder_(std::move(folder)) {
  setWindowTitle(tr("Pass/Fail"));
  auto* column = new QVBoxLayout(this);
  column->setSizeConstraint(QLayout::SetFixedSize);
  BuildTestGroup(*AddFormGroup(*column, tr("Infomation")));
  BuildMaskGroup(*AddFormGroup(*column, tr("Mask Setting")));
  BuildCountGroup(*AddFormGroup(*column, tr("Information")));
  AlignFields(*this);
  results_ = test_.SubscribeResults([this](bool) { show_progress_.Request(); });
}

void CPassFailDlg::BuildTestGroup(QFormLayout& form) {
  source_ = AddField(form, tr("Source"), CreateCodeList(kChannelNames));
  output_ = AddField(form, tr("Output"), CreateCodeList(kPassFailConditions));
  stop_when_output_ = new QCheckBox(tr("Stop When Output"));
  form.addRow(stop_when_output_);
  for (QComboBox* list : {source_, output_}) connect(list, &QComboBox::activated, this, &CPassFailDlg::StoreSettings);
  connect(stop_when_output_, &QCheckBox::clicked, this, &CPassFailDlg::StoreSettings);
}

void CPassFailDlg::BuildMaskGroup(QFormLayout& form) {
  vertical_ = AddTolerance(form, tr("Vertical"));
  horizontal_ = AddTolerance(form, tr("Horizontal"));
  create_ = CreateButton(tr("Create"), [this] { OnCreateMask(); });
  AddButtons(form, {create_, CreateButton(tr("Save"), [this] { OnSaveMask(); }),
                    CreateButton(tr("Load"), [this] { OnLoadMask(); })});
}

COwnDrawEdit* CPassFailDlg::AddTolerance(QFormLayout& form, const QString& label) {
  auto* edit = new COwnDrawEdit;
  edit->SetRange(PassFailSettings::kMinTolerance, PassFailSettings::kMaxTolerance, kToleranceStep);
  connect(edit, &COwnDrawEdit::Changed, this, &CPassFailDlg::StoreSettings);
  return AddWithUnit(form, label, edit, tr("Grid"));
}

void CPassFailDlg::BuildCountGroup(QFormLayout& form) {
  fail_ = AddCount(form, tr("Fail"));
  pass_ = AddCount(form, tr("Pass"));
  total_ = AddCount(form, tr("Total"));
  AddButtons(form, {CreateButton(tr("Start"), [this] { OnStart(); }), CreateButton(tr("Stop"), [this] { OnStop(); })});
}

void CPassFailDlg::ShowOverPlot() {
  adjustSize();
  move(plot_.mapToGlobal(plot_.rect().center()) - rect().center());
  show();
  raise();
}

void CPassFailDlg::setVisible(bool visible) {
  if (visible) {
    ShowSettings();
    ShowProgress();
  }
  test_.ShowMask(visible);
  plot_.update();
  QDialog::setVisible(visible);
}

void CPassFailDlg::ShowSettings() {
  const PassFailSettings settings = test_.GetSettings();
  SelectCode(*source_, settings.channel);
  SelectCode(*output_, settings.output);
  stop_when_output_->setChecked(settings.stop_when_output);
  vertical_->SetValue(settings.tolerances.vertical);
  horizontal_->SetValue(settings.tolerances.horizontal);
}

void CPassFailDlg::StoreSettings() {
  test_.SetSettings({.channel = SelectedCode(*source_),
                     .output = SelectedCode<PassFailOutput>(*output_),
                     .stop_when_output = stop_when_output_->isChecked(),
                     .tolerances = {.vertical = vertical_->GetValue(), .horizontal = horizontal_->GetValue()}});
}

void CPassFailDlg::ShowProgress() {
  // In this order, so that a test that has ended shows its last counts.
  const bool idle = !test_.IsTesting();
  const PassFailCounts counts = test_.GetCounts();
  for (QWidget* field : std::initializer_list<QWidget*>{source_, vertical_, horizontal_, create_}) {
    field->setEnabled(idle);
  }
  fail_->setNum(counts.fail);
  pass_->setNum(counts.pass);
  total_->setNum(counts.total);
}

void CPassFailDlg::OnCreateMask() {
  if (plot_.CreateMask()) return;
  ShowWarning(this, tr("No wave of %1 is in view to make a mask from.").arg(source_->currentText()));
}

void CPassFailDlg::OnSaveMask() {
  if (const auto path = AskSavePath(this, SettingsFile(folder_()))) {
    ReportFailure(this, SavePassFailFile(*path, test_.GetSettings()));
  }
}

void CPassFailDlg::OnLoadMask() {
  const auto path = AskOpenPath(this, SettingsFile(folder_()));
  if (!path) return;
  const Result<PassFailSettings> loaded = LoadPassFailFile(*path, test_.GetSettings());
  if (!ReportFailure(this, loaded.GetStatus())) return;
  test_.SetSettings(*loaded);
  ShowSettings();
}

void CPassFailDlg::OnStart() {
  test_.Start();
  ShowProgress();
  emit Started();
}

void CPassFailDlg::OnStop() {
  test_.Stop();
  ShowProgress();
}

PassFailCommand::PassFailCommand(SbqPassFailInfo& test, ClrMngPlot& plot, QWidget* view,
                                 std::function<std::filesystem::path()> folder, std::function<void()> started)
    : test_(test), plot_(plot), view_(view), folder_(std::move(folder)), started_(std::move(started)) {}

PassFailCommand::~PassFailCommand() = default;

void PassFailCommand::HandleIn(CommandTarget& target) {
  target.Handle(
      command::kPassFail, [this] { Show(); },
      [this] { return CommandState{.checked = dialog_ && dialog_->isVisible()}; });
}

void PassFailCommand::Show() {
  if (!dialog_) {
    dialog_ = std::make_unique<CPassFailDlg>(test_, plot_, folder_, view_);
    QObject::connect(dialog_.get(), &CPassFailDlg::Started, view_, [this] { started_(); });
  }
  dialog_->ShowOverPlot();
}

}  // namespace korvane

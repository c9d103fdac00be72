#include "Brasko/dialogs/start_select.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "panes/icons.h"

namespace korvane::brasko {

StartChoices::StartChoices(const QString& title, int default_program, QObject* parent)
    : QObject(parent), frame_(new QGroupBox(title)), buttons_(new QButtonGroup(this)) {
  auto* layout = new QVBoxLayout(frame_);
  const QString texts[kStartChoices] = {tr("Oscilloscope/Spectrum Analyzer(Simplified)+DDS"),
                                        tr("Oscilloscope/Spectrum Analyzer(Professional)+DDS"), tr("Data Recorder"),
                                        tr("Logic Analyzer"), tr("Sweep")};
  for (int choice = 0; choice < kStartChoices; ++choice) {
    auto* button = new QRadioButton(texts[choice]);
    buttons_->addButton(button, choice);
    layout->addWidget(button);
  }
  buttons_->button(StartChoiceOf(default_program))->setChecked(true);
  connect(buttons_, &QButtonGroup::idClicked, this, &StartChoices::Clicked);
}

int StartChoices::Choice() const { return std::max(buttons_->checkedId(), 0); }

CDefaultStartfaceDlg::CDefaultStartfaceDlg(int default_program, QWidget* parent)
    : QDialog(parent),
      choices_(new StartChoices({}, default_program, this)),
      not_again_(new QCheckBox(tr("Not Display the dialog again."))) {
  setWindowTitle(tr("Start Select"));
  setWindowIcon(Icon("brasko"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(choices_->Frame());
  layout->addWidget(not_again_);
  layout->addWidget(buttons);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
}

bool CDefaultStartfaceDlg::NotAgain() const { return not_again_->isChecked(); }

COptionStartSelectPage::COptionStartSelectPage(LauncherSettings& settings)
    : settings_(settings),
      choices_(new StartChoices(tr("Default Start Interface"), settings.default_program, this)),
      ask_(new QCheckBox(tr("Display start select dialog"))) {
  setWindowTitle(tr("Start Select"));
  setWindowIcon(Icon("brasko"));
  ask_->setChecked(settings.show_start_dialog);
  connect(ask_, &QCheckBox::clicked, this, &PropertyPage::Modified);
  connect(choices_, &StartChoices::Clicked, this, &PropertyPage::Modified);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ask_);
  layout->addWidget(choices_->Frame());
  layout->addStretch();
}

bool COptionStartSelectPage::Apply() {
  settings_.show_start_dialog = ask_->isChecked();
  settings_.default_program = NumberOfStartChoice(choices_->Choice());
  return true;
}

}  // namespace korvane::brasko

#include "Pellan/app/save_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <limits>

#include "panes/qt_text.h"

namespace korvane::pellan {
namespace {

constexpr int kMostPlaces = 99;

QSpinBox* NewSpinBox(const char* name, int value, int lowest, int highest) {
  auto* box = new QSpinBox;
  box->setObjectName(name);
  box->setRange(lowest, highest);
  box->setValue(value);
  return box;
}

}  // namespace

CFileSaveDlg::CFileSaveDlg(QWidget* parent, const FileRequest& request, const CBasicFilter& filter)
    : SaveDialog(parent, request), filter_(filter) {
  auto* options = new QHBoxLayout;
  options->addWidget(CreateListingGroup(), 1);
  options->addWidget(CreatePictureGroup());
  auto* grid = static_cast<QGridLayout*>(layout());
  grid->addLayout(options, grid->rowCount(), 0, 1, grid->columnCount());

  UpdateOptions();
  connect(this, &QFileDialog::filterSelected, this, &CFileSaveDlg::UpdateOptions);
  // Only the model hears of every change of folder. Queued, because the dialog may go on to clear the name.
  connect(findChild<QFileSystemModel*>(), &QFileSystemModel::rootPathChanged, this, &CFileSaveDlg::ProposeName,
          Qt::QueuedConnection);
}

QWidget* CFileSaveDlg::CreateListingGroup() {
  using Limits = std::numeric_limits<int>;
  const ListingFormat first;
  auto* coefficient_form = new QRadioButton(tr("Hz Form"));
  coefficient_form->setChecked(true);
  zero_pole_form_ = new QRadioButton(tr("Zero-pole form"));
  auto* forms = new QHBoxLayout;
  forms->addWidget(coefficient_form);
  forms->addWidget(zero_pole_form_);
  forms->addStretch();

  width_ = NewSpinBox("width", first.width, -kMostPlaces, kMostPlaces);
  width_->setToolTip(tr("The least width of a number"));
  decimals_ = NewSpinBox("decimals", first.precision, 0, kMostPlaces);
  decimals_->setToolTip(tr("Decimals"));
  notation_ = new QComboBox;
  notation_->setObjectName("notation");
  notation_->addItems({"f", "e"});
  notation_->setToolTip(tr("Fixed-point or exponential"));
  multiplier_ = NewSpinBox("multiplier", first.multiplier, Limits::min(), Limits::max());
  multiplier_->setToolTip(tr("Every number is multiplied by this"));
  number_format_ = new QWidget;
  auto* row = new QHBoxLayout(number_format_);
  row->setContentsMargins({});
  for (QWidget* part :
       std::initializer_list<QWidget*>{new QLabel(tr("Format:%")), width_, new QLabel("."), decimals_, notation_}) {
    row->addWidget(part);
  }
  row->addStretch();
  row->addWidget(new QLabel(tr("Mult Coef")));
  row->addWidget(multiplier_);

  auto* group = new QGroupBox(tr("Format output coefficient"));
  auto* layout = new QVBoxLayout(group);
  layout->addLayout(forms);
  layout->addWidget(number_format_);
  return group;
}

QWidget* CFileSaveDlg::CreatePictureGroup() {
  all_pictures_ = new QCheckBox(tr("Save All Bmp"));
  all_pictures_->setToolTip(tr("A picture of every open view, not only of the active one"));
  auto* group = new QGroupBox(tr("Bmp"));
  (new QVBoxLayout(group))->addWidget(all_pictures_, 0, Qt::AlignTop);
  return group;
}

void CFileSaveDlg::UpdateOptions() {
  number_format_->setEnabled(ChosenSuffix() == kListingExtension);
  all_pictures_->setEnabled(ChosenSuffix() == kPictureExtension);
  ProposeName();
}

void CFileSaveDlg::ProposeName() {
  const std::string name = filter_.MakeAutoName(ToPath(directory().filePath("any." + ChosenSuffix())));
  // selectFile() would leave the field alone while it has the focus.
  auto* field = findChild<QLineEdit*>("fileNameEdit");
  field->setText(ToQString(name));
  field->selectAll();
}

ListingFormat CFileSaveDlg::Format() const {
  return {width_->value(), decimals_->value(), notation_->currentText().front().toLatin1(), multiplier_->value()};
}

bool CFileSaveDlg::ListsZerosAndPoles() const { return zero_pole_form_->isChecked(); }

bool CFileSaveDlg::SavesAllPictures() const { return all_pictures_->isChecked(); }

}  // namespace korvane::pellan

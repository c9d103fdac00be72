#include "Pellan/design/fir_window_dialog.h"

#include <QBoxLayout>
#include <QPushButton>

#include "panes/icons.h"
#include "panes/message_box.h"
#include "shell/help.h"

namespace korvane::pellan {

CFirDesignDialog::CFirDesignDialog(CWindowFirFilter filter, QWidget* parent)
    : QDialog(parent),
      filter_(std::move(filter)),
      group_(new FieldGroup(tr("Parameter"))),
      band_(NewBandBox(filter_.Parameters().band)),
      sample_rate_(NewIntegerEdit("sample_rate", filter_.Parameters().sample_rate)),
      edge1_(NewIntegerEdit("edge1", filter_.Parameters().edge1_hz)),
      edge2_(NewIntegerEdit("edge2", filter_.Parameters().edge2_hz)),
      window_(NewWindowBox(filter_.Parameters().window)),
      length_(NewIntegerEdit("length", filter_.Parameters().length)),
      parameter_(NewRealEdit("parameter", filter_.Parameters().window_parameter)) {
  setWindowTitle(tr("FIR Window Method"));
  group_->Add(tr("Band Type"), band_);
  group_->Add(tr("Sample"), sample_rate_, tr("Hz"));
  group_->Add({}, edge1_, tr("Hz"));
  group_->AddBeside({}, edge2_, tr("Hz"));

  auto* guide = new QPushButton(Icon("guide"), tr("Window"));
  guide->setAutoDefault(false);
  guide->setToolTip(tr("Open the guide to the window functions"));
  auto* window_group = new FieldGroup;
  window_group->Add(tr("Window"), window_);
  window_group->Add(tr("Window Length"), length_);
  window_group->Add(tr("Window Parameter"), parameter_);

  QDialogButtonBox* buttons = NewDialogButtons(*this, tr("Design"));
  buttons->addButton(guide, QDialogButtonBox::HelpRole);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(group_);
  layout->addWidget(window_group);
  layout->addWidget(buttons);

  UpdateEdgeLabels();
  parameter_->setEnabled(WindowHasParameter(window_->Value()));
  connect(band_, &QComboBox::currentIndexChanged, this, &CFirDesignDialog::OnBandChanged);
  connect(window_, &QComboBox::currentIndexChanged, this, &CFirDesignDialog::OnWindowChanged);
  connect(guide, &QPushButton::clicked, this, [this] { OpenUserGuide(this, "Window.pdf"); });
  // Queued, to see where the focus went: who is leaving the dialog need not hear of it.
  const auto check_length = [this, cancel = buttons->button(QDialogButtonBox::Cancel)] {
    if (isVisible() && focusWidget() != cancel) CheckOddLength();
  };
  connect(length_, &NumericEdit::Committed, this, check_length, Qt::QueuedConnection);
}

void CFirDesignDialog::UpdateEdgeLabels() {
  const QString name = IsInverted(band_->Value()) ? tr("Stop") : tr("Pass");
  const bool two = HasTwoEdges(band_->Value());
  group_->SetLabel(edge1_, two ? name + " 1" : name);
  group_->SetLabel(edge2_, two ? name + " 2" : QString());
}

void CFirDesignDialog::OnBandChanged() {
  filter_.SetBandType(band_->Value());
  edge1_->SetValue(filter_.Draft().edge1_hz);
  edge2_->SetValue(filter_.Draft().edge2_hz);
  length_->SetValue(filter_.Draft().length);
  UpdateEdgeLabels();
}

void CFirDesignDialog::OnWindowChanged() {
  const bool has_parameter = WindowHasParameter(window_->Value());
  if (has_parameter) parameter_->SetValue(window_default_param(window_->Value()));
  parameter_->setEnabled(has_parameter);
}

bool CFirDesignDialog::CheckOddLength() {
  const std::int32_t length = IntegerOf(length_);
  if (!IsInverted(band_->Value()) || length % 2 != 0) return true;
  length_->SetValue(length + 1);
  ShowMessage(this,
              tr("A high-pass or band-stop needs an odd window length. It has been raised to %1.").arg(length + 1));
  return false;
}

QString CFirDesignDialog::EdgeRefusal() const {
  const std::int32_t first = IntegerOf(edge1_);
  const std::int32_t second = IntegerOf(edge2_);
  if (std::max(first, second) >= IntegerOf(sample_rate_) / 2) return tr("should be less than 1/2 of sample");
  if (!HasTwoEdges(band_->Value()) || second >= first) return {};
  return IsInverted(band_->Value()) ? tr("\"Stop 2\"should be large than\"Stop 1\"")
                                    : tr("\"Pass 2\"should be large than\"Pass 1\"");
}

void CFirDesignDialog::accept() {
  if (!CheckNumbers(*this) || !CheckOddLength()) return;
  if (const QString refusal = EdgeRefusal(); !refusal.isEmpty()) return ShowWarning(this, refusal);
  filter_.Draft() = {.band = band_->Value(),
                     .window = window_->Value(),
                     .window_parameter = parameter_->Value(),
                     .sample_rate = IntegerOf(sample_rate_),
                     .edge1_hz = IntegerOf(edge1_),
                     .edge2_hz = IntegerOf(edge2_),
                     .length = IntegerOf(length_)};
  if (ReportDesign(this, filter_.Design())) QDialog::accept();
}

}  // namespace korvane::pellan

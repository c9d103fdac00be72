#include "Pellan/design/iir_wizard.h"

#include <QBoxLayout>
#include <QLabel>

#include "panes/message_box.h"

namespace korvane::pellan {
namespace {

std::array<std::int32_t, 4> Edges(const IirParameters& p) { return {p.edge1_hz, p.edge2_hz, p.edge3_hz, p.edge4_hz}; }

void Stack(QWizardPage& page, std::initializer_list<QWidget*> groups) {
  auto* layout = new QVBoxLayout(&page);
  layout->setContentsMargins({});
  for (QWidget* group : groups) layout->addWidget(group);
  layout->addStretch();
}

}  // namespace

CIirDesignPropertyPage1::CIirDesignPropertyPage1(CIirFilter& filter)
    : filter_(filter),
      group_(new FieldGroup(tr("Parameter"))),
      band_(NewBandBox(filter.Draft().band)),
      sample_rate_(NewIntegerEdit("sample_rate", filter.Draft().sample_rate)),
      edges_{NewIntegerEdit("edge1"), NewIntegerEdit("edge2"), NewIntegerEdit("edge3"), NewIntegerEdit("edge4")},
      pass_ripple_(NewIntegerEdit("ap", filter.Draft().pass_ripple_db)),
      stop_attenuation_(NewIntegerEdit("as", filter.Draft().stop_attenuation_db)),
      method_(new EnumBox("method",
                          {tr("Butterworth"), tr("Chebyshev Type I"), tr("Chebyshev Type II"), tr("elliptic")},
                          filter.Draft().method)) {
  setWindowTitle(tr("Input Parameter"));
  pass_ripple_->setToolTip(tr("The most loss in the pass band"));
  stop_attenuation_->setToolTip(tr("The least loss in the stop band"));
  group_->Add(tr("Band Type"), band_);
  group_->Add(tr("Sample"), sample_rate_, tr("Hz"));
  for (const int first : {0, 2}) {
    group_->Add({}, edges_[first], tr("Hz"));
    group_->AddBeside({}, edges_[first + 1], tr("Hz"));
  }
  group_->Add(tr("Ap"), pass_ripple_, tr("dB"));
  group_->AddBeside(tr("As"), stop_attenuation_, tr("dB"));
  auto* method_group = new FieldGroup;
  method_group->Add(tr("Design Method"), method_);
  Stack(*this, {group_, method_group});

  ShowEdges();
  connect(band_, &QComboBox::currentIndexChanged, this, [this] {
    filter_.SetBandType(band_->Value());
    ShowEdges();
  });
}

void CIirDesignPropertyPage1::ShowEdges() {
  const IirParameters& draft = filter_.Draft();
  const bool two = HasTwoEdges(draft.band);
  for (const int first : {0, 2}) {
    const QString name = (first == 0) == IsInverted(draft.band) ? tr("Stop") : tr("Pass");
    group_->SetLabel(edges_[first], two ? name + " 1" : name);
    group_->SetLabel(edges_[first + 1], two ? name + " 2" : QString());
  }
  for (std::size_t i = 0; i < edges_.size(); ++i) edges_[i]->SetValue(Edges(draft)[i]);
}

QString CIirDesignPropertyPage1::EdgeOrderRefusal(const IirParameters& entries) {
  const auto [p1, p2, s1, s2] = Edges(entries);
  const auto larger = [](const QString& a, const QString& b) {
    return tr("\"%1\"should be large than\"%2\"").arg(a, b);
  };
  const auto less = [](const QString& a, const QString& b) { return tr("\"%1\"should be less than\"%2\"").arg(a, b); };
  const bool inverted = IsInverted(entries.band);
  if (!HasTwoEdges(entries.band)) {
    if (p1 < s1) return {};
    return inverted ? less(tr("Stop Freq"), tr("Pass Freq")) : larger(tr("Stop Freq"), tr("Pass Freq"));
  }

  const QString inner = inverted ? tr("Stop %1") : tr("Pass %1");
  const QString outer = inverted ? tr("Pass %1") : tr("Stop %1");
  if (p1 >= p2) return larger(inner.arg(2), inner.arg(1));
  if (s1 >= s2) return larger(outer.arg(2), outer.arg(1));
  if (s1 >= p1) return less(outer.arg(1), inner.arg(1));
  if (s2 <= p2) return larger(outer.arg(2), inner.arg(2));
  return {};
}

QString CIirDesignPropertyPage1::Refusal(const IirParameters& entries) {
  for (const std::int32_t edge : Edges(entries)) {
    if (edge >= entries.sample_rate / 2) {
      return tr("frequency of the filter %1 should be less than 1/2 of sample").arg(edge);
    }
  }
  if (QString refusal = EdgeOrderRefusal(entries); !refusal.isEmpty()) return refusal;
  return entries.pass_ripple_db > entries.stop_attenuation_db ? tr("\"Ap\"should be less than\"As\"") : QString();
}

bool CIirDesignPropertyPage1::validatePage() {
  if (!CheckNumbers(*this)) return false;
  const IirParameters entries{.band = band_->Value(),
                              .method = method_->Value(),
                              .sample_rate = IntegerOf(sample_rate_),
                              .edge1_hz = IntegerOf(edges_[0]),
                              .edge2_hz = IntegerOf(edges_[1]),
                              .edge3_hz = IntegerOf(edges_[2]),
                              .edge4_hz = IntegerOf(edges_[3]),
                              .pass_ripple_db = IntegerOf(pass_ripple_),
                              .stop_attenuation_db = IntegerOf(stop_attenuation_)};
  if (const QString refusal = Refusal(entries); !refusal.isEmpty()) {
    ShowWarning(this, refusal);
    return false;
  }
  filter_.Draft() = entries;
  return true;
}

CIirDesignPropertyPage2::CIirDesignPropertyPage2(CIirFilter& filter)
    : filter_(filter), estimate_(new QLabel), order_(NewIntegerEdit("order")) {
  setWindowTitle(tr("Order"));
  estimate_->setObjectName("estimate");
  auto* group = new FieldGroup(tr("Order"));
  group->Add(tr("Estimate Order"), estimate_);
  group->Add(tr("Design Order"), order_);
  Stack(*this, {group});
}

void CIirDesignPropertyPage2::initializePage() {
  const int order = filter_.EstimateOrder();
  estimate_->setNum(order);
  order_->SetValue(order);
}

bool CIirDesignPropertyPage2::validatePage() {
  if (!CheckNumbers(*this)) return false;
  filter_.Draft().order = IntegerOf(order_);
  return ReportDesign(this, filter_.Design());
}

CIirDesignPropertySheet::CIirDesignPropertySheet(CIirFilter filter, QWidget* parent)
    : QWizard(parent), filter_(std::move(filter)) {
  setWizardStyle(ClassicStyle);
  addPage(new CIirDesignPropertyPage1(filter_));
  addPage(new CIirDesignPropertyPage2(filter_));
  connect(this, &QWizard::currentIdChanged, this, [this] {
    if (currentPage() != nullptr) setWindowTitle(currentPage()->windowTitle());
  });
}

}  // namespace korvane::pellan

#pragma once

#include <QWizard>
#include <array>

#include "Pellan/design/fields.h"
#include "dsp/filter/iir_filter.h"

namespace korvane::pellan {

/// Takes the targets of an IIR filter. Next checks them and makes them the filter's draft.
class CIirDesignPropertyPage1 : public QWizardPage {
  Q_OBJECT

 public:
  explicit CIirDesignPropertyPage1(CIirFilter& filter);

  bool validatePage() override;

 private:
  void ShowEdges();
  static QString Refusal(const IirParameters& entries);
  static QString EdgeOrderRefusal(const IirParameters& entries);

  CIirFilter& filter_;
  FieldGroup* group_;
  EnumBox<BandType>* band_;
  NumericEdit* sample_rate_;
  std::array<NumericEdit*, 4> edges_;
  NumericEdit* pass_ripple_;
  NumericEdit* stop_attenuation_;
  EnumBox<IirMethod>* method_;
};

/// Proposes the order that meets the targets. Finish designs the filter.
class CIirDesignPropertyPage2 : public QWizardPage {
  Q_OBJECT

 public:
  explicit CIirDesignPropertyPage2(CIirFilter& filter);

  void initializePage() override;
  bool validatePage() override;

 private:
  CIirFilter& filter_;
  QLabel* estimate_;
  NumericEdit* order_;
};

/// Designs an IIR filter in two steps.
class CIirDesignPropertySheet : public QWizard {
  Q_OBJECT

 public:
  CIirDesignPropertySheet(CIirFilter filter, QWidget* parent);

  /// The new design, once the wizard has finished.
  const CIirFilter& filter() const { return filter_; }

 private:
  CIirFilter filter_;
};

}  // namespace korvane::pellan

#pragma once

#include <QDialog>

#include "Pellan/design/fields.h"
#include "dsp/filter/window_fir_filter.h"

namespace korvane::pellan {

/// Designs a FIR filter by the window method.
class CFirDesignDialog : public QDialog {
  Q_OBJECT

 public:
  CFirDesignDialog(CWindowFirFilter filter, QWidget* parent);

  /// The new design, once the dialog is accepted.
  const CWindowFirFilter& filter() const { return filter_; }

  void accept() override;

 private:
  void UpdateEdgeLabels();
  void OnBandChanged();
  void OnWindowChanged();
  /// Raises an even length where the band needs an odd one, says so and returns false.
  bool CheckOddLength();
  /// Empty if the edges will do.
  QString EdgeRefusal() const;

  CWindowFirFilter filter_;
  FieldGroup* group_;
  EnumBox<BandType>* band_;
  NumericEdit* sample_rate_;
  NumericEdit* edge1_;
  NumericEdit* edge2_;
  EnumBox<WindowType>* window_;
  NumericEdit* length_;
  NumericEdit* parameter_;
};

}  // namespace korvane::pellan

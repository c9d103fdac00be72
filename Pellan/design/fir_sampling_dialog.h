#pragma once

#include <QDialog>

#include "Pellan/design/fields.h"
#include "dsp/filter/freq_fir_filter.h"
#include "plot/kinds/window_plot.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::pellan {

/// Designs a FIR filter by frequency sampling, with a preview of its magnitude. OK takes the design that the preview
/// shows, and designs first only if there is none yet.
class CFirFreqDesignDialog : public QDialog {
  Q_OBJECT

 public:
  CFirFreqDesignDialog(CFreqFirFilter filter, PlotClrMng& colors, QWidget* parent);

  /// The new design, once the dialog is accepted.
  const CFreqFirFilter& filter() const { return filter_; }

  void accept() override;

 private:
  void OnDesign();
  /// Tells the user about a bad entry and returns nothing.
  std::optional<FreqFirParameters> ReadEntries();
  void ShowPreview();

  CFreqFirFilter filter_;
  bool designed_ = false;
  NumericEdit* order_;
  QLineEdit* frequencies_;
  QLineEdit* magnitudes_;
  EnumBox<WindowType>* window_;
  NumericEdit* parameter_;
  WaveMng preview_store_;
  ProfessionalWindowPlot preview_;
};

}  // namespace korvane::pellan

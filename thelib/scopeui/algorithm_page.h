#pragma once

#include "shell/property_sheet.h"

class QCheckBox;

namespace korvane {

class NumericEdit;
class SbqBasicMngCenter;

/// The option page for frequency measurement, interpolation, filtering and the setting memory.
class COptionAlgorithmPage : public PropertyPage {
  Q_OBJECT

 public:
  explicit COptionAlgorithmPage(SbqBasicMngCenter& hub);

  bool Validate() override;
  bool Apply() override;

 private:
  SbqBasicMngCenter& hub_;
  QCheckBox* enhanced_;
  NumericEdit* min_codes_;
  NumericEdit* min_volts_;
  NumericEdit* sensitivity_;
  NumericEdit* sample_limit_;
  NumericEdit* start_count_;
  NumericEdit* filter_length_;
  QCheckBox* setting_memory_;
};

}  // namespace korvane

#pragma once

#include <QGroupBox>
#include <functional>

#include "Lumet/controls/knob.h"
#include "scope/views/fft_para_info.h"

class QComboBox;
class QPushButton;

namespace korvane {
class COwnDrawEdit;
class SpectrumControl;
}  // namespace korvane

namespace korvane::lumet {

class SimpleSpectrumLogPlot;

/// The block of one spectrum trace: on and off, amplitude or phase, source, length, window with its parameter,
/// reference unit, scale and display style, and "Reset".
class SpectrumChannelGroup : public QGroupBox {
  Q_OBJECT

 public:
  /// `show_trace` adds the trace to the plot or takes it off.
  SpectrumChannelGroup(FftTrace trace, SpectrumControl& control, SimpleSpectrumLogPlot& plot,
                       std::function<void(bool)> show_trace, QWidget* parent = nullptr);

  /// Shows the control's settings of the trace, and the scale at `position`.
  void ShowSettings(int position);
  /// After an automatic scale: the knob and the list follow the plot, where the plot's step is in the table.
  void FollowScale();
  int ScalePosition() const { return knob_->value(); }

  QPushButton& power() const { return *power_; }
  QComboBox& style() const { return *style_; }
  QComboBox& source() const { return *source_; }
  QComboBox& length() const { return *length_; }
  QComboBox& window() const { return *window_; }
  COwnDrawEdit& parameter() const { return *parameter_; }
  QComboBox& unit() const { return *unit_; }
  QComboBox& per_division() const { return *per_division_; }
  QComboBox& display() const { return *display_; }
  KnobSpectrumAxisControl& knob() const { return *knob_; }

  void SetPower(bool on);
  void SetScale(int position);
  /// Rejects a parameter outside the window's range with a message, and shows the old one again.
  void ApplyParameter();
  void ApplyWindow(WindowType window);

 signals:
  void ResetRequested();

 private:
  const FFTParaInfo& settings() const;
  PlotUnitType Unit() const;
  void FillUnits();
  void FillPerDivision(int position);
  void EnableParameter();

  const FftTrace trace_;
  SpectrumControl& control_;
  SimpleSpectrumLogPlot& plot_;
  const std::function<void(bool)> show_trace_;
  QPushButton* power_;
  QComboBox* style_;
  QComboBox* source_;
  QComboBox* length_;
  QComboBox* window_;
  COwnDrawEdit* parameter_;
  QComboBox* unit_;
  KnobSpectrumAxisControl* knob_;
  QComboBox* per_division_;
  QComboBox* display_;
  QPushButton* reset_;
};

}  // namespace korvane::lumet

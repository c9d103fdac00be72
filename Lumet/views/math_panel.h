#pragma once

#include <QDialog>
#include <functional>

#include "Lumet/controls/knob.h"

class QComboBox;
class QPushButton;
class QSpinBox;

namespace korvane {
class CSbqViewsMng;
}

namespace korvane::lumet {

class SimpleDsoPlot;

/// The scale of a trace that has no column of its own, math or reference: its knob and its offset in millivolts.
/// `per_division` is the view's; the knob hands a new one to `apply`, as the view's menu does.
class TraceScaleControls : public QWidget {
  Q_OBJECT

 public:
  using ApplyScale = std::function<void(double per_division)>;

  TraceScaleControls(SimpleDsoPlot& plot, std::string trace, const double& per_division, ApplyScale apply,
                     QWidget* parent = nullptr);

  /// Shows the trace's scale and offset.
  void Refresh();

  CKnobAxisControl& knob() const { return *knob_; }
  QSpinBox& offset() const { return *offset_; }

 private:
  SimpleDsoPlot& plot_;
  const std::string trace_;
  const double& per_division_;
  const ApplyScale apply_;
  CKnobAxisControl* knob_;
  QSpinBox* offset_;
  bool showing_ = false;
};

/// "Math": switches the trace A+B, A-B, A*B or A/B of the two channels on and off, and sets its operation, its
/// operands, its scale and its offset. Modeless.
class CMathSettingDlg : public QDialog {
  Q_OBJECT

 public:
  CMathSettingDlg(CSbqViewsMng& views, SimpleDsoPlot& plot, const double& per_division,
                  TraceScaleControls::ApplyScale apply_scale, QWidget* parent = nullptr);

  /// Shows the state, as the view has it.
  void Refresh();

  QPushButton& power() const { return *power_; }
  QComboBox& operation() const { return *operation_; }
  QComboBox& operand_a() const { return *a_; }
  QComboBox& operand_b() const { return *b_; }
  TraceScaleControls& scale() const { return *scale_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  CSbqViewsMng& views_;
  QPushButton* power_;
  QComboBox* operation_;
  QComboBox* a_;
  QComboBox* b_;
  TraceScaleControls* scale_;
};

}  // namespace korvane::lumet

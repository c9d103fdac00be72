#pragma once

#include "Lumet/controls/knob.h"
#include "Lumet/plots/simple_lisaru_plot.h"
#include "Lumet/views/basic_disp_view.h"
#include "scope/views/lissajous_model.h"

class QPushButton;

namespace korvane {
class COwnDrawEdit;
}

namespace korvane::lumet {

/// The "Lissajous" view: channel 1 against channel 2, shown while "Disp" is on, with a knob for each axis and the
/// number of pairs drawn.
class CLisaruDispView : public CBasicDispView {
  Q_OBJECT

 public:
  explicit CLisaruDispView(const ViewContext& context);

  void LoadViewSettings() override;
  void SaveViewSettings() override;

  SimpleLisaruPlot& lisaru_plot() { return plot_; }
  CKnobAxisControl& x_knob() { return *x_knob_; }
  CKnobAxisControl& y_knob() { return *y_knob_; }
  QPushButton& display_button() { return *display_; }
  COwnDrawEdit& length_edit() { return *length_; }

  void SetDisplay(bool on);
  bool IsDisplayOn() const { return display_on_; }
  void SelectXScale(int index);
  void SelectYScale(int index);

 private:
  QWidget* CreateColumn();

  LissajousModel model_;
  XyFrequencies figures_;
  SimpleLisaruPlot plot_;
  CKnobAxisControl* x_knob_ = nullptr;
  CKnobAxisControl* y_knob_ = nullptr;
  QPushButton* display_ = nullptr;
  COwnDrawEdit* length_ = nullptr;
  bool display_on_ = false;
};

}  // namespace korvane::lumet

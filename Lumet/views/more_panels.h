#pragma once

#include <QPushButton>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;
class QDoubleSpinBox;

namespace korvane {
class ScopePanel;
}

namespace korvane::lumet {

class SimpleDsoPlot;

/// "More": a button with a down arrow that opens its pop-up just below itself. The pop-up is made on the first press
/// and closes as soon as another window becomes active.
class CMoreButton : public QPushButton {
  Q_OBJECT

 public:
  /// `create` makes the pop-up, which the button then owns.
  CMoreButton(std::function<QWidget*()> create, QWidget* parent = nullptr);

  void ShowPopup();
  /// Null until the first press.
  QWidget* popup() const { return popup_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<QWidget*()> create_;
  QWidget* popup_ = nullptr;
};

/// The settings of a channel that its column has no room for: coupling, "Invert", the calibration, the trace's
/// offset and "Smooth". Each change reaches the board at once; without a board they show what they were and change
/// nothing.
class CMoreDlg : public QWidget {
  Q_OBJECT

 public:
  CMoreDlg(ScopePanel& panel, SimpleDsoPlot& plot, int channel);

  /// Shows the board's values.
  void ShowSettings();

  QRadioButton& ac() const { return *ac_; }
  QRadioButton& dc() const { return *dc_; }
  QCheckBox& invert() const { return *invert_; }
  QCheckBox& smooth() const { return *smooth_; }
  QSpinBox& bias() const { return *bias_; }
  QDoubleSpinBox& amplitude() const { return *amplitude_; }
  QSpinBox& offset() const { return *offset_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ScopePanel& panel_;
  SimpleDsoPlot& plot_;
  const int channel_;
  bool showing_ = false;
  QRadioButton* ac_;
  QRadioButton* dc_;
  QCheckBox* invert_;
  QSpinBox* bias_;
  QDoubleSpinBox* amplitude_;
  QSpinBox* offset_;
  QCheckBox* smooth_;
};

/// The time base's further settings: a fixed sample rate, the interpolation and its algorithm, and the reset of the
/// horizontal offset.
class CMoreTimeDlg : public QWidget {
  Q_OBJECT

 public:
  CMoreTimeDlg(ScopePanel& panel, SimpleDsoPlot& plot);

  void ShowSettings();

  QCheckBox& fixed() const { return *fixed_; }
  QComboBox& rates() const { return *rates_; }
  QCheckBox& interpolation() const { return *interpolation_; }
  QComboBox& algorithm() const { return *algorithm_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ScopePanel& panel_;
  SimpleDsoPlot& plot_;
  bool showing_ = false;
  QCheckBox* fixed_;
  QComboBox* rates_;
  QCheckBox* interpolation_;
  QComboBox* algorithm_;
};

}  // namespace korvane::lumet

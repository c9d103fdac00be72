#pragma once

#include <QGroupBox>
#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvane {
class CComboxOwnDrawEdit;
class ScopePanel;
}  // namespace korvane

namespace korvane::lumet {

/// The trigger's rows of the oscilloscope's column: mode, source, level and style, the pulse widths, the sensitivity
/// and the front percent where the board has them, and "Force". Every change goes to the board's panel at once.
class TriggerGroup : public QGroupBox {
  Q_OBJECT

 public:
  /// `level_changed` runs after the user has set a level, in volts.
  TriggerGroup(ScopePanel& panel, std::function<void(double)> level_changed, QWidget* parent = nullptr);

  /// Fills the lists with what the board offers and shows its settings; shows only the rows that it has.
  void Refill();
  /// Shows the board's mode and level, which the board changes by itself at an automatic set-up.
  void Refresh();
  /// Shows a level in the edit, unless the user is typing one there.
  void ShowLevel(double volts);
  /// Keeps the level within what the trigger channel reaches, with its probe.
  void SetLevelRange(int probe_factor);

  QComboBox& mode() const { return *mode_; }
  QComboBox& source() const { return *source_; }
  QComboBox& style() const { return *style_; }
  CComboxOwnDrawEdit& level() const { return *level_; }
  CComboxOwnDrawEdit& pulse_down() const { return *down_; }
  CComboxOwnDrawEdit& pulse_up() const { return *up_; }

  /// Up for the styles that need a pulse longer than a width, down for those shorter, both for those between.
  void EnablePulseEdits();

 signals:
  void SourceChanged();

 private:
  void ApplyPulseWidths();
  void ApplySensitivity();
  void ApplyFrontPercent();
  void ShowRows();

  ScopePanel& panel_;
  const std::function<void(double)> level_changed_;
  QGridLayout* grid_;
  QComboBox* mode_;
  QComboBox* source_;
  QComboBox* style_;
  CComboxOwnDrawEdit* level_;
  CComboxOwnDrawEdit* down_;
  CComboxOwnDrawEdit* up_;
  QLineEdit* sensitivity_;
  QLineEdit* front_percent_;
  QPushButton* force_;
  int pulse_row_ = 0;
  int sensitivity_row_ = 0;
  int front_row_ = 0;
};

}  // namespace korvane::lumet

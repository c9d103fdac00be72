#pragma once

#include <QDialog>

#include "generator/generator_controller.h"

class QCheckBox;
class QComboBox;
class QFormLayout;

namespace korvane {

class LevelControl;
class NumericEdit;

/// The controls of a board's signal generator. Modeless; closing only hides it, and the output goes on.
class CHsfDialog : public QDialog {
  Q_OBJECT

 public:
  /// `options` are those of the edition; `groups` sets the output's and the sweep's groups side by side or one above
  /// the other, as in a narrow pane.
  explicit CHsfDialog(HsfMngCenter& store, QWidget* parent = nullptr, GeneratorOptions options = {},
                      Qt::Orientation groups = Qt::Horizontal);

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildWaveGroup(QFormLayout& form);
  void BuildSweepGroup(QFormLayout& form);
  void BuildLevelGroup(QFormLayout& form);

  /// Shows the values of the board that has come, or that there is none.
  void RefreshFromSource();
  /// Ticks and enables what goes with the generator's mode.
  void ShowMode();
  void ShowFrequency();

  void OnWaveChanged();
  void OnOutput(bool on);
  void OnSweep(bool on);
  /// Takes the sweep's fields into the controller; false when one of them refuses its text.
  bool CommitSweep();

  QComboBox* wave_ = nullptr;
  NumericEdit* duty_ = nullptr;
  NumericEdit* frequency_ = nullptr;
  QCheckBox* output_ = nullptr;

  QComboBox* sweep_wave_ = nullptr;
  NumericEdit* sweep_duty_ = nullptr;
  NumericEdit* start_ = nullptr;
  NumericEdit* stop_ = nullptr;
  NumericEdit* step_ = nullptr;
  NumericEdit* step_time_ = nullptr;
  QCheckBox* sweep_ = nullptr;

  LevelControl* amplitude_ = nullptr;
  LevelControl* bias_ = nullptr;

  GeneratorController generator_;
};

}  // namespace korvane

#pragma once

#include <QDialog>

#include "generator/generator_controller.h"

class QCheckBox;
class QComboBox;
class QFormLayout;

namespace korvane {

class LevelControl;
class NumericEdit;

/// How an edition lays out the generator's controls and names them.
struct GeneratorLook {
  /// The output's and the sweep's groups side by side, or one above the other as in a narrow pane.
  Qt::Orientation groups = Qt::Horizontal;
  /// The label of the sweep's time step, and the unit written after its field (none when empty). Untranslated.
  const char* step_time_label = "Time Step(100ms X)";
  const char* step_time_unit = "";
};

/// The controls of a board's signal generator. Modeless; closing only hides it, and the output goes on.
class CHsfDialog : public QDialog {
  Q_OBJECT

 public:
  /// `options` are those of the edition.
  explicit CHsfDialog(HsfMngCenter& store, QWidget* parent = nullptr, GeneratorOptions options = {},
                      GeneratorLook look = {});

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildWaveGroup(QFormLayout& form);
  void BuildSweepGroup(QFormLayout& form, const GeneratorLook& look);
  void BuildLevelGroup(QFormLayout& form);

  /// Shows the values of the board that has come, or the first ones before any; after a board has gone, only the
  /// controls' state changes.
  void RefreshFromSource();
  /// Ticks and enables what goes with the generator's mode.
  void ShowMode();
  void ShowFrequency();
  /// The frequency field takes the range of the waveform now chosen, where the edition asks for it.
  void LimitFrequency(const GeneratorFormState& state);

  void OnWaveChanged();
  /// The sweep's fields take the limits of the sweep waveform now chosen.
  void OnSweepWaveChanged();
  void LimitSweepFields(const SweepLimits& limits);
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
  QWidget* step_time_field_ = nullptr;  ///< The edit, with its unit where it has one.
  QCheckBox* sweep_ = nullptr;

  LevelControl* amplitude_ = nullptr;
  LevelControl* bias_ = nullptr;

  GeneratorController generator_;
  bool shown_ = false;  ///< The fields have been filled once.
};

}  // namespace korvane

#pragma once

#include <QWidget>

#include "SweepGenerator/views/sweep_plot.h"
#include "platform/subscription.h"
#include "shell/commands.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane {
class FileConverMng;
class Settings;
}  // namespace korvane

namespace korvane::sweep {

class SweepGeneratorMngCenter;
struct SweepBatch;

/// The gain and phase of the sweeps, as the hub reports them point by point: the tracks "Gain" (the ratio CH2 / CH1)
/// and "Phase" (CH2 - CH1 in degrees) and the plot that shows them. Phase may be hidden, but it is still kept and
/// saved.
class CSweepGeneratorView : public QWidget, public CommandTarget {
  Q_OBJECT

 public:
  CSweepGeneratorView(SweepGeneratorMngCenter& hub, Settings& settings, PlotClrMng& colors, FileConverMng& converter,
                      QWidget* parent = nullptr);
  ~CSweepGeneratorView() override;

  ProfessionalSweepLogPlot& plot() { return plot_; }
  const WaveMng& store() const { return store_; }

  bool IsLogFrequency() const { return log_x_; }
  void SetLogFrequency(bool on);
  /// Gain in dB; the tracks keep the ratio.
  bool IsGainInDecibels() const { return log_y_; }
  void SetGainInDecibels(bool on);
  bool IsPhaseShown() const { return phase_shown_; }
  void ShowPhase(bool on);

  /// "Save": a picture of the plot, or the tracks as a table.
  void Save();

  /// Appends the batch's points, or after a clipping removes the gain and says so. A batch that begins a sweep
  /// replaces both tracks and sets the frequency axis to the sweep's range.
  void Show(const SweepBatch& batch);

 private:
  void ReportOverRange(const SweepBatch& batch);
  void AddPhaseTrace();

  SweepGeneratorMngCenter& hub_;
  Settings& settings_;
  FileConverMng& converter_;
  WaveMng store_;
  ProfessionalSweepLogPlot plot_;
  bool log_x_ = false;
  bool log_y_ = false;
  bool phase_shown_ = true;
  Subscription results_;
};

}  // namespace korvane::sweep

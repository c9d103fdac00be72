#pragma once

#include <QDialog>
#include <vector>

#include "device/sources/demo/demo_signals.h"

class QComboBox;

namespace korvane {
class CClrListCtrl;
class CSbqYanshiWave;
class NumericEdit;
}  // namespace korvane

namespace korvane::halvard {

/// Composes one channel of the demo source from several signals. Modal; only OK changes the source.
class CSbqYanshiWaveDialog : public QDialog {
  Q_OBJECT

 public:
  CSbqYanshiWaveDialog(CSbqYanshiWave& source, int channel, QWidget* parent = nullptr);

  void accept() override;

 private:
  QLayout* BuildEditor(std::uint32_t sample_rate);
  QWidget* BuildButtons();
  void BuildList();
  bool CommitEdits();
  void Append(CBasicWave signal);
  void OnAdd();
  void OnRemove();

  CBasicCreatWave& channel_;
  /// One for each row of the list.
  std::vector<CBasicWave> components_;
  QComboBox* wave_ = nullptr;
  NumericEdit* frequency_ = nullptr;
  NumericEdit* peak_ = nullptr;
  NumericEdit* phase_ = nullptr;
  NumericEdit* attenuation_ = nullptr;
  QComboBox* method_ = nullptr;
  CClrListCtrl* list_ = nullptr;
};

}  // namespace korvane::halvard

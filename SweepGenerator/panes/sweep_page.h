#pragma once

#include <QScrollArea>
#include <array>

#include "panes/property_set.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;

namespace korvane {
class CComboxOwnDrawEdit;
class LevelControl;
}  // namespace korvane

namespace korvane::sweep {

class CSweepGeneratorView;
class SweepGeneratorMngCenter;

/// The parameters of the sweep on the board in use: each channel's coupling, probe and expected span, the frequencies,
/// the display, and on the one model whose output stage obeys them, the generator's amplitude and bias. Every change
/// goes straight to the engine, or to the view. The amplitude and bias stay adjustable during a sweep.
class CSweepGeneratorUsbProperty : public CAbstProperty {
  Q_OBJECT

 public:
  CSweepGeneratorUsbProperty(SweepGeneratorMngCenter& hub, CSweepGeneratorView& view);
  ~CSweepGeneratorUsbProperty() override;

  QWidget& Widget() override { return area_; }
  /// All but the amplitude and the bias.
  void EnableItems(bool enable) override;
  bool IsBusy() const override { return busy_ > 0; }

 private:
  struct Channel {
    QComboBox* coupling = nullptr;
    QComboBox* probe = nullptr;
    CComboxOwnDrawEdit* lower = nullptr;
    CComboxOwnDrawEdit* upper = nullptr;
  };

  QWidget* BuildForm();
  void BuildChannel(QBoxLayout& column, std::size_t index);
  void BuildFrequencies(QBoxLayout& column);
  void BuildDisplay(QBoxLayout& column);
  void BuildLevels(QBoxLayout& column);
  /// Shows the engine's settings.
  void ShowSettings();
  void ShowRanges(std::size_t index);

  void OnProbe(std::size_t index);
  void OnBound(std::size_t index, bool upper);
  void OnFrequency();
  void Warn(const QString& text);

  SweepGeneratorMngCenter& hub_;
  CSweepGeneratorView& view_;
  QScrollArea area_;
  std::array<Channel, 2> channels_;
  CComboxOwnDrawEdit* start_ = nullptr;
  CComboxOwnDrawEdit* stop_ = nullptr;
  CComboxOwnDrawEdit* step_ = nullptr;
  QCheckBox* log_x_ = nullptr;
  QCheckBox* log_y_ = nullptr;
  QCheckBox* phase_ = nullptr;
  LevelControl* amplitude_ = nullptr;
  LevelControl* bias_ = nullptr;
  int busy_ = 0;
};

}  // namespace korvane::sweep

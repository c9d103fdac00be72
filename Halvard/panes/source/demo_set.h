#pragma once

#include <array>

#include "Halvard/panes/source/source_set.h"
#include "device/sources/demo/demo_source.h"

namespace korvane::halvard {

/// The settings of "Emulation Mode". A new set puts the demo source back to its defaults.
class CSbqYShiProperty : public CSbqAbstProperty {
  Q_OBJECT

 public:
  explicit CSbqYShiProperty(CSbqYanshiWave& source);

  bool CanClose() override;
  bool IsRunning() const override { return source_.IsRunning(); }

 private:
  struct Channel {
    /// What the rows edit. While the channel is a mix, its signals are those of the source alone.
    CBasicWave signal{.amplitude_mv = 300, .frequency_hz = 1000};
    bool mixed = false;
  };

  void AddChannelControl();
  void AddChannelProperty();
  void AddSignalRows(PropertyItem& group);
  void AddDataProperty();

  Channel& Selected() { return channels_[selected_ == kChannel1 ? 0 : 1]; }
  void SelectWave(int wave);
  void ComposeMix();
  void SetFrequency(int hz);
  void SetSampleRate(int hz);
  void RefuseFrequency(CSimBoundedNumberSubProp& row, std::uint32_t old_hz);
  void SendSignal();
  void ReadSignal();
  void UpdateRows();

  CSbqYanshiWave& source_;
  std::array<Channel, 2> channels_;
  int selected_ = kChannel1;

  CComboBoxProp* wave_ = nullptr;
  CSimBoundedNumberSubProp* duty_ = nullptr;
  CSimBoundedNumberSubProp* peak_ = nullptr;
  CSimBoundedNumberSubProp* frequency_ = nullptr;
  CSimBoundedNumberSubProp* phase_ = nullptr;
  CDoubleFormatProp* attenuation_ = nullptr;
  CSimBoundedNumberSubProp* bias_ = nullptr;
  CSimBoundedNumberSubProp* sample_rate_ = nullptr;
  CSimBoundedNumberSubProp* buffer_length_ = nullptr;
};

}  // namespace korvane::halvard

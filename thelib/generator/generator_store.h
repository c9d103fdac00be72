#pragma once

#include <memory>
#include <string_view>

#include "device/board/device_manager.h"
#include "device/sources/generator/generator_source.h"
#include "platform/settings.h"

namespace korvane {

/// What a board's duty cycle may be, in percent.
inline constexpr CodeRange kDutyCycleRange{1, 99};

/// The highest frequency of a waveform; 0 when the board lacks it.
double MaxFrequencyHz(const hanshufashengqides& generator, int wave_index);

/// Owns the generator source of one board at a time and, with the setting memory, keeps each board's values.
/// For the UI thread only.
class HsfMngCenter {
 public:
  HsfMngCenter(Settings& settings, UsbBrasko& devices) : settings_(settings), devices_(devices) {}
  HsfMngCenter(const HsfMngCenter&) = delete;
  HsfMngCenter& operator=(const HsfMngCenter&) = delete;
  ~HsfMngCenter() { SaveAndRelease(); }

  UsbBrasko& devices() const { return devices_; }
  /// Null while no board is selected. It lasts until the next SelectDevice or SaveAndRelease.
  BasicHsfUsbWave* source() const { return source_.get(); }

  /// Saves and releases the present source, and makes one for the named board with its stored values. Null when there
  /// is no such generator.
  BasicHsfUsbWave* SelectDevice(std::string_view display_name);
  /// Releasing stops the output. The device manager sees to it that the stop is written before the program ends.
  void SaveAndRelease();

 private:
  Settings& settings_;
  UsbBrasko& devices_;
  std::unique_ptr<BasicHsfUsbWave> source_;
};

}  // namespace korvane

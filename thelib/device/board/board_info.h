#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/board/protocol/command_packet.h"

namespace korvane {

inline constexpr std::uint16_t kBoardVendor = 0xD4A2;

// The products, by the ids that ignore lists use.
inline constexpr std::string_view kHardwareId5640 = R"(USB\VID_D4A2&PID_5640)";
inline constexpr std::string_view kHardwareId5650 = R"(USB\VID_D4A2&PID_5650)";
inline constexpr std::string_view kHardwareId5660 = R"(USB\VID_D4A2&PID_5660)";
inline constexpr std::string_view kHardwareId5661 = R"(USB\VID_D4A2&PID_5661)";

enum class InterfaceType { kSerial = 0, kUsb = 2 };

/// The dialects of the identification exchange and of the information block.
enum class ProtocolClass {
  kUsbDev,      ///< Serial boards.
  kUsbDev20,    ///< Product 5660: replies belong to the last packet sent.
  kUsbDevVer5,  ///< Product 5661: replies name their part.
};

/// Where a board is plugged in.
struct devinfo {
  std::string path;  ///< The USB socket, or the serial device.
  int index = -1;    ///< The socket's number, or the COM number: unique, and the same after a replug.
  InterfaceType interface_type = InterfaceType::kSerial;
  std::string hardware_id;

  ProtocolClass protocol_class() const;

  bool operator==(const devinfo&) const = default;
};

/// The header of the information block.
struct verdes {
  /// From this version on commands are big-endian, and rates are given as dividers of base clocks.
  static constexpr int kBaseClockVersion = 10;

  int version = 0;
  std::array<std::uint8_t, 16> id{};
  std::string model_name;
  int revision = 0;
  unsigned capabilities = 0;  ///< `BoardPart` bits.
};

/// A setting of the generator. It is absent when it has no steps.
struct ParameterRange {
  std::uint32_t minimum = 0;
  std::uint32_t maximum = 0;
  std::uint16_t steps = 0;

  bool operator==(const ParameterRange&) const = default;
};

/// One waveform of the generator.
struct hsfwavedes {
  std::uint8_t code = 0;  ///< A single bit: see `WaveCode`.
  ParameterRange first;
  double min_frequency_hz = 0;
  double max_frequency_hz = 0;
  double frequency_step_hz = 0;
  ParameterRange second;
  ParameterRange third;
  std::uint32_t extra = 0;  ///< Not 0 when the duty cycle can be set.

  bool operator==(const hsfwavedes&) const = default;
};

/// Sine, square, triangle, up sawtooth, down sawtooth, white noise and mix, in the order of their indexes.
inline constexpr int kWaveKindCount = 7;
inline constexpr int kSquareWaveIndex = 1;
constexpr std::uint8_t WaveCode(int wave_index) { return static_cast<std::uint8_t>(1 << wave_index); }

/// The generator's section.
struct hanshufashengqides {
  std::vector<std::uint8_t> codes;
  std::vector<hsfwavedes> waves;

  /// Null when the board lacks that waveform.
  const hsfwavedes* FindWave(std::uint8_t code) const;
  /// The unit in which frequencies are sent. Never 0.
  double FrequencyStepHz() const;
  bool HasDutyCycle() const;
};

/// One setting of a channel's amplifier, as calibrated at the factory.
struct GainStep {
  std::uint16_t gain = 0;            ///< Hundredths.
  std::vector<double> offset_volts;  ///< By range.

  bool operator==(const GainStep&) const = default;
};

/// The analog front end, as both the oscilloscope's and the recorder's section describe it.
struct AnalogInputs {
  int channel_count = 0;
  std::vector<std::uint32_t> rates;  ///< Hz, ascending.
  int sample_bits = 0;
  double adc_low_volts = 0;
  double adc_high_volts = 0;
  std::vector<std::uint16_t> ranges;                ///< Input dividers in hundredths, ascending.
  std::array<std::vector<GainStep>, 2> gain_steps;  ///< Of channel 1 and channel 2, ascending and equally many.
  std::int32_t default_low_mv = 0;
  std::int32_t default_high_mv = 0;
  bool has_coupling = false;
};

/// The oscilloscope's section.
struct oscillographdes : AnalogInputs {
  std::vector<std::uint8_t> code_margins;  ///< Two per channel: the larger is its lowest valid code.
  std::uint16_t buffer_kib = 0;            ///< Samples per channel, in units of 1024.
  std::uint32_t trigger_style_mask = 0;    ///< 0: the board leaves triggering to the host.
  std::uint8_t trigger_source_mask = 0;
  bool has_front_percent = false;
  bool has_level = false;
  bool has_sensitivity = false;
  bool has_force = false;
  bool has_option = false;
};

/// The recorder's section.
struct recorddes : AnalogInputs {
  std::uint32_t chunk_factor = 0;
};

/// The logic analyser's section.
struct logicdes {
  int sample_bits = 0;
  std::vector<std::uint32_t> rates;
  std::uint32_t chunk_factor = 0;
};

/// What a board says about itself. A section may be missing although its capability is announced.
struct InfoBlock {
  verdes header;
  std::optional<hanshufashengqides> generator;
  std::optional<oscillographdes> scope;
  std::optional<recorddes> recorder;
  std::optional<logicdes> logic;
};

/// Everything known about one board.
struct BasicDev : InfoBlock {
  devinfo identity;

  /// "Model(index)": the name under which notices, sources and settings know the board.
  std::string GetDisplayName() const;
  /// The signal frequency in Hz from which this model's traces are interpolated.
  std::uint32_t GetModelValue() const;

  /// Oscilloscopes of generation 5 send events, and name the command in their answers.
  bool HasGeneration5Scope() const;
  /// The short form is the one of the oscilloscopes of generation 4, of the generators whose name begins with "Tamr1",
  /// and of the recorder and logic parts of all but the Ombe205 family.
  AnswerLayout AnswerLayoutOf(BoardPart part) const;

  bool IsModel(std::string_view prefix) const { return header.model_name.starts_with(prefix); }
  bool HasCapability(BoardPart part) const { return (header.capabilities & MaskOf(part)) != 0; }
  std::endian CommandByteOrder() const {
    return header.version >= verdes::kBaseClockVersion ? std::endian::big : std::endian::little;
  }
};

}  // namespace korvane

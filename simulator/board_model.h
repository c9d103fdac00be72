#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::simulator {

inline constexpr std::uint16_t kVendor = 0xD4A2;

enum class Product : std::uint16_t {
  kSerial = 0x5640,
  kSerialRecorder = 0x5650,
  kOlderUsb = 0x5660,
  kNewerUsb = 0x5661,
};

/// How the samples of one capture are arranged on the wire.
enum class Layout {
  kSerialPacket,  ///< A header with scales and offsets, then pairs.
  kFifo,          ///< Pairs between a stale lead-in and tail.
  kInOrder,       ///< Pairs, the trigger first.
  kPairRing,      ///< Pairs in a circular buffer.
  kHalvesRing,    ///< All of channel 1, then all of channel 2, each circular.
  kTailRing,      ///< Halves too, but rolling blocks are pairs except for their tail.
  kQuartersRing,  ///< Even and odd samples of each channel apart.
  kWordRing,      ///< Halves of 16-bit words.
};

struct OscilloscopeModel {
  int generation = 5;
  Layout layout = Layout::kInOrder;
  std::vector<std::uint32_t> rates_hz;
  std::uint16_t buffer_kib = 32;
  int bits = 8;
  std::vector<std::uint16_t> ranges;                ///< Attenuations, in hundredths.
  std::array<std::vector<std::uint16_t>, 2> gains;  ///< Of each channel, in hundredths.
  std::uint32_t trigger_styles = 0;                 ///< 0 leaves triggering to the host.
  bool frequency_counter = false;
  /// Of the sine on CH1 while nothing else is there. A trigger whose sensitivity the host gives as a share of the
  /// screen needs a signal that spans that share of the screen with which the host starts.
  double default_sine_peak_volts = 1;
};

/// How a recorder or logic part talks: the Ombe205 family names the command in its replies and takes command 130, and
/// its logic FIFO sends 2048 stale bytes first. The others reply in the short form and ignore 130.
enum class StreamDialect { kOmbe205, kKelv };

/// The recorder: a stream of the inputs' codes on the sample pipe. Its inputs are the oscilloscope's.
struct RecorderModel {
  std::vector<std::uint32_t> rates_hz;  ///< Ascending; the first is the one from which hosts divide lower rates.
  std::uint32_t chunk_factor = 0;
  /// Product 5661 may say instead "as in the oscilloscope section" for span, ranges, calibration and default span.
  bool own_tables = true;
  std::int32_t default_low_mv = -5000;
  std::int32_t default_high_mv = 5000;
};

/// The logic analyser: a stream of raw samples, bit k for channel k.
struct LogicModel {
  int width = 8;  ///< Bits of a sample: 8 or 16. The Ombe205 family can be switched between them.
  std::vector<std::uint32_t> rates_hz;
  std::uint32_t chunk_factor = 0;
};

struct GeneratorModel {
  bool replies_name_the_command = true;
  bool output_stage = false;  ///< Amplitude and bias can be set.
  /// The codes of the waveform entries, one bit each, in this order. Empty: every waveform, in the order of the codes.
  std::vector<std::uint8_t> wave_codes{};
};

/// What a board is made of. Tests may copy one of Models() and change it.
struct BoardModel {
  std::string name;
  Product product = Product::kNewerUsb;
  std::uint8_t version = 0;
  std::optional<OscilloscopeModel> oscilloscope;
  std::optional<GeneratorModel> generator;
  std::optional<RecorderModel> recorder;
  std::optional<LogicModel> logic;
  StreamDialect dialect = StreamDialect::kKelv;

  bool IsSerial() const { return product == Product::kSerial || product == Product::kSerialRecorder; }
};

/// Pard, Pard-R, Kelv2, Kelv3, Kelv-LA3, Vask1, Vask2, Vask3, Tamr110, Tamr620, Ombe205, Ombe205B, Ombe205X, Ombe210,
/// Ombe210B, Ombe220, Ombe220B, Ombe2062 and Ombe2062B. docs/simulator.md has their data.
std::span<const BoardModel> Models();

/// Their names, separated by commas.
std::string ModelNames();

/// Throws std::invalid_argument, which lists the known names, for any other name.
const BoardModel& ModelNamed(std::string_view name);

}  // namespace korvane::simulator

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "device/sources/board_source.h"

namespace korvane {

struct SweepSettings {
  int wave_index = 0;
  int duty_percent = 50;
  std::uint32_t start_hz = 1000;
  std::uint32_t stop_hz = 100'000;
  std::uint32_t step_hz = 1000;
  std::uint32_t step_time = 1;  ///< In units of 100 ms.

  bool operator==(const SweepSettings&) const = default;
};

/// The lowest and highest value of the amplitude or the bias.
struct CodeRange {
  int low = 0;
  int high = 0;

  bool operator==(const CodeRange&) const = default;
};

/// The signal generator of one board. A setting is stored, and reaches the board at once while the output runs.
/// Destroying the source stops the output.
class BasicHsfUsbWave : public BasicHsfSbqUsbWave0 {
 public:
  /// The waveforms and their limits.
  const hanshufashengqides& section() const { return *info().generator; }
  /// The one model whose output stage obeys amplitude and bias.
  bool IsOmbe205X() const { return info().IsModel("Ombe205X"); }

  /// Both are true when the output runs or will as soon as the board is identified; false when it cannot be opened.
  [[nodiscard]] bool Start();
  [[nodiscard]] bool StartSweep(const SweepSettings& sweep);
  void Stop();
  /// From a successful start of either kind until the stop, or the loss of the board.
  bool IsRunning() const;

  /// `wave_index` counts as for `WaveCode`; one outside the table is ignored.
  void SelectWave(int wave_index);
  void SetFrequency(double hz);
  void SetDutyCycle(int percent);
  /// Only stores: a sweep is changed by starting it again.
  void SetSweep(const SweepSettings& sweep);
  int wave_index() const;
  double frequency_hz() const;
  int duty_cycle() const;
  SweepSettings sweep() const;

  // The output stage: the amplitude in hundredths, the bias as a code. Values are kept within their range. A model
  // without these settings has no ranges, ignores the setters and answers 0.
  virtual std::optional<CodeRange> GetZoomRange() const { return std::nullopt; }
  virtual std::optional<CodeRange> GetBiasRange() const { return std::nullopt; }
  virtual void SetZoom(int /*zoom*/) {}
  virtual void SetBias(int /*bias*/) {}
  virtual int GetZoom() const { return 0; }
  virtual int GetBias() const { return 0; }

 protected:
  /// The generator has one output.
  static constexpr int kOutput = 1;

  struct Answer {
    std::optional<CommandCode> code;
    bool reports_off = false;
  };

  BasicHsfUsbWave(std::shared_ptr<BasicUsbDev> device, std::shared_ptr<const BasicDev> info);

  void Shutdown() final;

  virtual Answer ReadAnswer(std::span<const std::uint8_t> reply) const = 0;
  /// Whether the reply is the generator's, and its status byte at `index` says that the output is off.
  static bool ReportsOff(std::span<const std::uint8_t> reply, std::size_t index);

  /// Sends amplitude and bias ahead of a start.
  virtual void SendOutputStage() {}
  virtual void SendSweepShape(const SweepSettings& sweep);
  void SendWaveform(int wave_index) { SendCommand(kOutput, CommandCode::kWaveform, WaveCode(wave_index)); }
  void SendDutyCycle(int percent);

  bool is_output_on() const { return output_on_; }

 private:
  void SendFixedStart();
  void SendSweepStart();
  void SendFrequency() { SendCommand(kOutput, CommandCode::kFrequency, FrequencyWord(frequency_hz_)); }
  void SendSweepRange();
  std::uint32_t FrequencyWord(double hz) const;
  void StoreSweep(const SweepSettings& sweep);
  void StopOutput();

  bool OnResponse(std::span<std::uint8_t> reply) final;
  void OnBoardLost() final;

  bool output_on_ = false;
  int wave_index_ = 0;
  int duty_cycle_ = 50;
  double frequency_hz_;
  SweepSettings sweep_;
};

}  // namespace korvane

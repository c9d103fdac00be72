#include "device/sources/serial_source.h"

#include <fmt/format.h>

#include <algorithm>

namespace korvane {

struct CSbqComCapWave::Encoding {
  int width;
  bool is_signed;
  SampleFormat format;
  // Mostly just beyond what a sample can be: nobody knows where the sender clips.
  std::int32_t lowest_code;
  std::int32_t highest_code;
};

CSbqComCapWave::CSbqComCapWave(std::shared_ptr<SerialBus> bus, WaveUpdateCallback sink)
    : bus_(std::move(bus)), sink_(std::move(sink)) {}

Status CSbqComCapWave::OpenPort() {
  static constexpr Encoding kEncodings[] = {
      {8, true, SampleFormat::kInt8, -128, 128},
      {8, false, SampleFormat::kUint8, -1, 256},
      {16, true, SampleFormat::kInt16, -32'768, 32'768},
      {16, false, SampleFormat::kUint16, -1, 65'536},
      {32, true, SampleFormat::kInt32, -2'147'483'647, 2'147'483'647},
  };
  if (IsOpen()) return Status::Ok();
  ClosePort();

  const Encoding* const encoding = std::ranges::find_if(kEncodings, [this](const Encoding& candidate) {
    return candidate.width == settings_.sample_width && candidate.is_signed == settings_.is_signed;
  });
  if (encoding == std::end(kEncodings)) return Status::Failure("Samples have 8 or 16 bits, or 32 bits and a sign.");
  const auto port = bus_->Find(settings_.port_number);
  if (!port) return Status::Failure(fmt::format("There is no serial port COM{}.", settings_.port_number));

  const int sample_bytes = encoding->width / 8;
  SerialReceiver receiver;
  const int batch_samples = std::max(settings_.capture_length / sample_bytes, 1);
  receiver.batch_bytes = static_cast<std::size_t>(batch_samples) * static_cast<std::size_t>(sample_bytes);
  receiver.quiet_time = std::chrono::milliseconds(std::max(settings_.frame_interval_ms, 1));
  receiver.on_bytes = [this, settings = settings_, encoding](auto bytes) { OnCommNotify(bytes, settings, *encoding); };
  receiver.on_lost = [this] {
    lost_ = true;
    loss_watchers_.Notify();
  };

  lost_ = false;
  received_.clear();
  frame_counter_ = 1;
  auto line = SerialLine::Open(port->path, settings_.line, std::move(receiver));
  if (line) line_ = std::move(*line);
  return line.GetStatus();
}

void CSbqComCapWave::OnCommNotify(std::span<const std::uint8_t> bytes, const SerialCaptureSettings& settings,
                                  const Encoding& encoding) {
  constexpr double kVoltsPerCode = 0.001;
  received_.insert(received_.end(), bytes.begin(), bytes.end());
  const std::size_t whole = received_.size() - received_.size() % BytesPerSample(encoding.format);
  if (whole > 0 && sink_) {
    const std::span<std::byte> samples = std::as_writable_bytes(std::span(received_).first(whole));
    if (settings.byte_reversed) SwapSampleBytes(encoding.format, samples);
    WaveChannelInfo channel{
        .status = StatusOfFrame(frame_counter_),
        .calibration = {
            .gain = kVoltsPerCode, .highest_code = encoding.highest_code, .lowest_code = encoding.lowest_code}};
    MeasureSingleChannel(encoding.format, samples, settings.sample_rate, channel, measure_settings().ForCodes());

    WaveUpdateMsg frame({.source_kind = SourceKind::kSerial,
                         .frame_number = frame_counter_++,
                         .sample_rate = settings.sample_rate,
                         .bytes_per_channel = static_cast<std::uint32_t>(whole),
                         .channel_count = 1,
                         .bits_per_sample = static_cast<std::uint16_t>(encoding.width),
                         .trigger = trigger()},
                        encoding.format, samples);
    frame.AddChannelCopy(channel);
    sink_(frame);
  }
  received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(whole));
  bytes_watchers_.Notify(bytes, encoding.is_signed);
}

}  // namespace korvane

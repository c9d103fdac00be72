#include "logicmng/source/logic_source.h"

#include <algorithm>
#include <new>

namespace korvane {
namespace {

constexpr std::string_view kOmbe205Prefix = "Ombe205";
// The Ombe205 family clocks out stale FIFO contents first; the total counts them.
constexpr std::uint64_t kLeadInBytes = 2048;
// The Kelv family reads at most this many samples per chunk.
constexpr std::uint64_t kKelvMostChunkSamples = 1'048'576;

bool IsSoundSection(const logicdes& section) {
  return !section.rates.empty() && section.rates.front() != 0 && section.chunk_factor != 0 &&
         (section.sample_bits == 8 || section.sample_bits == 16);
}

}  // namespace

int LogicCaptureReport::Percent() const {
  if (finished || aborted || requested == 0) return 100;
  return static_cast<int>(std::min<std::uint64_t>(processed * 100 / requested, 99));
}

LogicFamily BasicLogicUsbWave::FamilyOf(std::string_view display_name) {
  return display_name.starts_with(kOmbe205Prefix) ? LogicFamily::kOmbe205 : LogicFamily::kKelv;
}

std::unique_ptr<BasicLogicUsbWave> BasicLogicUsbWave::Create(const std::shared_ptr<BasicUsbDev>& device,
                                                             ReportCallback report) {
  if (!device) return nullptr;
  const std::shared_ptr<const BasicDev> info = device->info();
  if (!info || !info->HasCapability(BoardPart::kLogic) || !info->logic) return nullptr;
  const LogicFamily family = FamilyOf(info->GetDisplayName());
  logicdes section = *info->logic;
  // The Ombe205 family takes its width from the host, whatever its section says.
  if (family == LogicFamily::kOmbe205 && section.sample_bits != 16) section.sample_bits = 8;
  if (!IsSoundSection(section)) return nullptr;
  return std::unique_ptr<BasicLogicUsbWave>(
      new BasicLogicUsbWave(device, family, std::move(section), std::move(report)));
}

std::unique_ptr<BasicLogicUsbWave> CreateLogicUsbWave(const std::shared_ptr<BasicUsbDev>& device,
                                                      BasicLogicUsbWave::ReportCallback report) {
  return BasicLogicUsbWave::Create(device, std::move(report));
}

BasicLogicUsbWave::BasicLogicUsbWave(const std::shared_ptr<BasicUsbDev>& device, LogicFamily family, logicdes section,
                                     ReportCallback report)
    : name_(device->GetDisplayName()),
      family_(family),
      section_(std::move(section)),
      report_(std::move(report)),
      rate_(section_.rates.front()),
      width_(family == LogicFamily::kOmbe205 ? 8 : section_.sample_bits),
      stream_(std::make_unique<ChunkedStreamSource>(
          device,
          StreamOptions{.part = BoardPart::kLogic, .answers = device->info()->AnswerLayoutOf(BoardPart::kLogic)},
          static_cast<ChunkConsumer&>(*this))) {}

BasicLogicUsbWave::~BasicLogicUsbWave() { stream_.reset(); }

void BasicLogicUsbWave::SetRate(std::uint32_t rate_hz) {
  if (std::ranges::find(section_.rates, rate_hz) != section_.rates.end()) rate_ = rate_hz;
}

void BasicLogicUsbWave::SetRequestedCount(std::uint64_t count) { count_ = std::max<std::uint64_t>(count, 1); }

void BasicLogicUsbWave::SetWidth(int bits) {
  if (IsWidthSelectable() && (bits == 8 || bits == 16)) width_ = bits;
}

std::uint64_t BasicLogicUsbWave::ChunkSamples() const {
  // A rate below the first is not offered; it would give chunks of nothing.
  const std::uint64_t ratio = std::max<std::uint64_t>(rate_ / section_.rates.front(), 1);
  const std::uint64_t scaled = ratio * section_.chunk_factor;
  const std::uint64_t samples =
      family_ == LogicFamily::kOmbe205
          ? scaled / 2
          : std::min(scaled / static_cast<std::uint64_t>(section_.sample_bits / 8), kKelvMostChunkSamples);
  return std::clamp<std::uint64_t>(samples, 1, count_);
}

std::uint64_t BasicLogicUsbWave::LeadInSamples() const {
  return family_ == LogicFamily::kOmbe205 ? kLeadInBytes / static_cast<std::uint64_t>(width_ / 8) : 0;
}

bool BasicLogicUsbWave::Start(LogicMemFileCp& capture) {
  if (started_) return true;
  // Armed before the stream can deliver anything: a fast board may finish before `Start` returns.
  target_ = &capture;
  bytes_per_sample_ = width_ / 8;
  requested_ = count_;
  scanner_.emplace(capture, width_, LeadInSamples());
  started_ = true;

  std::vector<usb_sendbuffer> setup{stream_->Command(kAllChannels, CommandCode::kStart, 0)};
  if (family_ == LogicFamily::kOmbe205) {
    setup.push_back(stream_->Command(kAllChannels, CommandCode::kStreamWidth, static_cast<std::uint32_t>(width_)));
  }
  setup.push_back(stream_->PayloadCommand(kAllChannels, CommandCode::kSampleRate, rate_));
  const StreamPlan plan{.setup = std::move(setup),
                        .acquire_value = static_cast<std::uint32_t>(count_),
                        .chunk_bytes = static_cast<std::size_t>(ChunkSamples() * bytes_per_sample_),
                        .total_bytes = count_ * bytes_per_sample_};
  if (stream_->Start(plan)) return true;
  started_ = false;
  scanner_.reset();
  target_ = nullptr;
  return false;
}

void BasicLogicUsbWave::Stop() {
  if (started_) stream_->Stop();
}

void BasicLogicUsbWave::OnChunk(const StreamChunk& chunk) {
  if (!scanner_) return;
  // A failure of the scan ends the stream as one without memory.
  if (!scanner_->Scan(std::as_bytes(chunk.bytes))) throw std::bad_alloc();
  Report(false, false);
}

void BasicLogicUsbWave::OnStreamEnd(StreamEnd end, std::uint64_t /*received_bytes*/) {
  if (!scanner_) return;
  switch (end) {
    case StreamEnd::kComplete:
    case StreamEnd::kStopped:
      if (const Status finish = scanner_->Finish(); !finish) {
        Report(false, true, finish.Message());
      } else {
        Report(true, false);
      }
      break;
    case StreamEnd::kTimedOut: Report(false, true, "The board sent no samples in time"); break;
    case StreamEnd::kLost: Report(false, true, "The board is gone"); break;
    case StreamEnd::kOutOfMemory: Report(false, true, "There is not enough memory for the capture"); break;
  }
}

void BasicLogicUsbWave::Report(bool finished, bool aborted, std::string reason) {
  LogicCaptureReport report{.aborted = aborted,
                            .finished = finished,
                            .requested = requested_,
                            .processed = aborted ? 0 : scanner_->samples(),
                            .capacity = target_->BlockCount() * kBlockRecords,
                            .reason = std::move(reason)};
  if (finished || aborted) {
    scanner_.reset();
    target_ = nullptr;
    started_ = false;
  }
  if (report_) report_(report);
}

}  // namespace korvane

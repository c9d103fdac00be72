#include "logicmng/capture/load_file_mng.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace korvane {

LogicMemFileCp* LogicLoadFileMng::Add(std::unique_ptr<LogicMemFileCp> capture) {
  if (!capture || Contains(capture->name())) return nullptr;
  captures_.push_back(std::move(capture));
  return captures_.back().get();
}

const LogicMemFileCp* LogicLoadFileMng::Find(std::string_view name) const {
  const auto found = std::ranges::find_if(captures_, [&](const auto& capture) { return capture->name() == name; });
  return found == captures_.end() ? nullptr : found->get();
}

LogicMemFileCp* LogicLoadFileMng::Find(std::string_view name) {
  return const_cast<LogicMemFileCp*>(std::as_const(*this).Find(name));
}

void LogicLoadFileMng::Remove(std::string_view name) {
  const auto found = std::ranges::find_if(captures_, [&](const auto& capture) { return capture->name() == name; });
  if (found != captures_.end()) captures_.erase(found);
}

double LogicLoadFileMng::GetSamplePeriodPs(std::string_view name) const {
  const LogicMemFileCp* capture = Find(name);
  return capture ? capture->GetSamplePeriodPs() : kNoSamplePeriodPs;
}

double LogicLoadFileMng::GetDurationPs(std::string_view name) const {
  const LogicMemFileCp* capture = Find(name);
  return capture ? capture->GetDurationPs() : kNoDurationPs;
}

bool LogicLoadFileMng::FillPoints(std::string_view name, logicpoints& points) const {
  const LogicMemFileCp* capture = Find(name);
  return capture && capture->FillPoints(points);
}

bool LogicLoadFileMng::GetValueAt(std::string_view name, LogicPlotPoint& probe) const {
  const LogicMemFileCp* capture = Find(name);
  return capture && capture->GetValueAt(probe);
}

int LogicLoadFileMng::FindEdges(std::string_view name, int channel, LogicPlotPoint& probe, LogicPlotPoint& second,
                                LogicPlotPoint& third) const {
  const LogicMemFileCp* capture = Find(name);
  return capture ? capture->FindEdges(channel, probe, second, third) : 0;
}

std::string BoardCapturePrefix(std::uint32_t sample_rate, std::uint64_t requested_count) {
  constexpr std::uint32_t kMega = 1'000'000;
  constexpr std::uint64_t kMebi = std::uint64_t{1} << 20;
  const std::string rate =
      sample_rate < kMega ? fmt::format("{} KHz,", sample_rate / 1000) : fmt::format("{} MHz,", sample_rate / kMega);
  const std::string count = requested_count >= kMebi ? fmt::format("{}M Samples", requested_count / kMebi)
                                                     : fmt::format("{}K Samples", requested_count / 1024);
  return rate + count + "[";
}

std::unique_ptr<LogicMemFileCp> MakeBoardCapture(const LogicLoadFileMng& open, std::uint32_t sample_rate,
                                                 std::uint16_t channel_count, std::uint64_t requested_count) {
  const std::string prefix = BoardCapturePrefix(sample_rate, requested_count);
  std::uint32_t highest = 0;
  for (const auto& capture : open.captures()) {
    if (capture->name().starts_with(prefix)) highest = std::max(highest, capture->sequence());
  }
  return std::make_unique<LogicMemFileCp>(fmt::format("{}{}]", prefix, highest + 1),
                                          LogicMemFileInfo{.channel_count = channel_count, .sample_rate = sample_rate},
                                          requested_count, highest + 1);
}

}  // namespace korvane

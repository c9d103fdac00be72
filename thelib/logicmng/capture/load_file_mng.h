#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "logicmng/capture/mem_file.h"

namespace korvane {

/// The open captures, in the order they were added, each known by its name: the plots ask through it. Names are
/// exact and case-sensitive, and unique in the list. Used by one thread at a time; it has no lock.
class LogicLoadFileMng {
 public:
  /// What the queries give for a name that is not open.
  static constexpr double kNoSamplePeriodPs = 1000;
  static constexpr double kNoDurationPs = 1e6;

  /// Takes the capture and returns it, or frees it and returns null when its name is open already.
  LogicMemFileCp* Add(std::unique_ptr<LogicMemFileCp> capture);
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  const LogicMemFileCp* Find(std::string_view name) const;
  LogicMemFileCp* Find(std::string_view name);
  /// Frees that capture; nothing when none has the name.
  void Remove(std::string_view name);
  void Clear() { captures_.clear(); }
  std::span<const std::unique_ptr<LogicMemFileCp>> captures() const { return captures_; }

  double GetSamplePeriodPs(std::string_view name) const;
  double GetDurationPs(std::string_view name) const;
  /// False, 0 and no change when the name is not open; else the capture's answers.
  bool FillPoints(std::string_view name, logicpoints& points) const;
  bool GetValueAt(std::string_view name, LogicPlotPoint& probe) const;
  int FindEdges(std::string_view name, int channel, LogicPlotPoint& probe, LogicPlotPoint& second,
                LogicPlotPoint& third) const;

 private:
  std::vector<std::unique_ptr<LogicMemFileCp>> captures_;
};

/// "100 MHz,1M Samples[": the start of the name of a capture from a board, from rate and requested count. The numbers
/// are truncated: 12,500,000 Hz is "12 MHz", 512 samples are "0K Samples".
std::string BoardCapturePrefix(std::uint32_t sample_rate, std::uint64_t requested_count);

/// An empty capture for a board, named by `BoardCapturePrefix` and a sequence number: one more than the highest among
/// the open captures whose names start alike, 1 for the first. So two rates that read alike still give two names.
/// It has no channel records yet: copy those that the user set, then `LogicMemFileInfo::FillMissingChannels`.
std::unique_ptr<LogicMemFileCp> MakeBoardCapture(const LogicLoadFileMng& open, std::uint32_t sample_rate,
                                                 std::uint16_t channel_count, std::uint64_t requested_count);

}  // namespace korvane

#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "wavefile/blocks/block_info.h"

namespace korvane {

/// Where the samples of a block are. Disk stores open their file for each access and hold no descriptor.
class AbsPhysicsBlockFile {
 public:
  /// Memory, a raw file or the recording itself, as the track's description says. `block` outlives the store.
  static std::unique_ptr<AbsPhysicsBlockFile> Create(const BlockFileInfo& block);

  AbsPhysicsBlockFile(const AbsPhysicsBlockFile&) = delete;
  AbsPhysicsBlockFile& operator=(const AbsPhysicsBlockFile&) = delete;
  virtual ~AbsPhysicsBlockFile() = default;

  /// The samples fit into the block.
  virtual bool Write(std::span<const std::byte> samples, std::uint64_t offset) = 0;
  /// False for a store that reads its samples from elsewhere and needs none written.
  virtual bool KeepsSamples() const { return true; }
  /// The run lies within what was written. Returns how much of it could be read.
  virtual std::size_t ReadDoubles(std::span<double> destination, std::uint64_t first) const = 0;
  /// The run itself, where the store keeps doubles in memory; else nothing. The run lies within what was written.
  virtual std::span<const double> ViewDoubles(std::uint64_t /*first*/, std::size_t /*count*/) const { return {}; }

 protected:
  explicit AbsPhysicsBlockFile(const BlockFileInfo& block) : block_(block) {}

  const BlockFileInfo& block_;
};

}  // namespace korvane

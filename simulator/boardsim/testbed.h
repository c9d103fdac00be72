#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "simulator/board.h"

namespace korvane::simulator {

/// Simulated boards in a mock /sys and /dev, which the processes started from this one see in place of the machine's.
/// It needs umockdev's preload library in this process too. Failures throw.
class Testbed {
 public:
  Testbed();
  ~Testbed();

  /// Adds a board, in the next socket, that is not plugged in yet.
  Board& Add(const BoardModel& model);

  /// A temporary folder that goes with the testbed.
  std::filesystem::path Folder() const;

 private:
  class Tree;

  std::unique_ptr<Tree> tree_;
  std::vector<std::shared_ptr<Board>> boards_;
  std::vector<Subscription> plug_watches_;
};

}  // namespace korvane::simulator

#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/buses.h"
#include "simulator/board.h"

namespace korvane::simulator {

/// Simulated boards behind the platform's bus interfaces, in this process:
///
///     Bench bench;
///     Board& board = bench.Plug("Ombe210B");
///     board.SetInput(1, {.frequency_hz = 2500, .amplitude_volts = 0.8});
///     ... hand bench.buses() to the code under test, which finds board.DisplayName() ...
///     board.Unplug();
///
/// Destroying the bench unplugs its boards; the buses and connections may outlive it.
class Bench {
 public:
  explicit Bench(Pace pace = Pace::kInstant);
  ~Bench();

  Buses buses() const;

  /// Adds a board in a socket of its own and plugs it in. It lives as long as the bench.
  Board& Plug(std::string_view model_name, Faults faults = {});
  Board& Plug(const BoardModel& model, Faults faults = {});

  /// Adds a board that is not plugged in yet.
  Board& Add(const BoardModel& model);

 private:
  class Sockets;

  Pace pace_;
  std::shared_ptr<Sockets> sockets_;
  std::vector<Subscription> plug_watches_;
};

}  // namespace korvane::simulator

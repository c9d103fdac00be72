#include "boardui/board_application.h"

namespace korvane {

BoardApplication::BoardApplication(ProgramInfo info, Rules rules, Bench bench)
    : Application(std::move(info)),
      devices_(bench.buses ? *std::move(bench.buses) : SystemBuses(GetSettings()),
               {.identify = LoadIdentifyKey(GetSettings()),
                .timing = bench.timing,
                .retry_allowed = rules.retry_allowed,
                .ignored_ids = std::move(rules.ignored_ids)}) {}

void BoardApplication::OnStarted() { devices_.OpenPresentDevices(); }

void BoardApplication::SaveAtExit() {
  if (HasStarted()) SaveSettings();
}

}  // namespace korvane

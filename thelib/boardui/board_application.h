#pragma once

#include <optional>
#include <string>
#include <vector>

#include "device/board/device_manager.h"
#include "shell/application.h"

namespace korvane {

/// The application object of a program that drives boards. It owns the device manager, which is made before the
/// program's instruments and goes after them, since it waits for the stops that their sources leave behind, and it
/// opens the boards that are plugged in once the main window is up and its panes listen.
class BoardApplication : public Application {
 public:
  /// Where boards are found, and how fast they answer. Only tests change it.
  struct Bench {
    /// Without: the machine's own buses, with the serial ports that the settings add.
    std::optional<Buses> buses;
    BoardTiming timing{};
  };

  /// How the program treats boards.
  struct Rules {
    /// Hardware ids of products that the program never opens.
    std::vector<std::string> ignored_ids{};
    /// Whether a board that cannot be opened, most likely because another program holds it, is tried again.
    bool retry_allowed = true;
  };

  UsbBrasko& Devices() { return devices_; }

 protected:
  /// The key of the identification exchange comes from the settings.
  BoardApplication(ProgramInfo info, Rules rules, Bench bench);

  /// Opens the boards that are plugged in. A program that has more to do then does it first, and calls this last.
  void OnStarted() override;

  /// For the first line of the destructor of the program's application: saves what the program keeps with
  /// `SaveSettings`, unless it never started. The instruments are still there then, and releasing their boards saves
  /// each board's values too.
  void SaveAtExit();
  /// Saves the settings in the order that the program needs: a generator before the oscilloscope, say.
  virtual void SaveSettings() {}

 private:
  UsbBrasko devices_;
};

}  // namespace korvane

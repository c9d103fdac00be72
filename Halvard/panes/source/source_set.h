#pragma once

#include "panes/property_set.h"

namespace korvane::halvard {

/// The property set of a source of frames, with what the source pane asks of it.
class CSbqAbstProperty : public GridPropertySet {
 public:
  /// A running source is never replaced by a board that is plugged in.
  virtual bool IsRunning() const = 0;

  /// Whether the source can hold its frames at all; the demo and the serial port cannot.
  virtual bool CanPause() const { return false; }
  virtual void TogglePause() {}
  virtual bool IsPaused() const { return false; }
  /// Lets the source find the scales and the trigger for its signal.
  virtual void AutoDetect() {}
  virtual bool CanAutoDetect() const { return false; }
  /// Shows the settings that the source or a view may have changed.
  virtual void Refresh() {}
};

}  // namespace korvane::halvard

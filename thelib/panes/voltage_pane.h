#pragma once

#include <QDockWidget>
#include <array>
#include <atomic>
#include <mutex>

#include "panes/ui_thread.h"

namespace korvane {

/// A pane that shows the RMS voltage of both channels in large figures, like a bench voltmeter.
class CVoltageInfoBar : public QDockWidget {
  Q_OBJECT

 public:
  explicit CVoltageInfoBar(const QString& title, QWidget* parent = nullptr);

  /// `channel` is 1 or 2. May be called from any thread at any rate; repaints are coalesced.
  void SetReading(int channel, double volts, bool overload);
  /// "1.00 V", "500 mV", or "****" for an overload.
  QString ReadingText(int channel) const;

 private:
  class Display;

  struct Reading {
    double volts = 0;
    bool overload = false;
  };

  mutable std::mutex mutex_;
  std::array<Reading, 2> readings_;
  /// A hidden pane is painted with the latest readings when it is shown, and is not asked to repaint meanwhile.
  std::atomic<bool> shown_ = false;
  CoalescedCall repaint_{[this] { widget()->update(); }};
};

}  // namespace korvane

#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "Logic/plot/logic_plot.h"
#include "plot/tabbed_plot_mng.h"

namespace korvane::logic {

/// Every open capture in a tab of its own timing plot, after the first tab, "Logic Analyzer", which shows none. The
/// commands of the view go to the active tab's plot; the value format goes to every plot, also those opened later.
/// Closing a tab frees its capture; the last tab turns back into "Logic Analyzer". For the UI thread.
class LogicMultPlotMng : public TabbedPlotMng {
  Q_OBJECT

 public:
  explicit LogicMultPlotMng(LogicLoadFileMng& captures, QWidget* parent = nullptr);

  /// A tab for the capture of that name, made the active one.
  LogicPlot* ShowCapture(const QString& name);

  /// Null only while the manager is being destroyed.
  LogicPlot* Active() const { return qobject_cast<LogicPlot*>(ActivePlot()); }
  std::vector<LogicPlot*> AllPlots() const;
  /// Whether the active tab is the first one, which shows no capture.
  bool IsLiveTab() const { return Active() && Active()->Name() == kLiveName; }
  /// The capture of the active tab, if it is open.
  const LogicMemFileCp* GetActiveCapture() const { return Active() ? Active()->Capture() : nullptr; }

  void SetValueFormat(int format);
  int ValueFormat() const { return state_->format; }
  /// The channel settings of every "Logic Analyzer" tab into a new capture's description.
  void StoreLiveChannelSettings(LogicMemFileInfo& info, int count) const;

 signals:
  /// The right button was pressed on a plot, at that point of the screen.
  void ContextMenuRequested(const QPoint& global);

 private:
  /// What the plots are made with. The base makes the first one before this class is built.
  struct PlotFactory {
    LogicLoadFileMng& captures;
    int format = 4;
    std::function<void(LogicPlot&)> added;
  };

  LogicMultPlotMng(const std::shared_ptr<PlotFactory>& factory, QWidget* parent);
  void Connect(LogicPlot& plot);

  std::shared_ptr<PlotFactory> state_;
};

}  // namespace korvane::logic

#pragma once

#include <QWidget>
#include <memory>
#include <span>
#include <string>

#include "dsp/filter/basic_filter.h"
#include "plot/professional/professional_plot.h"
#include "shell/commands.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::pellan {

/// One plot of one aspect of a filter, and the commands of the "Cursor" menu. The title is also the trace's name.
class CCurBasicView : public QWidget, public CommandTarget {
  Q_OBJECT

 public:
  /// Shows a designed filter in these views. They share one progress window, should they need one.
  static void RefreshFromFilter(std::span<CCurBasicView* const> views, const CBasicFilter& filter);

  ProfessionalPlot& plot() const { return *plot_; }
  const WaveMng& store() const { return store_; }
  const std::string& trace_name() const { return trace_name_; }

 protected:
  /// What the axes are to show.
  struct Extent {
    AxisRange x;
    AxisRange values;
  };

  CCurBasicView(const QString& title, std::unique_ptr<ProfessionalPlot> plot, PlotUnitType unit);

  /// Replaces the trace in the store. This runs off the UI thread.
  virtual Result<Extent> WriteTrace(const CBasicFilter& filter, WaveMng& store) const = 0;
  virtual void ShowExtent(const Extent& extent) = 0;

 private:
  void HandleCursors(CommandId id, CursorMode mode, bool offered);

  const std::string trace_name_;
  WaveMng store_;
  std::unique_ptr<ProfessionalPlot> plot_;
};

}  // namespace korvane::pellan

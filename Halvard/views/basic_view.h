#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>

#include "Halvard/views/view_pane_info.h"
#include "panes/ui_thread.h"
#include "platform/subscription.h"
#include "plot/professional/professional_plot.h"
#include "scope/views/view_model.h"
#include "shell/commands.h"

namespace korvane {
class Application;
class CSbqViewsMng;
}  // namespace korvane

namespace korvane::halvard {

class SbqMngCenter;

/// What every window works with. All of it outlives the windows.
struct ViewContext {
  Application& application;
  SbqMngCenter& hub;
  PlotClrMng& colors;
};

/// The base of the four analysis windows: a plot that fills the window, the model that feeds it, the window's filters
/// and the commands that all have.
///
/// A subclass holds its model, then the copies of the read-outs that its plot points to, then the plot, and begins its
/// constructor with Attach.
class CSbqBasicView : public QWidget, public CommandTarget {
  Q_OBJECT

 public:
  ProfessionalPlot& plot() const { return *plot_; }
  virtual ViewPaneInfo GetPaneInfo() const = 0;

  /// Called by the main window whenever another view becomes the active one.
  virtual void SetActive(bool /*active*/) {}

  void SetFilterProcess(bool on);
  /// `trace` is CH1, CH2 or Math. Null means no filter.
  void SetChannelFilter(WaveTrace trace, SharedFilter filter);

 protected:
  /// How a window saves its traces as a table.
  struct TableExport {
    std::function<void(const std::filesystem::path&)> write;
  };

  CSbqBasicView(const ViewContext& context, const QString& title, const QString& icon);

  void Attach(ViewModel& model, ProfessionalPlot& plot);
  /// For the model: has the UI thread show what is new.
  std::function<void()> RefreshRequest();
  /// Lets "Save" offer a table besides the pictures.
  void OfferTable(TableExport table) { table_ = std::move(table); }

  /// Asks the model for what the window's settings, its filters and the math channel now stand for.
  virtual void UpdateRequests() {}
  /// Copies the model's read-outs to where the plot reads them.
  virtual void ShowReadouts() {}
  virtual void ApplyAxisChange(const AxisChange& change);

  /// A trace's signal, with the window's filter for it while filtering is on.
  FilteredSource SourceOf(WaveTrace trace) const;
  const ViewFilters& filters() const { return filters_; }
  const ViewContext& context() const { return context_; }
  SbqMngCenter& hub() const { return context_.hub; }
  CSbqViewsMng& views() const;

  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void HandlePlotCommands();
  void HandleDrawStyle(CommandId command, unsigned style);
  void RebindFilters();
  void Refresh();
  void PublishGeometry();
  void Save();

  const ViewContext context_;
  ViewModel* model_ = nullptr;
  ProfessionalPlot* plot_ = nullptr;
  ViewFilters filters_;
  TableExport table_;
  bool applying_axis_changes_ = false;
  CoalescedCall refresh_{[this] { Refresh(); }};
  Subscription trace_changes_;
  Subscription display_changes_;
  Subscription filter_reloads_;
};

}  // namespace korvane::halvard

#pragma once

#include <QWidget>

#include "Halvard/views/view_pane_info.h"
#include "platform/subscription.h"
#include "plot/professional/professional_plot.h"
#include "scope/views/view_model.h"
#include "scopeui/views/view_binder.h"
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
  CSbqBasicView(const ViewContext& context, const QString& title, const QString& icon);

  void Attach(ViewModel& model, ProfessionalPlot& plot);
  /// For the model: has the UI thread show what is new.
  std::function<void()> RefreshRequest() { return binder_.RefreshRequest(); }
  /// Lets "Save" offer a table besides the pictures.
  void OfferTable(TableExport table) { table_ = std::move(table); }

  /// Asks the model for what the window's settings, its filters and the math channel now stand for.
  virtual void UpdateRequests() {}
  /// Copies the model's read-outs to where the plot reads them.
  virtual void ShowReadouts() {}
  virtual void ApplyAxisChange(const AxisChange& change) { korvane::ApplyAxisChange(*plot_, change); }

  /// A trace's signal, with the window's filter for it while filtering is on.
  FilteredSource SourceOf(WaveTrace trace) const;
  const ViewFilters& filters() const { return filters_; }
  const ViewContext& context() const { return context_; }
  SbqMngCenter& hub() const { return context_.hub; }
  CSbqViewsMng& views() const;

 private:
  void RebindFilters();

  const ViewContext context_;
  ViewBinder binder_;
  ProfessionalPlot* plot_ = nullptr;
  ViewFilters filters_;
  TableExport table_;
  Subscription trace_changes_;
  Subscription display_changes_;
  Subscription filter_reloads_;
};

}  // namespace korvane::halvard

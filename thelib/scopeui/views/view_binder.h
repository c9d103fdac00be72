#pragma once

#include <QObject>
#include <filesystem>
#include <functional>

#include "panes/ui_thread.h"
#include "platform/subscription.h"
#include "scope/views/view_model.h"

class QWidget;

namespace korvane {

class ClrMngPlot;

/// How a window saves its traces as a table.
struct TableExport {
  std::function<void(const std::filesystem::path&)> write;
};

/// Makes a value or a time fit on the plot. A change of roll mode is left to the oscilloscope's plot.
void ApplyAxisChange(ClrMngPlot& plot, const AxisChange& change);

/// Binds a view model to its plot, on the UI thread. What the calculation thread makes of the frames reaches the plot
/// in one repaint however many results asked for it; the model's axis changes are made on the plot in their order;
/// and the model hears of every change of the plot's geometry, but for those that it made itself.
///
/// The binder is made before its model, which takes RefreshRequest, and is attached once both exist.
class ViewBinder : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    /// Copies the model's read-outs to where the plot reads them, before each repaint.
    std::function<void()> show_readouts;
    /// Makes one of the model's changes on the plot; by default ApplyAxisChange.
    std::function<void(const AxisChange&)> apply_change;
  };

  /// For the model: has the UI thread show what is new. Any thread may call it.
  std::function<void()> RefreshRequest();
  /// The model and the plot outlive the binder.
  void Attach(ViewModel& model, ClrMngPlot& plot, Hooks hooks = {});

  /// Shows what is new at once.
  void Refresh();
  /// "Save": a picture of the plot, or, where `table` can be written and there are traces, a table. The dialog starts
  /// in `folder`; `pause` lasts as long as it.
  void Save(QWidget* parent, Subscription pause, const TableExport& table, const std::filesystem::path& folder);

 private:
  void PublishGeometry();

  ViewModel* model_ = nullptr;
  ClrMngPlot* plot_ = nullptr;
  Hooks hooks_;
  bool applying_axis_changes_ = false;
  CoalescedCall refresh_{[this] { Refresh(); }};
};

}  // namespace korvane

#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>

#include "Lumet/views/view_context.h"
#include "platform/subscription.h"
#include "scopeui/views/view_binder.h"
#include "shell/commands.h"

class QVBoxLayout;

namespace korvane {
class CSbqViewsMng;
}

namespace korvane::lumet {

class SimplePlot;

/// The base of the three views: a plot on the left, a column of knobs and lists on the right that the main window
/// may hide, the model that feeds the plot, and the display commands that all share.
class CBasicDispView : public QWidget, public CommandTarget {
  Q_OBJECT

 public:
  SimplePlot& plot() const { return *plot_; }

  virtual void LoadViewSettings() {}
  /// The main window calls it for every open view when it closes.
  virtual void SaveViewSettings() {}
  /// Shows or hides the column of controls; the plot takes the room that is left.
  virtual void LayoutControls(bool panel_shown);
  /// Called by the main window whenever another view becomes the active one.
  virtual void SetActive(bool /*active*/) {}

 protected:
  CBasicDispView(const ViewContext& context, const QString& title);

  /// Puts the plot and the column in place, binds the model, and takes the display commands.
  void Attach(ViewModel& model, SimplePlot& plot, QWidget* column, ViewBinder::Hooks hooks = {});
  std::function<void()> RefreshRequest() { return binder_.RefreshRequest(); }
  ViewBinder& binder() { return binder_; }

  const ViewContext& context() const { return context_; }
  SbqMngCenter& hub() const { return context_.hub; }
  CSbqViewsMng& views() const;

  /// "Save" as the X-Y and spectrum views have it: a picture under a name that ends in ".bmp", in any case, and with
  /// `table`, where there are tracks, a table under any other name. The board is paused meanwhile.
  void SavePictureOrTable(const std::function<void(const std::filesystem::path&)>& table);

  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  const ViewContext context_;
  ViewBinder binder_;
  SimplePlot* plot_ = nullptr;
  QWidget* column_ = nullptr;
  Subscription display_changes_;
};

}  // namespace korvane::lumet

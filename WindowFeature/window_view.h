#pragma once

#include <QWidget>

#include "WindowFeature/window_info.h"
#include "plot/gen_color_palette.h"
#include "plot/plot_colors.h"
#include "shell/commands.h"

namespace korvane::window {

class CTipGridList;
class EntryForm;
class PlotPanel;

/// The view's commands. They act on the spectrum plot while that has the focus, and else on the time plot.
inline constexpr CommandId kSavePlot = "save";
inline constexpr CommandId kVectorStyle = "vectors";
inline constexpr CommandId kDotStyle = "dots";

/// The shapes and the spectra of the curves, above their list and the entries for the next one.
class CWindowView : public QWidget, public CommandTarget {
  Q_OBJECT

 public:
  explicit CWindowView(PlotClrMng& colors);

 private:
  QWidget* CreateListGroup();
  void ProposeName();
  ClrMngPlot& TargetPlot() const;
  void HandleDrawStyle(CommandId id, unsigned style);

  void OnAddWindow();
  void OnRemoveWindow();
  void OnColorEdited(const std::string& name, const QColor& color);
  void OnSavePlot();

  WindowInfoList curves_;
  GenColorPalette palette_;
  PlotPanel* time_;
  PlotPanel* spectrum_;
  CTipGridList* grid_;
  EntryForm* form_;
};

}  // namespace korvane::window

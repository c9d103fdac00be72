#pragma once

#include <utility>
#include <vector>

#include "plot/plot_colors.h"
#include "shell/property_sheet.h"

class QFormLayout;

namespace korvane {

class ColorButton;

/// The option page for the plots' colours. Open plots show a choice at once; Cancel takes it back.
class COptionPlotClrPage : public PropertyPage {
  Q_OBJECT

 public:
  explicit COptionPlotClrPage(PlotClrMng& colors);

  bool Apply() override;
  void Cancel() override;

 private:
  void AddButton(QFormLayout& form, const QString& label, PlotColor role);
  void Preview(const PlotClrSet& colors);

  PlotClrMng& colors_;
  PlotClrSet working_;
  std::vector<std::pair<PlotColor, ColorButton*>> buttons_;
};

}  // namespace korvane

#include "shell/options/color_page.h"

#include <QBoxLayout>

#include "panes/controls/color_button.h"
#include "panes/controls/dialog_parts.h"
#include "panes/icons.h"

namespace korvane {

COptionPlotClrPage::COptionPlotClrPage(PlotClrMng& colors) : colors_(colors), working_(colors.current()) {
  setWindowTitle(tr("Color Setting"));
  setWindowIcon(Icon("colour"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins({});
  auto* groups = new QHBoxLayout;
  column->addLayout(groups);

  QFormLayout& plot = *AddFormGroup(*groups, tr("Plot"));
  AddButton(plot, tr("Background"), PlotColor::kBackground);
  AddButton(plot, tr("Background frame"), PlotColor::kOutBackground);
  AddButton(plot, tr("Grid"), PlotColor::kGrid);
  AddButton(plot, tr("Pos bar background"), PlotColor::kPosBarBackground);
  AddButton(plot, tr("Pos bar frame"), PlotColor::kPosBarLight);
  AddButton(plot, tr("Horizontal Axis"), PlotColor::kXAxis);
  AddButton(plot, tr("Display information"), PlotColor::kDispFont);

  QFormLayout& lines = *AddFormGroup(*groups, tr("Line"));
  AddButton(lines, tr("CH1/FFT1/Gain"), PlotColor::kCh1Line);
  AddButton(lines, tr("CH2/FFT2/Phase"), PlotColor::kCh2Line);
  AddButton(lines, tr("Math"), PlotColor::kMathLine);
  AddButton(lines, tr("Lisr"), PlotColor::kLisrLine);
  AddButton(lines, tr("Cor"), PlotColor::kCorLine);

  auto* defaults = new QHBoxLayout;
  defaults->addWidget(CreateButton(tr("Display(Default)"), [this] { Preview(colors_.screen_default()); }));
  defaults->addWidget(CreateButton(tr("Print(Default)"), [this] { Preview(colors_.print_default()); }));
  column->addLayout(defaults);
  column->addStretch();
}

void COptionPlotClrPage::AddButton(QFormLayout& form, const QString& label, PlotColor role) {
  ColorButton* button = AddField(form, label, new ColorButton(colors_.screen_default()[role]));
  button->SetColor(working_[role]);
  buttons_.emplace_back(role, button);
  connect(button, &ColorButton::ColorChosen, this, [this, role](const QColor& color) {
    working_[role] = color;
    colors_.Broadcast(role, color);
    emit Modified();
  });
}

void COptionPlotClrPage::Preview(const PlotClrSet& colors) {
  working_ = colors;
  colors_.BroadcastAll(working_);
  for (const auto& [role, button] : buttons_) button->SetColor(working_[role]);
  emit Modified();
}

bool COptionPlotClrPage::Apply() {
  colors_.SetCurrent(working_);
  return true;
}

void COptionPlotClrPage::Cancel() { colors_.BroadcastAll(colors_.current()); }

}  // namespace korvane

#include "WindowFeature/window_view.h"

#include <QBoxLayout>
#include <QPushButton>

#include "WindowFeature/curve_grid.h"
#include "WindowFeature/entry_form.h"
#include "WindowFeature/plot_panel.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "plot/drawing/picture_file.h"
#include "shell/file_dialogs.h"

namespace korvane::window {
namespace {

constexpr int kPaletteSize = 60;
/// Red, green, yellow, magenta, cyan.
constexpr std::array<QRgb, 5> kBaseColors = {0xd70f0f, 0x0fd70f, 0xd7d70f, 0xd70fd7, 0x0fd7d7};

constexpr AxisRange kEmptyTimeRange{0, 100};
constexpr AxisRange kSampleRange{0, 1};
/// In pi rad.
constexpr AxisRange kFrequencyRange{0, 1};
constexpr AxisRange kDecibelRange{-100, 0};

constexpr int kMargin = 8;

}  // namespace

CWindowView::CWindowView(PlotClrMng& colors)
    : palette_(kPaletteSize, kBaseColors),
      time_(new PlotPanel(colors, tr("Length/N"), kEmptyTimeRange, PlotUnitType::kNumber, kSampleRange)),
      spectrum_(
          new PlotPanel(colors, tr("Normal Freq(*pi rad)"), kFrequencyRange, PlotUnitType::kDecibel, kDecibelRange)),
      grid_(new CTipGridList),
      form_(new EntryForm) {
  time_->setObjectName("time");
  spectrum_->setObjectName("spectrum");

  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  rows->setSpacing(kMargin);
  auto* plots = new QHBoxLayout;
  rows->addLayout(plots, 1);
  plots->addWidget(time_, 1);
  plots->addWidget(spectrum_, 1);
  auto* groups = new QHBoxLayout;
  rows->addLayout(groups);
  groups->addWidget(CreateListGroup(), 1);
  groups->addWidget(form_);

  connect(form_, &EntryForm::TypeChanged, this, &CWindowView::ProposeName);
  connect(grid_, &CTipGridList::ColorEdited, this, &CWindowView::OnColorEdited);
  Handle(kSavePlot, [this] { OnSavePlot(); });
  HandleDrawStyle(kVectorStyle, kDrawVectors);
  HandleDrawStyle(kDotStyle, kDrawSamplePoints);
  ProposeName();
}

QWidget* CWindowView::CreateListGroup() {
  auto* add = new QPushButton(tr("Add"));
  auto* remove = new QPushButton(tr("Remove"));
  connect(add, &QPushButton::clicked, this, &CWindowView::OnAddWindow);
  connect(remove, &QPushButton::clicked, this, &CWindowView::OnRemoveWindow);
  auto* buttons = new QVBoxLayout;
  buttons->addStretch();
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch();

  auto* group = new QGroupBox(tr("Window List"));
  auto* columns = new QHBoxLayout(group);
  // The form beside it sets the height.
  grid_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  columns->addWidget(grid_);
  columns->addLayout(buttons);
  return group;
}

void CWindowView::ProposeName() { form_->SetName(curves_.ProposeName(form_->type())); }

ClrMngPlot& CWindowView::TargetPlot() const {
  // The view's own focus widget stays what it was while a menu or a dialog has the keyboard.
  return (spectrum_->isAncestorOf(focusWidget()) ? spectrum_ : time_)->plot();
}

void CWindowView::HandleDrawStyle(CommandId id, unsigned style) {
  const auto state = [this, style] {
    const ClrMngPlot& plot = TargetPlot();
    return CommandState{(plot.GetDrawStyleMask() & style) != 0, (plot.GetDrawStyle() & style) != 0};
  };
  const auto apply = [this, style] { TargetPlot().SetDrawStyle(style); };
  Handle(id, apply, state);
}

void CWindowView::OnAddWindow() {
  const std::optional<CurveEntries> entries = form_->Read();
  if (!entries) return;
  const auto& [name, type, length, parameter] = *entries;
  const QColor color = palette_.TakeNext();  // a refused curve uses up its colour too
  const windowinfo* curve = curves_.Add(name, type, ToColorRef(color), length, parameter);
  if (curve == nullptr) {
    return ShowWarning(this, curves_.Contains(name) ? tr("Insert failed! Please verify the information is correct!")
                                                    : tr("Insert failed! The parameter is too large for this window."));
  }
  grid_->Append(*curve);
  time_->AddCurve(name, color, curve->samples, length);
  spectrum_->AddCurve(name, color, curve->spectrum, kFrequencyRange.high);
  ProposeName();
}

void CWindowView::OnRemoveWindow() {
  for (const std::string& name : grid_->TakeSelected()) {
    curves_.Remove(name);
    for (PlotPanel* panel : {time_, spectrum_}) panel->RemoveCurve(name);
  }
}

void CWindowView::OnColorEdited(const std::string& name, const QColor& color) {
  for (PlotPanel* panel : {time_, spectrum_}) panel->plot().SetTraceColor(name, color);
}

void CWindowView::OnSavePlot() {
  const auto path =
      AskSavePath(this, {.filters = {tr("bmp Files (*.bmp)")}, .unlisted_filters = ListImageEncoderTypes()});
  if (path) ReportFailure(this, TargetPlot().SavePicture(*path));
}

}  // namespace korvane::window

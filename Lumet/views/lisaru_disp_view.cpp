#include "Lumet/views/lisaru_disp_view.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Lumet/app/manager_hub.h"
#include "Lumet/views/view_menus.h"
#include "panes/controls/digit_edit.h"
#include "plot/plot_colors.h"
#include "shell/plot_commands.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane::lumet {
namespace {

constexpr int kKnobTop = 15;
constexpr int kFirstPosition = 6;
constexpr int kStoredPosition = 7;
constexpr double kLowestLength = 1000;
constexpr double kHighestLength = 1'000'000;
constexpr double kHalfDivisions = 5;

CKnobAxisControl* MakeKnob(const QString& name) {
  auto* knob = new CKnobAxisControl;
  knob->setObjectName(name);
  knob->setRange(0, kKnobTop);
  knob->setValue(kFirstPosition);
  knob->m_nMajorTickStep = 3;
  knob->m_nMinorTickStep = 1;
  knob->m_clrDot = QColor::fromRgba(CKnobControl::kViewDotColor);
  knob->setFixedSize(150, 110);
  return knob;
}

}  // namespace

CLisaruDispView::CLisaruDispView(const ViewContext& context)
    : CBasicDispView(context, tr("Lissajous")),
      model_(hub().calculation(), RefreshRequest()),
      plot_(context.colors, figures_) {
  const std::string name(WaveMng::kLisrTrackName);
  plot_.AddTrace(name, context.colors.current()[PlotColor::kLisrLine], PlotUnitType::kVolts);
  Attach(model_, plot_, CreateColumn(), {.show_readouts = [this] { figures_ = model_.GetFrequencies(); }});
  plot_.SetWaveMng(nullptr);  // until "Disp"
  plot_.SetTraceScaleAt(name, -kHalfDivisions * y_knob_->Value(), y_knob_->Value());
  plot_.SetXScaleFrom(-kHalfDivisions * x_knob_->Value(), x_knob_->Value());
  LoadViewSettings();
  Handle(command::kSave, [this] { SavePictureOrTable({}); });
  HandleLissajousCommands(*this);
}

QWidget* CLisaruDispView::CreateColumn() {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* figure = new QGroupBox;
  auto* grid = new QGridLayout(figure);
  display_ = new QPushButton(tr("Disp"));
  display_->setObjectName("disp");
  display_->setCheckable(true);
  length_ = new COwnDrawEdit;
  length_->setObjectName("length");
  length_->SetRange(kLowestLength, kHighestLength, 1);
  length_->SetValue(static_cast<double>(LissajousModel::kDefaultPairLimit));
  grid->addWidget(display_, 0, 0, 1, 2, Qt::AlignHCenter);
  grid->addWidget(new QLabel(tr("Datas Length")), 1, 0);
  grid->addWidget(length_, 1, 1);
  layout->addWidget(figure);
  connect(display_, &QPushButton::clicked, this, [this](bool on) { SetDisplay(on); });
  connect(length_, &COwnDrawEdit::Changed, this,
          [this] { model_.SetPairLimit(static_cast<std::size_t>(length_->GetValue())); });

  const auto axis_group = [&](const QString& title, CKnobAxisControl*& knob, const QString& name) {
    auto* group = new QGroupBox(title);
    auto* row = new QHBoxLayout(group);
    knob = MakeKnob(name);
    row->addWidget(knob, 0, Qt::AlignHCenter);
    layout->addWidget(group);
  };
  axis_group(tr("X"), x_knob_, "x_volts");
  axis_group(tr("Y"), y_knob_, "y_volts");
  layout->addStretch();
  connect(x_knob_, &CKnobControl::Turned, this, [this] { plot_.SetXScaleFor(x_knob_->Value()); });
  connect(y_knob_, &CKnobControl::Turned, this,
          [this] { plot_.SetTraceScaleKeepLevel(WaveMng::kLisrTrackName, y_knob_->Value()); });
  column->setFixedWidth(column->sizeHint().width() + 8);
  return column;
}

void CLisaruDispView::SetDisplay(bool on) {
  display_on_ = on;
  display_->setChecked(on);
  plot_.SetWaveMng(on ? &model_.store() : nullptr);
  plot_.update();
}

void CLisaruDispView::SelectXScale(int index) {
  plot_.SetXScaleFor(kVoltsPerDivTable[index] * x_knob_->m_nScale);
  x_knob_->SelectValue(plot_.time_axis().GetPerDivision());
}

void CLisaruDispView::SelectYScale(int index) {
  const std::string_view name = WaveMng::kLisrTrackName;
  plot_.SetTraceScaleKeepLevel(name, kVoltsPerDivTable[index] * y_knob_->m_nScale);
  y_knob_->SelectValue(plot_.GetTraceScale(name));
}

void CLisaruDispView::LoadViewSettings() {
  const Settings& settings = hub().settings();
  x_knob_->setValue(settings.GetInt("LisaruView_Slider_X", kStoredPosition, 0, kKnobTop));
  const double x_start = settings.GetDouble("LisaruView_Start_X", -kHalfDivisions * x_knob_->Value());
  plot_.SetXScaleFrom(x_start, x_knob_->Value());
  y_knob_->setValue(settings.GetInt("LisaruView_Slider_Y", kStoredPosition, 0, kKnobTop));
  const std::string_view name = WaveMng::kLisrTrackName;
  const double y_start = settings.GetDouble("LisaruView_Start_Y", plot_.GetTraceBottom(name));
  plot_.SetTraceScaleAt(name, y_start, y_knob_->Value());
}

void CLisaruDispView::SaveViewSettings() {
  Settings& settings = hub().settings();
  settings.SetInt("LisaruView_Slider_X", x_knob_->value());
  settings.SetDouble("LisaruView_Start_X", plot_.time_axis().GetStart());
  settings.SetInt("LisaruView_Slider_Y", y_knob_->value());
  settings.SetDouble("LisaruView_Start_Y", plot_.GetTraceBottom(WaveMng::kLisrTrackName));
}

}  // namespace korvane::lumet

#include "Lumet/views/osc_disp_view.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "Lumet/app/commands.h"
#include "Lumet/app/manager_hub.h"
#include "Lumet/views/osc_commands.h"
#include "Lumet/views/trigger_group.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "scope/views/waveform_fits.h"
#include "scopeui/plots/measure_format.h"
#include "shell/export/file_conver_mng.h"
#include "shell/file_dialogs.h"
#include "shell/plot_commands.h"

namespace korvane::lumet {
namespace {

constexpr int kProbes[] = {1, 10, 100};
constexpr int kFirstVoltsPosition = 7;
constexpr int kVoltsKnobTop = 9;
constexpr int kFirstTimePosition = 6;
/// Where the zero lines of a first start lie, in divisions below the bottom: CH1 one above the middle, CH2 one below.
constexpr double kFirstBottoms[] = {-6, -4};

std::string Key(std::string_view name, int channel) { return std::string(name) + std::to_string(channel); }

WaveTrace ChannelTrace(int channel) { return channel == 1 ? WaveTrace::kCh1 : WaveTrace::kCh2; }

}  // namespace

COscDispView::COscDispView(const ViewContext& context)
    : CBasicDispView(context, tr("Oscilloscope")),
      model_(hub().calculation(), RefreshRequest(),
             {.on_test_stop = WaveformControl::PauseOnTestStop(hub()),
              .drops_at_single_start = IsChannelTrace,
              .fit_channel_axis = FitChannelScale,
              .fit_time_axis = FitTimeScale}),
      plot_(
          context.colors, {&readouts_.trigger, &views().GetDisplay().switches, &readouts_.frequency_counter},
          [this](std::string_view trace) -> const ViewMeasureInfo* {
            for (const WaveTrace measured : kMeasuredTraces) {
              if (TraceName(measured) == trace) return &readouts_.measures[measured];
            }
            return nullptr;
          },
          model_.pass_fail()),
      control_(hub(), model_.pass_fail(),
               {.show_level =
                    [this](double volts) {
                      plot_.SetTriggerLevel(volts);
                      trigger_->ShowLevel(volts);
                    },
                .show_trigger = [this](const TriggerParaInfo& trigger) { model_.ShowBoardTrigger(trigger); },
                .level_dragged = [] {},
                .probe_of = [this](WaveTrace channel) { return views().GetProbe(channel); }}),
      pass_fail_command_(
          model_.pass_fail(), plot_, this, [this] { return hub().wave_files().GetMainDirectory(); },
          [this] { control_.OnTestStarted(); }) {
  for (const WaveTrace trace : {WaveTrace::kCh1, WaveTrace::kCh2}) {
    const std::string name(TraceName(trace));
    plot_.AddTrace(name, context.colors.GetTraceColor(name), PlotUnitType::kVolts,
                   MeasureReadouts(views().GetDisplay().waves[trace], readouts_.measures[trace]));
    model_.SetSource(trace, FilteredSource{views().KeyOf(trace)});
  }
  Attach(model_, plot_, CreateColumn(),
         {.show_readouts = [this] { ShowReadouts(); },
          .apply_change = [this](const AxisChange& change) { ApplyAxisChange(change); }});
  connect(&plot_, &SimpleDsoPlot::TriggerLevelChanged, this, [this](double volts) { control_.DragLevel(volts); });
  board_changes_ = hub().OnSourceChanged([this] { OnBoardChanged(); });
  channel_stops_ = hub().panel().OnChannelsStopped([this] { show_channels_.Request(); });
  pass_fail_command_.HandleIn(*this);
  HandleFileCommands();
  HandleOscilloscopeCommands(*this);
  HandleTraceCommands();
  trace_changes_ = views().OnTracesChanged([this] { UpdateRequests(); });
  listing_ = views().AddWaveWindow(*this);
  connect(&plot_, &ClrMngPlot::TraceScaleChanged, this, [this] {
    if (math_panel_) math_panel_->scale().Refresh();
    if (reference_scale_) reference_scale_->Refresh();
  });

  for (int channel = 1; channel <= 2; ++channel) {
    const double per_division = channel_knob(channel).Value();
    plot_.SetTraceScaleAt(TraceName(ChannelTrace(channel)), kFirstBottoms[channel - 1] * per_division, per_division);
  }
  plot_.SetTimeScaleFor(time_knob_->Value());
  LoadViewSettings();
  OnBoardChanged();
}

COscDispView::~COscDispView() = default;

QWidget* COscDispView::CreateColumn() {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* run = new QGroupBox;
  auto* run_row = new QHBoxLayout(run);
  auto_ = new QPushButton(tr("Auto"));
  pause_ = new QPushButton(tr("Pause"));
  auto_->setObjectName("auto");
  pause_->setObjectName("pause");
  run_row->addWidget(auto_);
  run_row->addWidget(pause_);
  connect(auto_, &QPushButton::clicked, this, [this] { hub().panel().StartAutoSetup(); });
  connect(pause_, &QPushButton::clicked, this, &COscDispView::OnRunPause);
  layout->addWidget(run);
  layout->addWidget(CreateChannelGroup(1));
  layout->addWidget(CreateChannelGroup(2));
  layout->addWidget(CreateTimeGroup());
  trigger_ = new TriggerGroup(hub().panel(), [this](double volts) { plot_.SetTriggerLevel(volts); });
  connect(trigger_, &TriggerGroup::SourceChanged, this, &COscDispView::UpdateLevelRange);
  connect(&trigger_->mode(), &QComboBox::activated, this, &COscDispView::ShowPauseText);
  layout->addWidget(trigger_);
  layout->addStretch();
  column->setFixedWidth(column->sizeHint().width() + 8);
  return column;
}

QWidget* COscDispView::CreateChannelGroup(int channel) {
  Channel& parts = channels_[channel - 1];
  auto* group = new QGroupBox;
  auto* grid = new QGridLayout(group);
  parts.button = new QPushButton(QString("CH%1").arg(channel));
  parts.button->setCheckable(true);
  parts.button->setObjectName(QString("ch%1").arg(channel));
  parts.probe = new QComboBox;
  parts.probe->setObjectName(QString("probe%1").arg(channel));
  for (const int factor : kProbes) parts.probe->addItem(QString("X%1").arg(factor), factor);
  parts.knob = new CKnobAxisControl;
  parts.knob->setObjectName(QString("volts%1").arg(channel));
  parts.knob->setRange(0, kVoltsKnobTop);
  parts.knob->setValue(kFirstVoltsPosition);
  parts.knob->m_nMajorTickStep = 3;
  parts.knob->m_nMinorTickStep = 1;
  parts.knob->m_clrDot = QColor::fromRgba(CKnobControl::kViewDotColor);
  parts.knob->setFixedSize(110, 90);
  parts.more = new CMoreButton([this, channel] { return new CMoreDlg(hub().panel(), plot_, channel); });
  parts.more->setObjectName(QString("more%1_button").arg(channel));
  grid->addWidget(parts.button, 0, 0);
  grid->addWidget(parts.probe, 1, 0);
  grid->addWidget(parts.more, 2, 0);
  grid->addWidget(parts.knob, 0, 1, 3, 1);
  grid->setRowStretch(2, 1);

  connect(parts.button, &QPushButton::clicked, this, [this, channel] { ToggleChannel(channel); });
  connect(parts.probe, &QComboBox::activated, this,
          [this, channel, probe = parts.probe] { SelectProbe(channel, probe->currentData().toInt()); });
  connect(parts.knob, &CKnobControl::Turned, this, [this, channel] {
    plot_.SetTraceScaleKeepLevel(TraceName(ChannelTrace(channel)), channel_knob(channel).Value());
  });
  return group;
}

QWidget* COscDispView::CreateTimeGroup() {
  auto* group = new QGroupBox;
  auto* row = new QHBoxLayout(group);
  time_knob_ = new CKnobTimeControl;
  time_knob_->setObjectName("time");
  time_knob_->setRange(0, static_cast<int>(std::size(kTimePerDivTable)) - 1);
  time_knob_->setValue(kFirstTimePosition);
  time_knob_->m_nMajorTickStep = 3;
  time_knob_->m_nMinorTickStep = 1;
  time_knob_->m_clrDot = QColor::fromRgba(CKnobControl::kViewDotColor);
  time_knob_->setFixedSize(130, 100);
  time_more_ = new CMoreButton([this] { return new CMoreTimeDlg(hub().panel(), plot_); });
  time_more_->setObjectName("more_time_button");
  row->addWidget(time_more_, 0, Qt::AlignTop);
  row->addStretch();
  row->addWidget(time_knob_);
  connect(time_knob_, &CKnobControl::Turned, this, [this] { plot_.SetTimeScaleFor(time_knob_->Value()); });
  return group;
}

ScopePanel& COscDispView::hub_panel() const { return hub().panel(); }

void COscDispView::HandleTraceCommands() {
  Handle(
      command::kMath, [this] { math_panel().show(); },
      [this] { return CommandState{.checked = math_panel_ && math_panel_->isVisible()}; });
  Handle(
      command::kReference, [this] { reference_panel().show(); },
      [this] { return CommandState{.checked = reference_panel_ && reference_panel_->isVisible()}; });
}

CMathSettingDlg& COscDispView::math_panel() {
  if (!math_panel_) {
    math_panel_ = new CMathSettingDlg(
        views(), plot_, math_per_division_, [this](double per_division) { SetMathScale(per_division); }, this);
    math_panel_->move(plot_.mapToGlobal(QPoint(plot_.width() - 100, 200)));
  }
  return *math_panel_;
}

RefWaveSettingDlg& COscDispView::reference_panel() {
  if (!reference_panel_) {
    reference_panel_ = new RefWaveSettingDlg(views(), hub().wave_files(), this);
    reference_scale_ = new TraceScaleControls(plot_, "Ref", reference_per_division_,
                                              [this](double per_division) { SetReferenceScale(per_division); });
    reference_panel_->AddScaleControls(reference_scale_);
    reference_panel_->move(plot_.mapToGlobal(QPoint(plot_.width() - 100, 200)));
  }
  return *reference_panel_;
}

void COscDispView::SetMathScale(double per_division) {
  math_per_division_ = per_division;
  plot_.SetTraceScaleKeepLevel(TraceName(WaveTrace::kMath), per_division);
  if (math_panel_) math_panel_->Refresh();
}

void COscDispView::SetReferenceScale(double per_division) {
  reference_per_division_ = per_division;
  plot_.SetTraceScaleKeepLevel(TraceName(WaveTrace::kRef), per_division);
  if (reference_scale_) reference_scale_->Refresh();
}

void COscDispView::LoadReferenceFile() { AskReferenceFile(this, views(), hub().wave_files()); }

void COscDispView::UpdateRequests() {
  ShowTrace(WaveTrace::kMath, views().IsMathOn());
  ShowTrace(WaveTrace::kRef, views().IsReferenceShown());
  plot_.ValidateCursorSources();
  if (math_panel_) math_panel_->Refresh();
}

void COscDispView::ShowTrace(WaveTrace trace, bool shown) {
  const std::string name(TraceName(trace));
  if (!shown) {
    model_.SetSource(trace, std::nullopt);
    plot_.RemoveTrace(name);
    plot_.LayoutPlot();
    return;
  }
  const bool math = trace == WaveTrace::kMath;
  if (plot_.AddTrace(
          name, context().colors.GetTraceColor(name), PlotUnitType::kVolts,
          math ? MeasureReadouts(views().GetDisplay().waves[trace], readouts_.measures[trace]) : TraceReadouts{})) {
    const double per_division = math ? math_per_division_ : reference_per_division_;
    plot_.SetTraceScaleAt(name, -5 * per_division, per_division);
    plot_.LayoutPlot();
  }
  model_.SetSource(trace, FilteredSource{views().KeyOf(trace)});
}

void COscDispView::ShiftReference(double ns) {
  store().ShiftRefTrack(ns);
  plot_.update();
}

void COscDispView::ExportReference() {
  const FileRequest request{.filters = {tr("Ref Files (*.ref)")}, .folder = hub().wave_files().GetMainDirectory()};
  if (const auto path = AskSavePath(this, request)) hub().converter().ExportRef(store(), *path);
}

void COscDispView::HandleFileCommands() {
  Handle(
      command::kOpen, [this] { Open(); },
      [this] { return CommandState{.enabled = !hub().panel().IsRunning() || hub().panel().IsPaused()}; });
  const TableExport table{
      .write = [this](const std::filesystem::path& path) { hub().converter().ExportCsv(path, model_.store()); }};
  Handle(command::kSave,
         [this, table] { binder().Save(this, hub().PauseForNow(), table, hub().wave_files().GetMainDirectory()); });
}

void COscDispView::Open() {
  const FileRequest request{.filters = {tr("Excel Files (*.csv)"), tr("Osc Files (*.osc)")},
                            .folder = hub().wave_files().GetMainDirectory()};
  if (const auto path = AskOpenPath(this, request)) hub().OpenWaveFileForAnalysis(*path, this);
}

void COscDispView::OnBoardChanged() {
  ScopePanel& panel = hub().panel();
  const bool board = panel.HasBoard();
  for (int channel = 1; channel <= 2; ++channel) {
    Channel& parts = channels_[channel - 1];
    const bool offered = board && channel <= panel.ChannelCount();
    parts.button->setEnabled(offered);
    parts.button->setChecked(offered && panel.IsChannelOn(channel));
    parts.probe->setEnabled(board);
    parts.more->setEnabled(board);
    if (board) {
      const int factor = panel.adjustment(channel).probe_factor;
      const int index = parts.probe->findData(factor);
      // A factor that the list does not offer, 1000 say, reads as X1.
      SelectProbe(channel, index >= 0 ? factor : 1);
    }
  }
  time_more_->setEnabled(board);
  auto_->setEnabled(board);
  pause_->setEnabled(board);
  trigger_->Refill();
  UpdateLevelRange();
  ShowPauseText();
  control_.FollowBoardLevel();
}

void COscDispView::ToggleChannel(int channel) {
  ScopePanel& panel = hub().panel();
  if (panel.IsChannelOn(channel)) {
    panel.CloseChannel(channel);
  } else if (const std::vector<std::string> refusals = panel.OpenChannel(channel); !refusals.empty()) {
    channel_button(channel).setChecked(false);
    for (const std::string& message : refusals) ShowWarning(this, ToQString(message));
  }
  channel_button(channel).setChecked(panel.IsChannelOn(channel));
  ShowPauseText();
  plot_.LayoutPlot();
}

// The source ends a run itself after it has lost too many blocks: a button left pressed would read as running, and
// without a word the picture would only stop.
void COscDispView::ShowChannelsOn() {
  const ScopePanel& panel = hub().panel();
  bool stopped_unasked = false;
  for (int channel = 1; channel <= 2; ++channel) {
    const bool on = panel.IsChannelOn(channel);
    stopped_unasked |= channel_button(channel).isChecked() && !on;
    channel_button(channel).setChecked(on);
  }
  ShowPauseText();
  if (stopped_unasked && panel.IsBoardStillThere()) ShowWarning(this, ToQString(kBoardSentNoSamplesText));
}

void COscDispView::SelectProbe(int channel, int factor) {
  Channel& parts = channels_[channel - 1];
  const QSignalBlocker quiet(parts.probe);
  parts.probe->setCurrentIndex(std::max(0, parts.probe->findData(factor)));
  plot_.SetProbeFactor(TraceName(ChannelTrace(channel)), factor);
  parts.knob->m_nScale = factor;
  parts.knob->update();
  hub().panel().SetProbe(channel, factor);
  if (channel == 1) {
    views().SetProbeCh1(factor);
  } else {
    views().SetProbeCh2(factor);
  }
  UpdateLevelRange();
}

void COscDispView::UpdateLevelRange() {
  const int channel = hub().panel().trigger().source_channel();
  trigger_->SetLevelRange(channels_[channel - 1].knob->m_nScale);
}

void COscDispView::OnRunPause() {
  ScopePanel& panel = hub().panel();
  if (!panel.HasBoard()) return;
  panel.TogglePause();
  ShowPauseText();
}

void COscDispView::ShowPauseText() { pause_->setText(hub().panel().IsPaused() ? tr("Run") : tr("Pause")); }

void COscDispView::ShowReadouts() {
  readouts_ = model_.GetReadouts();
  plot_.SetRunState(readouts_.run_state, readouts_.frame_counter);
  control_.FollowBoardLevel();
  // The board changes its mode and level by itself, at an automatic set-up.
  trigger_->Refresh();
  ShowPauseText();
}

void COscDispView::ApplyAxisChange(const AxisChange& change) {
  if (const auto* roll = std::get_if<RollModeChange>(&change)) {
    plot_.SetRollMode(roll->rolling);
    return;
  }
  korvane::ApplyAxisChange(plot_, change);
  // The knobs follow an automatic set-up.
  if (const auto* scale = std::get_if<ValueScaleFit>(&change)) {
    const int channel = scale->trace == TraceName(WaveTrace::kCh1) ? 1 : 2;
    channel_knob(channel).SelectValue(plot_.GetTraceScale(scale->trace));
  }
  if (std::holds_alternative<TimeAxisFit>(change)) time_knob_->SelectValue(plot_.time_axis().GetPerDivision());
}

void COscDispView::LoadViewSettings() {
  const Settings& settings = hub().settings();
  for (int channel = 1; channel <= 2; ++channel) {
    CKnobAxisControl& knob = channel_knob(channel);
    knob.setValue(settings.GetInt(Key("View_Slider_Ch", channel), kFirstVoltsPosition, knob.minimum(), knob.maximum()));
    const std::string trace(TraceName(ChannelTrace(channel)));
    const double bottom =
        settings.GetDouble(Key("View_Start_Ch", channel), plot_.GetTraceBottom(trace) / knob.m_nScale);
    plot_.SetTraceScaleAt(trace, bottom * knob.m_nScale, knob.Value());
  }
  time_knob_->setValue(
      settings.GetInt("View_Slider_Time", kFirstTimePosition, time_knob_->minimum(), time_knob_->maximum()));
  plot_.SetTimeScaleFor(time_knob_->Value());
}

void COscDispView::SaveViewSettings() {
  Settings& settings = hub().settings();
  for (int channel = 1; channel <= 2; ++channel) {
    const CKnobAxisControl& knob = channel_knob(channel);
    settings.SetInt(Key("View_Slider_Ch", channel), knob.value());
    const int probe = std::max(1, channels_[channel - 1].probe->currentData().toInt());
    settings.SetDouble(Key("View_Start_Ch", channel), plot_.GetTraceBottom(TraceName(ChannelTrace(channel))) / probe);
  }
  settings.SetInt("View_Slider_Time", time_knob_->value());
}

}  // namespace korvane::lumet

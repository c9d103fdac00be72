#include "Halvard/views/waveform_view.h"

#include "Halvard/app/commands.h"
#include "Halvard/app/manager_hub.h"
#include "panes/qt_text.h"
#include "scopeui/pass_fail_dialog.h"
#include "scopeui/plots/measure_format.h"
#include "shell/export/file_conver_mng.h"
#include "shell/file_dialogs.h"

namespace korvane::halvard {

CSbqBoxingView::CSbqBoxingView(const ViewContext& context)
    : CSbqBasicView(context, tr("Wave"), "view_wave"),
      model_(hub().calculation(), RefreshRequest(), {.on_test_stop = WaveformControl::PauseOnTestStop(hub())}),
      plot_(context.colors, {&readouts_.trigger, &views().GetDisplay().switches, &readouts_.frequency_counter},
            model_.pass_fail(), this),
      control_(hub(), model_.pass_fail(),
               {.show_level = [&views = views()](double volts) { views.SetViewsTimeValue(volts); },
                .show_trigger = [this](const TriggerParaInfo& trigger) { model_.ShowBoardTrigger(trigger); },
                .level_dragged = [&hub = hub()] { hub.notices().source_settings_changed.Notify(); },
                .probe_of = [&views = views()](WaveTrace channel) { return views.GetProbe(channel); }}),
      pass_fail_command_(
          model_.pass_fail(), plot_, this, [this] { return hub().wave_files().GetMainDirectory(); },
          [this] { control_.OnTestStarted(); }) {
  Attach(model_, plot_);
  UpdateRequests();
  LoadAxisRanges();
  HandleFileCommands();
  pass_fail_command_.HandleIn(*this);
  connect(&plot_, &ProfessionalDsoPlot::TriggerLevelChanged, this, [this](double volts) { control_.DragLevel(volts); });
  listing_ = views().AddWaveWindow(*this);
}

CSbqBoxingView::~CSbqBoxingView() { SaveAxisRanges(); }

void CSbqBoxingView::HandleFileCommands() {
  Handle(
      command::kOpen, [this] { Open(); }, [this] { return CommandState{.enabled = !hub().IsLive()}; });
  Handle(
      command::kSaveSelectArea, [this] { SaveSelectedArea(); },
      [this] { return CommandState{.enabled = plot_.HasSelection()}; });
  OfferTable({.write = [this](const std::filesystem::path& path) { ExportTable(std::nullopt, path); }});
}

void CSbqBoxingView::UpdateRequests() {
  ShowTrace(WaveTrace::kCh1, true);
  ShowTrace(WaveTrace::kCh2, true);
  ShowTrace(WaveTrace::kMath, views().IsMathOn());
  ShowTrace(WaveTrace::kRef, views().IsReferenceShown());
  plot_.ValidateCursorSources();
  plot_.SetTriggerLevel(views().GetTriggerLevel());
}

void CSbqBoxingView::ShowTrace(WaveTrace trace, bool shown) {
  const std::string name(TraceName(trace));
  if (!shown) {
    model_.SetSource(trace, std::nullopt);
    plot_.RemoveTrace(name);
    return;
  }
  TraceReadouts table;
  if (trace != WaveTrace::kRef) table = MeasureReadouts(views().GetDisplay().waves[trace], readouts_.measures[trace]);
  plot_.AddTrace(context().colors.GetTraceColor(name), PlotUnitType::kVolts, name, ToQString(name), table);
  plot_.SetProbeFactor(name, views().GetProbe(trace));
  model_.SetSource(trace, SourceOf(trace));
}

void CSbqBoxingView::LoadAxisRanges() {
  const WaveformAxes axes = control_.LoadAxes();
  plot_.FitAxisToRange(TraceName(WaveTrace::kCh1), axes.channels[0]);
  plot_.FitAxisToRange(TraceName(WaveTrace::kCh2), axes.channels[1]);
  plot_.SetTimeAxisRange(axes.time);
}

void CSbqBoxingView::SaveAxisRanges() const {
  control_.SaveAxes({plot_.GetAxisRange(TraceName(WaveTrace::kCh1)), plot_.GetAxisRange(TraceName(WaveTrace::kCh2))},
                    plot_.GetTimeAxisRange());
}

void CSbqBoxingView::ShowReadouts() {
  readouts_ = model_.GetReadouts();
  plot_.SetRunState(readouts_.run_state, readouts_.frame_counter);
  control_.FollowBoardLevel();
}

void CSbqBoxingView::ApplyAxisChange(const AxisChange& change) {
  if (const auto* roll = std::get_if<RollModeChange>(&change)) plot_.SetRollMode(roll->rolling);
  CSbqBasicView::ApplyAxisChange(change);
}

void CSbqBoxingView::ShiftReference(double ns) {
  store().ShiftRefTrack(ns);
  plot_.update();
}

void CSbqBoxingView::ExportReference() {
  const FileRequest request{.filters = {tr("Ref Files (*.ref)")}, .folder = hub().wave_files().GetMainDirectory()};
  if (const auto path = AskSavePath(this, request)) {
    hub().converter().ExportRef(store(), *path);
  }
}

void CSbqBoxingView::Open() {
  const FileRequest request{.filters = {tr("Osc Files (*.osc)"), tr("Excel Files (*.csv)")},
                            .folder = hub().wave_files().GetMainDirectory()};
  if (const auto path = AskOpenPath(this, request)) {
    hub().OpenWaveFileForAnalysis(*path, this);
  }
}

void CSbqBoxingView::SaveSelectedArea() {
  const AxisRange area = plot_.GetSelectionRange();
  const auto path = AskSavePath(this, {.filters = {tr("Excel files (*.csv)")},
                                       .title = tr("Save Area"),
                                       .folder = hub().wave_files().GetMainDirectory()});
  if (path) ExportTable(TrackRange{area.low, area.high}, *path);
}

void CSbqBoxingView::ExportTable(const ExportWindow& window, const std::filesystem::path& path) {
  if (hub().converter().ExportCsvRange(window, path, store())) hub().notices().files_written.Notify();
}

}  // namespace korvane::halvard

#include "Halvard/views/waveform_view.h"

#include "Halvard/app/commands.h"
#include "Halvard/app/manager_hub.h"
#include "panes/qt_text.h"
#include "scopeui/pass_fail_dialog.h"
#include "scopeui/plots/measure_format.h"
#include "shell/export/file_conver_mng.h"
#include "shell/file_dialogs.h"

namespace korvane::halvard {
namespace {

/// An axis range in the settings.
struct StoredRange {
  AxisRange Load(const Settings& settings) const {
    const AxisRange stored{settings.GetDouble(low_name, fallback.low), settings.GetDouble(high_name, fallback.high)};
    return stored.span() > 0 ? stored : fallback;
  }
  void Save(Settings& settings, AxisRange range) const {
    settings.SetDouble(low_name, range.low);
    settings.SetDouble(high_name, range.high);
  }

  std::string_view low_name;
  std::string_view high_name;
  AxisRange fallback;
};

constexpr StoredRange kTimeRange{"BoXing_View_Time_Min", "BoXing_View_Time_Max", {-1e6, 1e6}};
/// As with a 1:1 probe: a board's probe factor arrives only after the window has opened, and scales the axis then.
constexpr std::pair<WaveTrace, StoredRange> kChannelRanges[] = {
    {WaveTrace::kCh1, {"CH1_View_Left_Min", "CH1_View_Left_Max", {-250, 250}}},
    {WaveTrace::kCh2, {"CH2_View_Right_Min", "CH2_View_Right_Max", {-250, 250}}},
};

}  // namespace

CSbqBoxingView::CSbqBoxingView(const ViewContext& context)
    : CSbqBasicView(context, tr("Wave"), "view_wave"),
      model_(hub().calculation(), RefreshRequest(), {.on_test_stop = [&hub = hub()] { hub.SetPaused(true); }}),
      plot_(context.colors, {&readouts_.trigger, &views().GetDisplay().switches, &readouts_.frequency_counter},
            model_.pass_fail(), this) {
  Attach(model_, plot_);
  UpdateRequests();
  LoadAxisRanges();
  HandleFileCommands();
  Handle(
      command::kPassFail, [this] { ShowPassFailDialog(); },
      [this] { return CommandState{.checked = pass_fail_dialog_ && pass_fail_dialog_->isVisible()}; });
  connect(&plot_, &ProfessionalDsoPlot::TriggerLevelChanged, this, &CSbqBoxingView::OnTriggerLevelDragged);
  source_hold_ =
      hub().HoldSourceWhile([&test = pass_fail()] { return test.IsTesting() && test.GetSettings().stop_when_output; });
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
  const Settings& settings = hub().settings();
  for (const auto& [channel, stored] : kChannelRanges) {
    const AxisRange range = stored.Load(settings);
    const int probe = views().GetProbe(channel);
    plot_.FitAxisToRange(TraceName(channel), {range.low * probe, range.high * probe});
  }
  plot_.SetTimeAxisRange(kTimeRange.Load(settings));
}

void CSbqBoxingView::SaveAxisRanges() const {
  Settings& settings = hub().settings();
  for (const auto& [channel, stored] : kChannelRanges) {
    const AxisRange range = plot_.GetAxisRange(TraceName(channel)).value_or(stored.fallback);
    const int probe = views().GetProbe(channel);
    stored.Save(settings, {range.low / probe, range.high / probe});
  }
  kTimeRange.Save(settings, plot_.GetTimeAxisRange());
}

void CSbqBoxingView::ShowReadouts() {
  readouts_ = model_.GetReadouts();
  plot_.SetRunState(readouts_.run_state, readouts_.frame_counter);
  // A board's level also changes without the user: it is restored from the settings, and chosen by "Auto".
  if (const ScopePanel& panel = hub().panel(); panel.HasBoard()) views().SetViewsTimeValue(panel.trigger().level_volts);
}

void CSbqBoxingView::ApplyAxisChange(const AxisChange& change) {
  if (const auto* roll = std::get_if<RollModeChange>(&change)) plot_.SetRollMode(roll->rolling);
  CSbqBasicView::ApplyAxisChange(change);
}

void CSbqBoxingView::OnTriggerLevelDragged(double volts) {
  views().SetViewsTimeValue(hub().panel().SetTriggerLevel(volts));
  hub().notices().source_settings_changed.Notify();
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

void CSbqBoxingView::ShowPassFailDialog() {
  if (!pass_fail_dialog_) {
    pass_fail_dialog_ = std::make_unique<CPassFailDlg>(
        pass_fail(), plot_, [this] { return hub().wave_files().GetMainDirectory(); }, this);
    connect(pass_fail_dialog_.get(), &CPassFailDlg::Started, this, [this] { hub().SetPaused(false); });
  }
  pass_fail_dialog_->ShowOverPlot();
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

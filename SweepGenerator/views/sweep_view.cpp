#include "SweepGenerator/views/sweep_view.h"

#include <QVBoxLayout>
#include <cmath>

#include "SweepGenerator/app/manager_hub.h"
#include "panes/message_box.h"
#include "panes/ui_thread.h"
#include "platform/assertion.h"
#include "platform/settings.h"
#include "plot/drawing/picture_file.h"
#include "shell/export/file_conver_mng.h"
#include "shell/file_dialogs.h"
#include "shell/plot_commands.h"

namespace korvane::sweep {
namespace {

constexpr std::string_view kGain = "Gain";
constexpr std::string_view kPhase = "Phase";
constexpr std::string_view kLogXName = "Sweep_x_log";
constexpr std::string_view kLogYName = "Sweep_y_log";
constexpr std::string_view kPhaseShownName = "Sweep_disp_phase";

constexpr AxisRange kGainRange{-80, 10};
constexpr AxisRange kPhaseRange{-250, 50};
constexpr AxisRange kFirstFrequencies{1, 1e6};
constexpr int kDivisions = 10;

const WaveTrackInfo kPointInfo(SampleFormat::kDouble, 1, 1);

PlotUnitType GainUnit(bool decibels) { return decibels ? PlotUnitType::kDecibel : PlotUnitType::kNumber; }

std::vector<XyPoint> Pairs(const std::vector<SweepPointValue>& points, bool gain) {
  std::vector<XyPoint> pairs;
  pairs.reserve(points.size());
  for (const SweepPointValue& point : points) {
    // A ratio of 0 has no place in decibels, nor anywhere on the plot.
    if (gain && !(point.value > 0 && std::isfinite(point.value))) continue;
    pairs.push_back({point.frequency, point.value});
  }
  return pairs;
}

bool HasExtension(const std::filesystem::path& path, std::string_view extension) {
  QString suffix = QString::fromStdString(path.extension().string()).toLower();
  return suffix == QString(".") + QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
}

}  // namespace

CSweepGeneratorView::CSweepGeneratorView(SweepGeneratorMngCenter& hub, Settings& settings, PlotClrMng& colors,
                                         FileConverMng& converter, QWidget* parent)
    : QWidget(parent),
      hub_(hub),
      settings_(settings),
      converter_(converter),
      plot_(colors, this),
      log_x_(settings.GetBool(kLogXName, false)),
      log_y_(settings.GetBool(kLogYName, false)),
      phase_shown_(settings.GetBool(kPhaseShownName, true)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(&plot_);
  KORVANE_CHECK(plot_.LoadCursorIcons({":/Sweep/pointers/open_hand.svg", ":/Sweep/pointers/closed_hand.svg"}));
  plot_.SetWaveMng(&store_);

  const std::string gain(kGain);
  plot_.AddTrace(colors.GetTraceColor("CH1"), GainUnit(log_y_), gain, QString::fromStdString(gain));
  plot_.SetAxisRange(kGain, kGainRange.low, kGainRange.span() / kDivisions);
  if (phase_shown_) AddPhaseTrace();
  plot_.SetTimeAxisRange(kFirstFrequencies);
  plot_.SetLogFrequencyAxis(log_x_);
  plot_.ValidateCursorSources();
  plot_.LayoutPlot();

  HandlePlotCommands(*this, plot_, {.settings = settings, .is_live = [&hub] { return hub.IsRunning(); }});
  Handle(
      command::kSave, [this] { Save(); }, [&hub] { return CommandState{.enabled = !hub.IsRunning()}; });

  results_ = hub_.OnResult([this](const SweepBatch& batch) { PostToUi(this, [this, batch] { Show(batch); }); });
}

CSweepGeneratorView::~CSweepGeneratorView() {
  results_.Reset();
  plot_.SetWaveMng(nullptr);
  settings_.SetBool(kLogXName, log_x_);
  settings_.SetBool(kLogYName, log_y_);
  settings_.SetBool(kPhaseShownName, phase_shown_);
}

void CSweepGeneratorView::AddPhaseTrace() {
  const std::string phase(kPhase);
  plot_.AddTrace(plot_.GetTraceColor("CH2"), PlotUnitType::kDegrees, phase, QString::fromStdString(phase));
  plot_.SetAxisRange(kPhase, kPhaseRange.low, kPhaseRange.span() / kDivisions);
}

void CSweepGeneratorView::SetLogFrequency(bool on) {
  log_x_ = on;
  plot_.SetLogFrequencyAxis(on);
  plot_.update();
}

void CSweepGeneratorView::SetGainInDecibels(bool on) {
  log_y_ = on;
  plot_.SetTraceUnit(kGain, GainUnit(on));
  plot_.LayoutPlot();
  plot_.update();
}

void CSweepGeneratorView::ShowPhase(bool on) {
  phase_shown_ = on;
  if (on) {
    AddPhaseTrace();
  } else {
    plot_.RemoveTrace(kPhase);
  }
  plot_.ValidateCursorSources();
  plot_.LayoutPlot();
  plot_.update();
}

void CSweepGeneratorView::Show(const SweepBatch& batch) {
  if (batch.IsOverRange()) return ReportOverRange(batch);
  if (batch.gain.empty()) return;
  const bool first = batch.first == 0;
  if (first) {
    // The plot keeps its axis to the range of the data, so the old tracks go before it is set, and the new ones,
    // which are empty, come after it.
    for (const std::string_view name : {kGain, kPhase}) store_.RemoveTrack(name);
    plot_.SetTimeAxisRange({static_cast<double>(batch.start_hz), static_cast<double>(batch.stop_hz)});
    for (const std::string_view name : {kGain, kPhase}) store_.AddPointTrack(std::string(name), 0, kPointInfo);
  }
  store_.AppendPairs(kGain, Pairs(batch.gain, true));
  store_.AppendPairs(kPhase, Pairs(batch.phase, false));
  const SweepPointValue& last = batch.gain.back();
  plot_.SetPointTag(static_cast<std::uint32_t>(last.frequency), last.value);
  plot_.ShowNewData();
}

void CSweepGeneratorView::ReportOverRange(const SweepBatch& batch) {
  store_.RemoveTrack(kGain);
  plot_.update();
  QString text = tr("The collected voltage of ch2 over range. Please turn down the DDS signal amplitude.");
  if (batch.over_range1 && batch.over_range2) {
    text = tr("The collected voltage of ch1 and ch2 over range. Please turn down the DDS signal amplitude.");
  } else if (batch.over_range1) {
    text = tr("The collected voltage of ch1 over range. Please turn down the DDS signal amplitude.");
  }
  ShowWarning(this, text);
}

void CSweepGeneratorView::Save() {
  FileRequest request{.filters = ListImageEncoderTypes()};
  const bool has_tracks = !store_.IsEmpty();
  if (has_tracks) request.filters.prepend(tr("Excel Files (*.csv)"));
  const auto path = AskSavePath(this, request);
  if (!path) return;
  if (has_tracks && HasExtension(*path, "csv")) {
    converter_.ExportPairsCsv(*path, store_);
  } else {
    ReportFailure(this, plot_.SavePicture(*path));
  }
}

}  // namespace korvane::sweep

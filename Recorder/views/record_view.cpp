#include "Recorder/views/record_view.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <limits>

#include "Recorder/record/record_centre.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "platform/assertion.h"
#include "plot/tabbed_plot_mng.h"
#include "shell/export/file_conver_mng.h"
#include "wavefile/convert/streamed_tracks.h"
#include "wavefile/manager/file_tree.h"

namespace korvane::recorder {
namespace {

constexpr double kFirstWindowNs = 1e10;

LineVector DefaultLines() { return {{"CH1", "CH1", 1}, {"CH2", "CH2", 1}}; }

std::vector<std::filesystem::path> DroppedPaths(const QMimeData& data) {
  std::vector<std::filesystem::path> paths;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) paths.emplace_back(url.toLocalFile().toStdString());
  }
  return paths;
}

}  // namespace

CJlyMultView::CJlyMultView(JlyMngCenter& centre, PlotClrMng& colors, FileConverMng& converter, Settings& settings,
                           ViewHooks hooks, QWidget* parent)
    : QWidget(parent),
      centre_(centre),
      colors_(colors),
      converter_(converter),
      settings_(settings),
      hooks_(std::move(hooks)) {
  plots_ = new TabbedPlotMng(
      {.placeholder = PlaceholderName(), .reuse_placeholder = true},
      {.create = [this](const QString& name) { return MakePlot(name); },
       .rename =
           [this](QWidget& widget, const QString& name) {
             auto& plot = static_cast<ProfessionalRecordMultPlot&>(widget);
             plot.SetName(name);
             // Back to the placeholder, the plot is as new.
             if (name == PlaceholderName()) {
               plot.SetLines(DefaultLines());
               plot.ShowFirstWindow();
             }
           },
       .release = [this](QWidget& /*plot*/,
                         const QString& name) { centre_.tracks().RemoveTracksOfGroup(name.toStdString()); },
       .describe = [](const QString& name) { return ToQString(FormatFileInfoText(ToPath(name))); }},
      this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(plots_);
  setAcceptDrops(true);
  connect(plots_, &TabbedPlotMng::ActivePlotChanged, this, [this] { emit ActivePlotChanged(); });
  HandleCommands();
}

CJlyMultView::~CJlyMultView() = default;

QString CJlyMultView::PlaceholderName() { return tr("Data Recorder"); }

ProfessionalRecordMultPlot* CJlyMultView::MakePlot(const QString& name) {
  auto* plot = new ProfessionalRecordMultPlot(colors_, name);
  KORVANE_CHECK(plot->LoadCursorIcons({":/Recorder/pointers/open_hand.svg", ":/Recorder/pointers/closed_hand.svg"}));
  plot->SetWaveMng(&centre_.tracks());
  plot->SetLines(DefaultLines());
  plot->installEventFilter(this);
  LinkPlot(*plot);
  return plot;
}

ProfessionalRecordMultPlot* CJlyMultView::ActivePlot() const {
  return qobject_cast<ProfessionalRecordMultPlot*>(plots_->ActivePlot());
}

ProfessionalRecordMultPlot* CJlyMultView::FindPlot(const std::string& name) const {
  return qobject_cast<ProfessionalRecordMultPlot*>(plots_->FindPlot(ToQString(name)));
}

std::vector<ProfessionalRecordMultPlot*> CJlyMultView::AllPlots() const {
  std::vector<ProfessionalRecordMultPlot*> plots;
  for (QWidget* widget : plots_->Plots()) {
    if (auto* plot = qobject_cast<ProfessionalRecordMultPlot*>(widget)) plots.push_back(plot);
  }
  return plots;
}

LineVector CJlyMultView::LinesFor(const std::string& path, const std::vector<int>& channels) const {
  LineVector lines;
  for (const int id : channels) {
    const std::string channel = ChannelIdToName(id);
    lines.push_back({path + channel, ToQString(channel), probe_factors_.at(channel == "CH1" ? 1 : 2)});
  }
  return lines;
}

void CJlyMultView::OnRecordStarted(const std::string& path, const std::vector<int>& channels) {
  auto* plot = static_cast<ProfessionalRecordMultPlot*>(plots_->AddPlot(ToQString(path)));
  plot->SetLines(LinesFor(path, channels));
  plot->SetTimeAxisRange({0, kFirstWindowNs});
  plots_->SetClosingBlocked(true);
  recording_ = path;
  last_end_ns_[path] = 0;
}

void CJlyMultView::OnRecordGrew(const std::string& path) {
  ProfessionalRecordMultPlot* plot = FindPlot(path);
  if (!plot) return;
  const std::optional<TrackRange> data = centre_.tracks().GetGroupXRange(path);
  if (!data) return;
  double& before = last_end_ns_[path];
  const double high = plot->GetTimeAxisRange().high;
  // A window whose right edge lay within the new samples follows them; one moved back stays.
  if (before <= high && high <= data->end) plot->ShiftTimeAxis(data->end - high);
  before = data->end;
  plot->ShowNewData();
}

void CJlyMultView::OnRecordEnded(const std::string& path) {
  if (path == recording_) {
    plots_->SetClosingBlocked(false);
    recording_.clear();
  }
  last_end_ns_.erase(path);
  if (ProfessionalRecordMultPlot* plot = FindPlot(path)) plot->ShowNewData();
  if (hooks_.file_written) hooks_.file_written(ToPath(ToQString(path)));
}

bool CJlyMultView::IsShown(const std::filesystem::path& path) const {
  return centre_.tracks().HasGroup(path.string()) || FindPlot(path.string()) != nullptr ||
         (!recording_.empty() && recording_ == path.string());
}

bool CJlyMultView::LoadAnalyzeFile(const std::filesystem::path& path) {
  if (IsShown(path)) {
    ShowMessage(this, tr("File had loaded!"));
    return false;
  }
  ProfessionalRecordMultPlot* plot = nullptr;
  const auto deliver = [&](WaveUpdateMsg& chunk) {
    chunk.name = path.string();
    if (!plot && !chunk.channels.empty() && HasSamples(chunk.channels.front().status)) {
      std::vector<int> channels;
      for (const WaveChannelInfo& channel : chunk.channels) channels.push_back(channel.id);
      plot = static_cast<ProfessionalRecordMultPlot*>(plots_->AddPlot(ToQString(path.string())));
      plot->SetLines(LinesFor(path.string(), channels));
    }
    AppendChunkToTracks(centre_.tracks(), chunk, kBinaryBlock);
    return true;
  };
  const bool loaded = converter_.RunWithProgress([&](ProgressTarget* progress) -> Status {
    const Result<StreamedFile> streamed = AdvNFileLoad::LoadFile(path, deliver, progress);
    return streamed ? Status::Ok() : streamed.GetStatus();
  });
  if (!plot) {
    // A header without samples, such as the stretch of an empty selection, would open nothing without a word.
    if (loaded) ShowWarning(this, PathText(path) + "\n" + tr("The file holds no samples."));
    return false;
  }
  if (const std::optional<TrackRange> data = centre_.tracks().GetGroupXRange(path.string())) {
    plot->SetTimeAxisRange({data->start, data->end});
  }
  plot->ShowNewData();
  return loaded;
}

void CJlyMultView::SetProbeFactor(const QString& alias, int factor) {
  probe_factors_[alias == "CH1" ? 1 : 2] = factor;
  for (ProfessionalRecordMultPlot* plot : AllPlots()) {
    const std::string trace = plot->GetTraceNameByAlias(alias);
    if (!trace.empty()) plot->SetProbeFactor(trace, factor);
  }
}

QColor CJlyMultView::GetAliasColor(const QString& alias) const {
  const ProfessionalRecordMultPlot* plot = ActivePlot();
  const std::string trace = plot ? plot->GetTraceNameByAlias(alias) : std::string();
  return trace.empty() ? colors_.GetTraceColor(alias.toStdString()) : plot->GetTraceColor(trace);
}

void CJlyMultView::SetAliasColor(const QString& alias, const QColor& color) {
  ProfessionalRecordMultPlot* plot = ActivePlot();
  if (!plot) return;
  const std::string trace = plot->GetTraceNameByAlias(alias);
  if (!trace.empty()) plot->SetTraceColor(trace, color);
}

void CJlyMultView::LinkPlot(ProfessionalRecordMultPlot& plot) {
  ProfessionalRecordMultPlot* self = &plot;
  plot.SetLinks({.scrolled =
                     [this, self](int pixels) {
                       if (!synchronized_timeline_) return;
                       for (ProfessionalRecordMultPlot* other : AllPlots()) {
                         if (other != self) other->ScrollQuietly(pixels);
                       }
                     },
                 .zoomed =
                     [this, self](int column, bool in) {
                       if (!synchronized_timeline_) return;
                       for (ProfessionalRecordMultPlot* other : AllPlots()) {
                         if (other != self) other->ZoomQuietly(column, in);
                       }
                     },
                 .contrast = [this, self](PlotCanvas& canvas) { DrawContrast(*self, canvas); }});
}

void CJlyMultView::DrawContrast(ProfessionalRecordMultPlot& active, PlotCanvas& canvas) {
  if (!wave_contrast_ || &active != ActivePlot()) return;
  for (ProfessionalRecordMultPlot* other : AllPlots()) {
    if (other == &active) continue;
    // A tab that has not been shown since the window changed size has not laid its axes out for it.
    if (other->size() != active.size() || other->testAttribute(Qt::WA_PendingResizeEvent)) {
      const QSize old = other->size();
      other->resize(active.size());
      QResizeEvent resized(active.size(), old);
      QCoreApplication::sendEvent(other, &resized);
      other->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    other->DrawTracesInto(canvas, active.area().rect);
  }
}

void CJlyMultView::RepaintAll() {
  for (ProfessionalRecordMultPlot* plot : AllPlots()) plot->ShowNewData();
}

void CJlyMultView::SetWaveContrast(bool on) {
  wave_contrast_ = on;
  if (!on) auto_layers_ = false;
  RepaintAll();
}

void CJlyMultView::SetAutoLayers(bool on) {
  auto_layers_ = on;
  RepaintAll();
}

void CJlyMultView::SetSynchronizedTimeline(bool on) {
  synchronized_timeline_ = on;
  RepaintAll();
}

bool CJlyMultView::eventFilter(QObject* watched, QEvent* event) {
  if (auto_layers_ && event->type() == QEvent::MouseButtonPress) {
    if (auto* plot = qobject_cast<ProfessionalRecordMultPlot*>(watched)) {
      BringNearestForward(static_cast<QMouseEvent*>(event)->position().toPoint());
      if (plot != ActivePlot()) return true;  // the click was meant for the plot brought forward
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CJlyMultView::BringNearestForward(QPoint point) {
  ProfessionalRecordMultPlot* nearest = nullptr;
  int best = std::numeric_limits<int>::max();
  for (ProfessionalRecordMultPlot* plot : AllPlots()) {
    const std::optional<int> distance = plot->GetTraceHitDistance(point);
    if (distance && *distance < best) {
      best = *distance;
      nearest = plot;
    }
  }
  if (nearest && nearest != ActivePlot()) plots_->Activate(nearest);
}

void CJlyMultView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CJlyMultView::dropEvent(QDropEvent* event) {
  const std::vector<std::filesystem::path> paths = DroppedPaths(*event->mimeData());
  if (paths.empty()) return;
  event->acceptProposedAction();
  if (hooks_.files_dropped) hooks_.files_dropped(paths);
}

}  // namespace korvane::recorder

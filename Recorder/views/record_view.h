#pragma once

#include <QWidget>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Recorder/views/record_plot.h"
#include "shell/commands.h"

namespace korvane {
class FileConverMng;
class PlotClrMng;
class Settings;
class TabbedPlotMng;
}  // namespace korvane

namespace korvane::recorder {

class JlyMngCenter;

/// Hooks of the view into the rest of the window.
struct ViewHooks {
  /// "Color Setting": the options at the page of the plot colours.
  std::function<void()> show_colors;
  /// A file has been written that the file pane is to list.
  std::function<void(const std::filesystem::path& path)> file_written;
  /// Files dropped on the view, for the file pane to list and open.
  std::function<void(const std::vector<std::filesystem::path>& paths)> files_dropped;
};

/// The one view: a plot tab for each recording and loaded file, drawn from the centre's tracks, and the plot and file
/// commands. The first recording or file takes the tab of the placeholder "Data Recorder". For the UI thread.
class CJlyMultView : public QWidget, public CommandTarget {
  Q_OBJECT

 public:
  CJlyMultView(JlyMngCenter& centre, PlotClrMng& colors, FileConverMng& converter, Settings& settings, ViewHooks hooks,
               QWidget* parent = nullptr);
  ~CJlyMultView() override;

  TabbedPlotMng& plots() const { return *plots_; }
  /// The plot of the active tab.
  ProfessionalRecordMultPlot* ActivePlot() const;
  ProfessionalRecordMultPlot* FindPlot(const std::string& name) const;

  /// A recording's first frame has come: its tab, showing its first ten seconds. Tabs do not close meanwhile.
  void OnRecordStarted(const std::string& path, const std::vector<int>& channels);
  /// Follows the newest samples, unless the user has moved back from them.
  void OnRecordGrew(const std::string& path);
  void OnRecordEnded(const std::string& path);
  /// From a recording's first frame until its end has been heard of.
  bool IsRecording() const { return !recording_.empty(); }

  /// Streams a file into a new tab, unless a tab shows it already. False when it was not loaded.
  bool LoadAnalyzeFile(const std::filesystem::path& path);
  /// Whether a tab shows the file, or it is being recorded.
  bool IsShown(const std::filesystem::path& path) const;

  void SetProbeFactor(const QString& alias, int factor);
  /// Of the active tab's trace; the colour table's when it has none.
  QColor GetAliasColor(const QString& alias) const;
  void SetAliasColor(const QString& alias, const QColor& color);

  void SetWaveContrast(bool on);
  void SetAutoLayers(bool on);
  void SetSynchronizedTimeline(bool on);

 signals:
  void ActivePlotChanged();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// The name of the tab that holds the place of the first recording or file.
  static QString PlaceholderName();
  ProfessionalRecordMultPlot* MakePlot(const QString& name);
  std::vector<ProfessionalRecordMultPlot*> AllPlots() const;
  LineVector LinesFor(const std::string& path, const std::vector<int>& channels) const;
  void LinkPlot(ProfessionalRecordMultPlot& plot);
  void DrawContrast(ProfessionalRecordMultPlot& active, PlotCanvas& canvas);
  void BringNearestForward(QPoint point);
  void RepaintAll();
  // The commands, in record_view_commands.cpp.
  void HandleCommands();
  void SaveSelectArea();
  void OpenFile();
  void SavePicture();

  JlyMngCenter& centre_;
  PlotClrMng& colors_;
  FileConverMng& converter_;
  Settings& settings_;
  ViewHooks hooks_;
  TabbedPlotMng* plots_;
  std::map<int, int> probe_factors_{{1, 1}, {2, 1}};
  std::map<std::string, double> last_end_ns_;  ///< Of each live recording, at its last repaint.
  std::string recording_;
  bool wave_contrast_ = false;
  bool auto_layers_ = false;
  bool synchronized_timeline_ = false;
};

}  // namespace korvane::recorder

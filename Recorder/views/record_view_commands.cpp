#include "Recorder/views/record_view.h"

#include "Recorder/app/commands.h"
#include "Recorder/record/record_centre.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "plot/drawing/picture_file.h"
#include "shell/cursor_dialog.h"
#include "shell/export/file_conver_mng.h"
#include "shell/file_dialogs.h"

namespace korvane::recorder {
using namespace command;

void CJlyMultView::HandleCommands() {
  const auto with_plot = [this](auto use) {
    return [this, use] {
      if (ProfessionalRecordMultPlot* plot = ActivePlot()) use(*plot);
    };
  };
  const auto plot_state = [this](auto state) {
    return [this, state] {
      const ProfessionalRecordMultPlot* plot = ActivePlot();
      return plot ? state(*plot) : CommandState{.enabled = false};
    };
  };
  Handle(
      kOpen, [this] { OpenFile(); }, [this] { return CommandState{.enabled = !centre_.IsStreaming()}; });
  Handle(kSave, [this] { SavePicture(); });
  Handle(
      kSaveSelectArea, [this] { SaveSelectArea(); },
      plot_state([](const ProfessionalRecordMultPlot& plot) { return CommandState{.enabled = plot.HasSelection()}; }));
  Handle(
      kAreaZoomIn, with_plot([](ProfessionalRecordMultPlot& plot) { plot.ZoomToSelection(); }),
      plot_state([](const ProfessionalRecordMultPlot& plot) { return CommandState{.enabled = plot.HasSelection()}; }));
  Handle(kAreaSelection,
         with_plot([](ProfessionalRecordMultPlot& plot) { plot.SetAreaSelection(!plot.IsAreaSelection()); }), [this] {
           const ProfessionalRecordMultPlot* plot = ActivePlot();
           const bool possible = plot && !centre_.IsStreaming();
           return CommandState{.enabled = possible, .checked = possible && plot->IsAreaSelection()};
         });
  for (const auto& [id, style] : {std::pair{kDots, kDrawSamplePoints}, std::pair{kVectors, kDrawVectors}}) {
    Handle(
        id,
        [this, style] {
          for (ProfessionalRecordMultPlot* plot : AllPlots()) plot->SetDrawStyle(style);
        },
        plot_state([style](const ProfessionalRecordMultPlot& plot) {
          return CommandState{.enabled = (plot.GetDrawStyleMask() & style) != 0,
                              .checked = (plot.GetDrawStyle() & style) != 0};
        }));
  }
  Handle(kCursor, with_plot([this](ProfessionalRecordMultPlot& plot) { CCursorTrackDlg(settings_, plot).exec(); }));
  Handle(kColorSetting, [this] {
    if (hooks_.show_colors) hooks_.show_colors();
  });
  Handle(
      kWaveContrast, [this] { SetWaveContrast(!wave_contrast_); },
      [this] { return CommandState{.checked = wave_contrast_}; });
  Handle(
      kAutoLayers, [this] { SetAutoLayers(!auto_layers_); }, [this] { return CommandState{.checked = auto_layers_}; });
  Handle(
      kSynchronizedTimeline, [this] { SetSynchronizedTimeline(!synchronized_timeline_); },
      [this] { return CommandState{.enabled = wave_contrast_, .checked = synchronized_timeline_}; });
}

void CJlyMultView::OpenFile() {
  const auto path = AskOpenPath(this, {.filters = {tr("Osc Files (*.osc)"), tr("Excel Files (*.csv)")},
                                       .folder = centre_.files().GetMainDirectory()});
  if (path) LoadAnalyzeFile(*path);
}

void CJlyMultView::SavePicture() {
  ProfessionalRecordMultPlot* plot = ActivePlot();
  if (!plot) return;
  QStringList filters = ListImageEncoderTypes();
  const auto path = AskSavePath(this, {.filters = filters});
  if (!path) return;
  if (const Status saved = plot->SavePicture(*path); !saved) ShowWarning(this, ToQString(saved.Message()));
}

void CJlyMultView::SaveSelectArea() {
  ProfessionalRecordMultPlot* plot = ActivePlot();
  if (!plot || !plot->HasSelection()) return;
  const std::filesystem::path source = ToPath(plot->name());
  if (plot->name() == PlaceholderName() || !std::filesystem::exists(source)) {
    return ShowWarning(this, tr("The selected area belongs to no file."));
  }
  const AxisRange selection = plot->GetSelectionRange();
  const auto target = AskSavePath(this, {.filters = {tr("Osc files (*.osc)"), tr("Excel files (*.csv)")},
                                         .title = tr("Save Area"),
                                         .folder = centre_.files().GetMainDirectory()});
  if (!target) return;
  // Written over, a shown file would cut its tab off from its samples.
  std::error_code error;
  if (IsShown(*target) || std::filesystem::equivalent(*target, source, error)) {
    return ShowWarning(this, PathText(*target) + "\n" + tr("File had loaded,can`t overwrite!"));
  }
  if (converter_.ConvertFile(
          {.source = source, .target = *target, .window = TrackRange{selection.low, selection.high}})) {
    if (hooks_.file_written) hooks_.file_written(*target);
  }
}

}  // namespace korvane::recorder

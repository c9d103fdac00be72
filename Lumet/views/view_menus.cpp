#include "Lumet/views/view_menus.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>

#include "Lumet/controls/knob.h"
#include "Lumet/views/lisaru_disp_view.h"
#include "Lumet/views/osc_commands.h"
#include "Lumet/views/spectrum_channel_group.h"
#include "Lumet/views/spectrum_disp_view.h"
#include "numeric/window/window.h"
#include "panes/qt_text.h"
#include "plot/value_format.h"
#include "scope/setting_texts.h"

namespace korvane::lumet {
namespace {

constexpr int kScales = static_cast<int>(std::size(kVoltsPerDivTable));
constexpr int kLengths = 18;
constexpr int kUnits = 4;
constexpr int kZooms = 10;

QString Tr(const char* text) { return QCoreApplication::translate("korvane::lumet::CMainFrame", text); }

/// As the user does it, so that the block's own handler runs.
void Choose(QComboBox& list, int index) {
  if (index < 0 || index >= list.count()) return;
  list.setCurrentIndex(index);
  emit list.activated(index);
}

std::string Prefix(FftTrace trace) { return std::string(trace == FftTrace::kFft1 ? "fft1_" : "fft2_"); }
CommandId FftCommand(FftTrace trace, std::string_view what, int index = -1) {
  return IndexedCommand(Prefix(trace) + std::string(what), index);
}

struct ListCommands {
  std::string_view what;
  int count;
  QComboBox& (SpectrumChannelGroup::*list)() const;
};
constexpr ListCommands kLists[] = {
    {"style_", 2, &SpectrumChannelGroup::style},          {"source_", 2, &SpectrumChannelGroup::source},
    {"length_", kLengths, &SpectrumChannelGroup::length}, {"window_", kWindowTypeCount, &SpectrumChannelGroup::window},
    {"unit_", kUnits, &SpectrumChannelGroup::unit},       {"scale_", kScales, &SpectrumChannelGroup::per_division},
    {"display_", 3, &SpectrumChannelGroup::display},
};

}  // namespace

std::vector<CommandInfo> LissajousCommandTable() {
  std::vector<CommandInfo> table;
  for (int i = 0; i < kScales; ++i) {
    const QString text = FormatScalePerDivision(kVoltsPerDivTable[i], QString::fromUtf8("格"), PlotUnitType::kVolts);
    table.push_back({IndexedCommand("lisaru_x_", i), text});
    table.push_back({IndexedCommand("lisaru_y_", i), text});
  }
  table.push_back({IndexedCommand("lisaru_display", -1), Tr("Display")});
  return table;
}

void HandleLissajousCommands(CLisaruDispView& view) {
  for (int i = 0; i < kScales; ++i) {
    view.Handle(
        IndexedCommand("lisaru_x_", i), [&view, i] { view.SelectXScale(i); },
        [&view, i] {
          return CommandState{.checked = view.lisaru_plot().time_axis().GetPerDivision() == kVoltsPerDivTable[i]};
        });
    view.Handle(
        IndexedCommand("lisaru_y_", i), [&view, i] { view.SelectYScale(i); },
        [&view, i] {
          return CommandState{.checked = view.lisaru_plot().GetTraceScale("Lisr") == kVoltsPerDivTable[i]};
        });
  }
  view.Handle(
      IndexedCommand("lisaru_display", -1), [&view] { view.SetDisplay(!view.IsDisplayOn()); },
      [&view] { return CommandState{.checked = view.IsDisplayOn()}; });
}

void FillLissajousMenu(QMenu* menu, const FillMenu& fill) {
  QMenu* x = menu->addMenu("X");
  QMenu* y = menu->addMenu("Y");
  for (int i = 0; i < kScales; ++i) {
    fill(x, {IndexedCommand("lisaru_x_", i)});
    fill(y, {IndexedCommand("lisaru_y_", i)});
  }
  fill(menu, {IndexedCommand("lisaru_display", -1)});
}

std::vector<CommandInfo> SpectrumCommandTable() {
  std::vector<CommandInfo> table;
  for (const FftTrace trace : kFftTraces) {
    table.push_back({FftCommand(trace, "turn_on"), Tr("Turn On")});
    for (const ListCommands& list : kLists) {
      for (int i = 0; i < list.count; ++i) table.push_back({FftCommand(trace, list.what, i), QString::number(i)});
    }
    table.push_back({FftCommand(trace, "reset"), Tr("Reset")});
  }
  table.push_back({IndexedCommand("spectrum_log_axis", -1), Tr("X-Axis Log Coord")});
  table.push_back({IndexedCommand("spectrum_auto", -1), Tr("Auto")});
  for (int i = 0; i < kZooms; ++i) {
    table.push_back({IndexedCommand("spectrum_zoom_", i), QString::number(kSampleCountTable[i])});
  }
  return table;
}

void HandleSpectrumCommands(CSpectrumDispView& view) {
  for (const FftTrace trace : kFftTraces) {
    SpectrumChannelGroup& group = view.channel(trace);
    view.Handle(
        FftCommand(trace, "turn_on"), [&group] { group.SetPower(!group.power().isChecked()); },
        [&group] { return CommandState{.checked = group.power().isChecked()}; });
    for (const ListCommands& list : kLists) {
      QComboBox& box = (group.*list.list)();
      for (int i = 0; i < list.count; ++i) {
        view.Handle(
            FftCommand(trace, list.what, i), [&box, i] { Choose(box, i); },
            [&box, i] { return CommandState{.enabled = i < box.count(), .checked = box.currentIndex() == i}; });
      }
    }
    view.Handle(FftCommand(trace, "reset"), [&group] { emit group.ResetRequested(); });
  }
  view.Handle(
      IndexedCommand("spectrum_log_axis", -1), [&view] { view.SetLogAxis(!view.log_button().isChecked()); },
      [&view] { return CommandState{.checked = view.log_button().isChecked()}; });
  view.Handle(
      IndexedCommand("spectrum_auto", -1), [&view] { view.auto_button().click(); },
      [&view] { return CommandState{.checked = view.auto_button().isChecked()}; });
  for (int i = 0; i < kZooms; ++i) {
    view.Handle(
        IndexedCommand("spectrum_zoom_", i), [&view, i] { view.SetZoomPosition(i); },
        [&view, i] { return CommandState{.checked = view.zoom_knob().value() == i}; });
  }
}

void FillSpectrumMenus(QMenu* fft1, QMenu* fft2, QMenu* horizontal, const FillMenu& fill) {
  const QString titles[] = {Tr("Style"),          Tr("Source"),     Tr("Length"), Tr("Window"),
                            Tr("Referent Value"), Tr("Value/Grid"), Tr("Display")};
  for (const FftTrace trace : kFftTraces) {
    QMenu* menu = trace == FftTrace::kFft1 ? fft1 : fft2;
    fill(menu, {FftCommand(trace, "turn_on"), command::kSeparator});
    for (std::size_t k = 0; k < std::size(kLists); ++k) {
      QMenu* sub = menu->addMenu(titles[k]);
      for (int i = 0; i < kLists[k].count; ++i) fill(sub, {FftCommand(trace, kLists[k].what, i)});
    }
    fill(menu, {command::kSeparator, FftCommand(trace, "reset")});
  }
  fill(horizontal, {IndexedCommand("spectrum_log_axis", -1), IndexedCommand("spectrum_auto", -1), command::kSeparator});
  QMenu* zoom = horizontal->addMenu(Tr("Coefficient"));
  for (int i = 0; i < kZooms; ++i) fill(zoom, {IndexedCommand("spectrum_zoom_", i)});
}

void UpdateSpectrumMenuTexts(const CSpectrumDispView& view, const std::function<QAction*(CommandId)>& action) {
  for (const FftTrace trace : kFftTraces) {
    const SpectrumChannelGroup& group = view.channel(trace);
    action(FftCommand(trace, "turn_on"))->setText(group.power().isChecked() ? Tr("Close") : Tr("Open"));
    for (const ListCommands& list : kLists) {
      const QComboBox& box = (group.*list.list)();
      for (int i = 0; i < list.count; ++i) action(FftCommand(trace, list.what, i))->setText(box.itemText(i));
    }
  }
}

}  // namespace korvane::lumet

#include "Lumet/views/osc_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <set>
#include <string>

#include "Lumet/app/commands.h"
#include "Lumet/app/manager_hub.h"
#include "Lumet/views/osc_disp_view.h"
#include "Lumet/views/trigger_group.h"
#include "panes/qt_text.h"
#include "plot/value_format.h"
#include "scope/panel/scope_panel.h"
#include "scope/setting_texts.h"
#include "scope/views/views_mng.h"

namespace korvane::lumet {
namespace {

constexpr int kVoltsItems = 10;
constexpr int kProbes[] = {1, 10, 100};

QString Tr(const char* text) { return QCoreApplication::translate("korvane::lumet::COscDispView", text); }

std::string Family(int channel, std::string_view what) {
  return "ch" + std::to_string(channel) + "_" + std::string(what);
}

CommandId ChannelCommand(int channel, std::string_view what) { return IndexedCommand(Family(channel, what), -1); }

std::string_view TraceOf(int channel) { return channel == 1 ? "CH1" : "CH2"; }

}  // namespace

CommandId IndexedCommand(std::string_view family, int index) {
  static std::set<std::string, std::less<>> names;
  std::string name(family);
  if (index >= 0) name += std::to_string(index);
  return *names.insert(std::move(name)).first;
}

std::vector<CommandInfo> OscilloscopeCommandTable() {
  std::vector<CommandInfo> table;
  for (int channel = 1; channel <= 2; ++channel) {
    table.push_back({ChannelCommand(channel, "turn_on"), Tr("Turn On")});
    table.push_back({ChannelCommand(channel, "ac"), Tr("AC")});
    table.push_back({ChannelCommand(channel, "dc"), Tr("DC")});
    table.push_back({ChannelCommand(channel, "invert"), Tr("Invert")});
    table.push_back({ChannelCommand(channel, "smooth"), Tr("Smooth")});
    for (std::size_t i = 0; i < std::size(kProbes); ++i) {
      table.push_back({IndexedCommand(Family(channel, "probe_"), static_cast<int>(i)), QString("X%1").arg(kProbes[i])});
    }
    for (int i = 0; i < kVoltsItems; ++i) {
      table.push_back({IndexedCommand(Family(channel, "volts_"), i),
                       FormatScalePerDivision(kVoltsPerDivTable[i], Tr("Grid"), PlotUnitType::kVolts)});
    }
    table.push_back({ChannelCommand(channel, "offset_reset"), Tr("Vertical Offset Reset")});
  }
  for (std::size_t i = 0; i < kTriggerModes.size(); ++i) {
    table.push_back({IndexedCommand("trigger_mode_", static_cast<int>(i)), ToQString(kTriggerModes[i].name)});
  }
  for (std::size_t i = 0; i < kTriggerSources.size(); ++i) {
    table.push_back({IndexedCommand("trigger_source_", static_cast<int>(i)), ToQString(kTriggerSources[i].name)});
  }
  for (std::size_t i = 0; i < kTriggerStyles.size(); ++i) {
    table.push_back({IndexedCommand("trigger_style_", static_cast<int>(i)), ToQString(kTriggerStyles[i].name)});
  }
  table.push_back({IndexedCommand("trigger_force", -1), Tr("Force")});
  for (std::size_t i = 0; i < std::size(kTimePerDivTable); ++i) {
    table.push_back({IndexedCommand("time_", static_cast<int>(i)),
                     FormatTimeText(kTimePerDivTable[i], 0).remove(' ') + Tr("/Grid")});
  }
  table.push_back({IndexedCommand("time_offset_reset", -1), Tr("Horizontal Offset Reset")});
  table.push_back({IndexedCommand("math_turn_on", -1), Tr("Turn On")});
  for (std::size_t i = 0; i < kMathOperations.size(); ++i) {
    table.push_back(
        {IndexedCommand("math_operation_", static_cast<int>(i)), ToQString(kMathOperations[i].name).remove(' ')});
  }
  for (int i = 0; i < 2; ++i) {
    table.push_back({IndexedCommand("math_a_", i), QString("CH%1").arg(i + 1)});
    table.push_back({IndexedCommand("math_b_", i), QString("CH%1").arg(i + 1)});
  }
  table.push_back({IndexedCommand("ref_turn_on", -1), Tr("Turn On")});
  for (std::size_t i = 0; i < std::size(kVoltsPerDivTable); ++i) {
    const QString text = FormatScalePerDivision(kVoltsPerDivTable[i], Tr("Grid"), PlotUnitType::kVolts);
    table.push_back({IndexedCommand("math_volts_", static_cast<int>(i)), text});
    table.push_back({IndexedCommand("ref_volts_", static_cast<int>(i)), text});
  }
  table.push_back({IndexedCommand("math_offset_reset", -1), Tr("Vertical Offset Reset")});
  table.push_back({IndexedCommand("ref_offset_reset", -1), Tr("Vertical Offset Reset")});
  table.push_back({IndexedCommand("ref_load", -1), Tr("Load Reference")});
  table.push_back({IndexedCommand("ref_save", -1), Tr("Save Reference")});
  return table;
}

void HandleExtraTraceCommands(COscDispView& view) {
  CSbqViewsMng& views = view.views_mng();
  SimpleDsoPlot& plot = view.dso_plot();
  view.Handle(
      IndexedCommand("math_turn_on", -1), [&views] { views.SetMathOn(!views.IsMathOn()); },
      [&views] { return CommandState{.checked = views.IsMathOn()}; });
  for (std::size_t i = 0; i < kMathOperations.size(); ++i) {
    const SbqSourceKind kind = kMathOperations[i].code;
    view.Handle(
        IndexedCommand("math_operation_", static_cast<int>(i)), [&views, kind] { views.SetMathOperation(kind); },
        [&views, kind] { return CommandState{.checked = views.GetMathKey().kind == kind}; });
  }
  for (int channel = 1; channel <= 2; ++channel) {
    view.Handle(
        IndexedCommand("math_a_", channel - 1), [&views, channel] { views.SetMathOperandA(channel); },
        [&views, channel] { return CommandState{.checked = views.GetMathKey().channel == channel}; });
    view.Handle(
        IndexedCommand("math_b_", channel - 1), [&views, channel] { views.SetMathOperandB(channel); },
        [&views, channel] { return CommandState{.checked = views.GetMathKey().operand == channel}; });
  }
  view.Handle(
      IndexedCommand("ref_turn_on", -1),
      [&views] { views.IsReferenceShown() ? views.HideReference() : views.ShowReference(); },
      [&views] {
        return CommandState{.enabled = !views.GetRefFileName().empty(), .checked = views.IsReferenceShown()};
      });
  for (std::size_t i = 0; i < std::size(kVoltsPerDivTable); ++i) {
    const double value = kVoltsPerDivTable[i];
    view.Handle(
        IndexedCommand("math_volts_", static_cast<int>(i)), [&view, value] { view.SetMathScale(value); },
        [&view, value] { return CommandState{.checked = view.math_per_division() == value}; });
    view.Handle(
        IndexedCommand("ref_volts_", static_cast<int>(i)), [&view, value] { view.SetReferenceScale(value); },
        [&view, value] { return CommandState{.checked = view.reference_per_division() == value}; });
  }
  view.Handle(IndexedCommand("math_offset_reset", -1), [&plot] { plot.SetTracePosition("Math", 0); });
  view.Handle(IndexedCommand("ref_offset_reset", -1), [&plot] { plot.SetTracePosition("Ref", 0); });
  view.Handle(IndexedCommand("ref_load", -1), [&view] { view.LoadReferenceFile(); });
  view.Handle(
      IndexedCommand("ref_save", -1), [&views] { views.ExportReference(); },
      [&views] { return CommandState{.enabled = views.AnyWaveViewHasTracks()}; });
}

void HandleOscilloscopeCommands(COscDispView& view) {
  ScopePanel& panel = view.hub_panel();
  SimpleDsoPlot& plot = view.dso_plot();
  const auto with_board = [&panel](std::optional<bool> checked = std::nullopt) {
    return CommandState{.enabled = panel.HasBoard(), .checked = checked};
  };
  for (int channel = 1; channel <= 2; ++channel) {
    const std::string trace(TraceOf(channel));
    view.Handle(
        ChannelCommand(channel, "turn_on"), [&view, channel] { view.ToggleChannel(channel); },
        [&panel, channel] {
          return CommandState{.enabled = panel.HasBoard() && channel <= panel.ChannelCount(),
                              .checked = panel.IsChannelOn(channel)};
        });
    for (const bool ac : {true, false}) {
      view.Handle(
          ChannelCommand(channel, ac ? "ac" : "dc"), [&panel, channel, ac] { panel.SetCoupling(channel, ac); },
          [&panel, channel, ac] {
            return CommandState{.enabled = panel.HasBoard() && panel.HasCoupling(),
                                .checked = panel.adjustment(channel).ac_coupled == ac};
          });
    }
    view.Handle(
        ChannelCommand(channel, "invert"),
        [&panel, channel] { panel.SetInvert(channel, !panel.adjustment(channel).invert); },
        [with_board, &panel, channel] { return with_board(panel.adjustment(channel).invert); });
    view.Handle(
        ChannelCommand(channel, "smooth"),
        [&panel, channel] { panel.SetSmoothing(channel, !panel.IsSmoothed(channel)); },
        [&panel, channel] { return CommandState{.checked = panel.IsSmoothed(channel)}; });
    for (std::size_t i = 0; i < std::size(kProbes); ++i) {
      const int factor = kProbes[i];
      view.Handle(
          IndexedCommand(Family(channel, "probe_"), static_cast<int>(i)),
          [&view, channel, factor] { view.SelectProbe(channel, factor); },
          [&view, with_board, channel, factor] { return with_board(view.channel_knob(channel).m_nScale == factor); });
    }
    for (int i = 0; i < kVoltsItems; ++i) {
      view.Handle(
          IndexedCommand(Family(channel, "volts_"), i),
          [&view, &plot, channel, trace, i] {
            CKnobAxisControl& knob = view.channel_knob(channel);
            plot.SetTraceScaleKeepLevel(trace, knob.m_nScale * kVoltsPerDivTable[i]);
            knob.SelectValue(plot.GetTraceScale(trace));
          },
          [&view, &plot, channel, trace, i] {
            return CommandState{.checked = view.channel_knob(channel).m_nScale * kVoltsPerDivTable[i] ==
                                           plot.GetTraceScale(trace)};
          });
    }
    view.Handle(ChannelCommand(channel, "offset_reset"), [&plot, trace] { plot.SetTracePosition(trace, 0); });
  }

  const auto refresh = [&view] { view.trigger().Refill(); };
  for (std::size_t i = 0; i < kTriggerModes.size(); ++i) {
    const TriggerMode mode = kTriggerModes[i].code;
    view.Handle(
        IndexedCommand("trigger_mode_", static_cast<int>(i)),
        [&view, &panel, refresh, mode] {
          panel.SetTriggerMode(mode);
          refresh();
          view.ShowPauseText();
        },
        [with_board, &panel, mode] { return with_board(panel.trigger().mode == mode); });
  }
  for (std::size_t i = 0; i < kTriggerSources.size(); ++i) {
    const TriggerSource source = kTriggerSources[i].code;
    view.Handle(
        IndexedCommand("trigger_source_", static_cast<int>(i)),
        [&view, &panel, refresh, source] {
          panel.SetTriggerSource(source);
          refresh();
          emit view.trigger().SourceChanged();
        },
        [&panel, source] {
          return CommandState{
              .enabled = panel.HasBoard() && (panel.GetTriggerSourceMask() & static_cast<std::uint32_t>(source)) != 0,
              .checked = panel.trigger().source == source};
        });
  }
  for (std::size_t i = 0; i < kTriggerStyles.size(); ++i) {
    const TriggerStyle style = kTriggerStyles[i].code;
    view.Handle(
        IndexedCommand("trigger_style_", static_cast<int>(i)),
        [&panel, refresh, style] {
          panel.SetTriggerStyle(style);
          refresh();
        },
        [&panel, style] {
          const auto bits = static_cast<std::uint32_t>(style);
          return CommandState{.enabled = panel.HasBoard() && (panel.GetTriggerStyleMask() & bits) == bits,
                              .checked = panel.trigger().style == style};
        });
  }
  view.Handle(
      IndexedCommand("trigger_force", -1), [&panel] { panel.ForceTrigger(); },
      [&panel] { return CommandState{.enabled = panel.HasBoard() && panel.HasForceTrigger()}; });

  for (std::size_t i = 0; i < std::size(kTimePerDivTable); ++i) {
    const double ns = kTimePerDivTable[i];
    view.Handle(
        IndexedCommand("time_", static_cast<int>(i)),
        [&view, &plot, ns] {
          plot.SetTimeScaleFor(ns);
          view.time_knob().SelectValue(plot.time_axis().GetPerDivision());
        },
        [&plot, ns] { return CommandState{.checked = plot.time_axis().GetPerDivision() == ns}; });
  }
  view.Handle(IndexedCommand("time_offset_reset", -1), [&plot] { plot.CentreTimeAt(0); });
  HandleExtraTraceCommands(view);
}

void FillOscilloscopeMenus(const OscilloscopeMenus& menus,
                           const std::function<void(QWidget*, std::initializer_list<CommandId>)>& fill) {
  for (int channel = 1; channel <= 2; ++channel) {
    QMenu* menu = menus.channel->addMenu(QString("CH%1").arg(channel));
    fill(menu, {ChannelCommand(channel, "turn_on"), command::kSeparator, ChannelCommand(channel, "ac"),
                ChannelCommand(channel, "dc"), command::kSeparator, ChannelCommand(channel, "invert"),
                ChannelCommand(channel, "smooth"), command::kSeparator});
    QMenu* probe = menu->addMenu(Tr("Probe"));
    for (int i = 0; i < static_cast<int>(std::size(kProbes)); ++i)
      fill(probe, {IndexedCommand(Family(channel, "probe_"), i)});
    QMenu* volts = menu->addMenu(Tr("Volt/Grid"));
    for (int i = 0; i < kVoltsItems; ++i) fill(volts, {IndexedCommand(Family(channel, "volts_"), i)});
    fill(menu, {ChannelCommand(channel, "offset_reset")});
  }
  QMenu* mode = menus.trigger->addMenu(Tr("Trigger Mode"));
  for (int i = 0; i < static_cast<int>(kTriggerModes.size()); ++i) fill(mode, {IndexedCommand("trigger_mode_", i)});
  QMenu* source = menus.trigger->addMenu(Tr("Trigger Source"));
  for (int i = 0; i < static_cast<int>(kTriggerSources.size()); ++i) {
    fill(source, {IndexedCommand("trigger_source_", i)});
  }
  QMenu* style = menus.trigger->addMenu(Tr("Trigger Style"));
  for (int i = 0; i < static_cast<int>(kTriggerStyles.size()); ++i) fill(style, {IndexedCommand("trigger_style_", i)});
  fill(menus.trigger, {command::kSeparator, IndexedCommand("trigger_force", -1)});
  for (int i = 0; i < static_cast<int>(std::size(kTimePerDivTable)); ++i)
    fill(menus.time, {IndexedCommand("time_", i)});
  fill(menus.time, {command::kSeparator, IndexedCommand("time_offset_reset", -1)});

  fill(menus.math, {command::kMath, command::kSeparator, IndexedCommand("math_turn_on", -1), command::kSeparator});
  QMenu* operation = menus.math->addMenu(Tr("Operation"));
  for (int i = 0; i < static_cast<int>(kMathOperations.size()); ++i) {
    fill(operation, {IndexedCommand("math_operation_", i)});
  }
  QMenu* a = menus.math->addMenu(Tr("Source A"));
  QMenu* b = menus.math->addMenu(Tr("Source B"));
  for (int i = 0; i < 2; ++i) {
    fill(a, {IndexedCommand("math_a_", i)});
    fill(b, {IndexedCommand("math_b_", i)});
  }
  QMenu* math_volts = menus.math->addMenu(Tr("Volt/Grid"));
  fill(menus.reference,
       {command::kReference, command::kSeparator, IndexedCommand("ref_turn_on", -1), command::kSeparator});
  QMenu* ref_volts = menus.reference->addMenu(Tr("Volt/Grid"));
  for (int i = 0; i < static_cast<int>(std::size(kVoltsPerDivTable)); ++i) {
    fill(math_volts, {IndexedCommand("math_volts_", i)});
    fill(ref_volts, {IndexedCommand("ref_volts_", i)});
  }
  fill(menus.math, {IndexedCommand("math_offset_reset", -1)});
  fill(menus.reference, {IndexedCommand("ref_offset_reset", -1), command::kSeparator, IndexedCommand("ref_load", -1),
                         IndexedCommand("ref_save", -1)});
}

void UpdateMenuTexts(const COscDispView& view, const std::function<QAction*(CommandId)>& action) {
  const ScopePanel& panel = view.hub_panel();
  for (int channel = 1; channel <= 2; ++channel) {
    action(ChannelCommand(channel, "turn_on"))->setText(panel.IsChannelOn(channel) ? Tr("Close") : Tr("Open"));
    const int scale = view.channel_knob(channel).m_nScale;
    for (int i = 0; i < kVoltsItems; ++i) {
      action(IndexedCommand(Family(channel, "volts_"), i))
          ->setText(FormatScalePerDivision(scale * kVoltsPerDivTable[i], Tr("Grid"), PlotUnitType::kVolts));
    }
  }
  action(IndexedCommand("math_turn_on", -1))->setText(view.views_mng().IsMathOn() ? Tr("Close") : Tr("Open"));
  action(IndexedCommand("ref_turn_on", -1))->setText(view.views_mng().IsReferenceShown() ? Tr("Close") : Tr("Open"));
}

}  // namespace korvane::lumet

#include "plot/plot_colors.h"

#include <algorithm>

#include "platform/settings.h"
#include "plot/base/clr_mng_plot.h"

namespace korvane {
namespace {

constexpr int kLargestColorRef = 0xFFFFFF;

struct ColorEntry {
  const char* key;
  std::uint32_t screen;
  std::uint32_t print;
};

// In the order of PlotColor.
constexpr std::array<ColorEntry, PlotClrSet::kSize> kEntries{{
    {"Background_Clr", 0x302F2A, 0xC0DCC0},
    {"OutBackground_Clr", 0x535353, 0xFFFFFF},
    {"Grid_Clr", 0x849420, 0x000000},
    {"waveposbar_background_clr", 0x302F2A, 0xC0DCC0},
    {"waveposbar_background_light_clr", 0x849420, 0xC0C0C0},
    {"x_axis_clr", 0xB4C8B4, 0x000000},
    {"dispfont_clr", 0x00FFFF, 0x000000},
    {"line_ch1_clr", 0x00FFFF, 0x0000C8},
    {"line_ch2_clr", 0xFFFF00, 0xFF0000},
    {"line_math_clr", 0x0000FF, 0x00C800},
    {"line_lisr_clr", 0x00FFFF, 0x0000C8},
    {"line_xiangguan_clr", 0xFF00FF, 0xC800C8},
    {"line_sweep_clr", 0x00FFFF, 0x0000C8},
}};

struct TraceRole {
  std::string_view name;
  PlotColor role;
};

constexpr std::array<TraceRole, 8> kTraceRoles{{
    {"CH1", PlotColor::kCh1Line},
    {"FFT1", PlotColor::kCh1Line},
    {"CH2", PlotColor::kCh2Line},
    {"FFT2", PlotColor::kCh2Line},
    {"Math", PlotColor::kMathLine},
    {"Lisr", PlotColor::kLisrLine},
    {"Cor", PlotColor::kCorLine},
    {"Sweep", PlotColor::kSweepLine},
}};

PlotClrSet BuiltInSet(std::uint32_t ColorEntry::*scheme) {
  PlotClrSet set;
  for (std::size_t i = 0; i < kEntries.size(); ++i) set.colors[i] = FromColorRef(kEntries[i].*scheme);
  return set;
}

void ApplyColor(ClrMngPlot& plot, PlotColor role, const QColor& color) {
  switch (role) {
    case PlotColor::kBackground: return plot.SetBackgroundColor(color);
    case PlotColor::kOutBackground: return plot.SetOutBackgroundColor(color);
    case PlotColor::kGrid: return plot.SetGridColor(color);
    case PlotColor::kPosBarBackground: return plot.SetPosBarBackgroundColor(color);
    case PlotColor::kPosBarLight: return plot.SetPosBarLightColor(color);
    case PlotColor::kXAxis: return plot.SetXAxisColor(color);
    case PlotColor::kDispFont: plot.SetFontColor(color); return plot.SetPosBarTextColor(color);
    default:
      for (const TraceRole& trace : kTraceRoles) {
        if (trace.role == role) plot.SetTraceColor(trace.name, color);
      }
  }
}

void ApplyColors(ClrMngPlot& plot, const PlotClrSet& set) {
  for (std::size_t i = 0; i < set.colors.size(); ++i) ApplyColor(plot, static_cast<PlotColor>(i), set.colors[i]);
}

}  // namespace

QColor FromColorRef(std::uint32_t color_ref) { return {qBlue(color_ref), qGreen(color_ref), qRed(color_ref)}; }

std::uint32_t ToColorRef(const QColor& color) { return qRgba(color.blue(), color.green(), color.red(), 0); }

PlotClrSet PlotClrSet::Screen() { return BuiltInSet(&ColorEntry::screen); }

PlotClrSet PlotClrSet::Print() { return BuiltInSet(&ColorEntry::print); }

PlotClrMng::PlotClrMng(const PlotClrSet& screen, const PlotClrSet& print)
    : current_(screen), screen_default_(screen), print_default_(print) {}

QColor PlotClrMng::GetTraceColor(std::string_view name) const {
  const auto trace = std::ranges::find(kTraceRoles, name, &TraceRole::name);
  return current_[trace == kTraceRoles.end() ? PlotColor::kCorLine : trace->role];
}

void PlotClrMng::LoadSettings(const Settings& settings) {
  for (std::size_t i = 0; i < kEntries.size(); ++i) {
    QColor& color = current_.colors[i];
    color = FromColorRef(settings.GetInt(kEntries[i].key, static_cast<int>(ToColorRef(color)), 0, kLargestColorRef));
  }
}

void PlotClrMng::SaveSettings(Settings& settings) const {
  for (std::size_t i = 0; i < kEntries.size(); ++i) settings.SetInt(kEntries[i].key, ToColorRef(current_.colors[i]));
}

void PlotClrMng::Broadcast(PlotColor role, const QColor& color) const {
  for (ClrMngPlot* plot : plots_) ApplyColor(*plot, role, color);
}

void PlotClrMng::BroadcastAll(const PlotClrSet& colors) const {
  for (ClrMngPlot* plot : plots_) ApplyColors(*plot, colors);
}

void PlotClrMng::RegisterPlot(ClrMngPlot& plot) {
  plots_.push_back(&plot);
  ApplyColors(plot, current_);
}

void PlotClrMng::UnregisterPlot(ClrMngPlot& plot) { std::erase(plots_, &plot); }

}  // namespace korvane

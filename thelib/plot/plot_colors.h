#pragma once

#include <QColor>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace korvane {

class ClrMngPlot;
class Settings;

/// Colours are stored as 0x00BBGGRR.
QColor FromColorRef(std::uint32_t color_ref);
std::uint32_t ToColorRef(const QColor& color);

enum class PlotColor {
  kBackground,
  kOutBackground,
  kGrid,
  kPosBarBackground,
  kPosBarLight,
  kXAxis,
  kDispFont,
  kCh1Line,  ///< Also "FFT1".
  kCh2Line,  ///< Also "FFT2".
  kMathLine,
  kLisrLine,
  kCorLine,
  kSweepLine,
};

/// One colour scheme.
struct PlotClrSet {
  static constexpr std::size_t kSize = 13;

  static PlotClrSet Screen();
  /// For paper: dark lines on a light ground.
  static PlotClrSet Print();

  QColor& operator[](PlotColor role) { return colors[static_cast<std::size_t>(role)]; }
  const QColor& operator[](PlotColor role) const { return colors[static_cast<std::size_t>(role)]; }

  bool operator==(const PlotClrSet&) const = default;

  std::array<QColor, kSize> colors;
};

/// The colour scheme of a program and the list of its plots, which it must outlive. UI thread only.
class PlotClrMng {
 public:
  explicit PlotClrMng(const PlotClrSet& screen = PlotClrSet::Screen(), const PlotClrSet& print = PlotClrSet::Print());
  PlotClrMng(const PlotClrMng&) = delete;
  PlotClrMng& operator=(const PlotClrMng&) = delete;

  const PlotClrSet& current() const { return current_; }
  const PlotClrSet& screen_default() const { return screen_default_; }
  const PlotClrSet& print_default() const { return print_default_; }
  /// For new plots and for saving. Open plots follow broadcasts only.
  void SetCurrent(const PlotClrSet& colors) { current_ = colors; }

  /// A name without a colour of its own, such as "Ref", gets that of "Cor".
  QColor GetTraceColor(std::string_view name) const;

  void LoadSettings(const Settings& settings);
  void SaveSettings(Settings& settings) const;

  /// Recolours the open plots and leaves the current set alone, so it serves as a preview.
  void Broadcast(PlotColor role, const QColor& color) const;
  void BroadcastAll(const PlotClrSet& colors) const;

  /// Plots do this themselves. Registering gives the plot the current colours.
  void RegisterPlot(ClrMngPlot& plot);
  void UnregisterPlot(ClrMngPlot& plot);

 private:
  PlotClrSet current_;
  PlotClrSet screen_default_;
  PlotClrSet print_default_;
  std::vector<ClrMngPlot*> plots_;
};

}  // namespace korvane

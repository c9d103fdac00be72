#include "Halvard/panes/analysis/spectrum_set.h"

#include "Halvard/views/spectrum_view.h"
#include "panes/grid/rows.h"
#include "panes/message_box.h"
#include "scope/setting_texts.h"

namespace korvane::halvard {
namespace {

constexpr double kLargestWindowParameter = 100;
constexpr int kWindowParameterDecimals = 2;

/// By whether the phase is shown.
constexpr std::array<NamedCode<bool>, 2> kStyles{{{false, "Amplitude"}, {true, "Phase"}}};

std::vector<NamedCode<WindowType>> Windows() {
  std::vector<NamedCode<WindowType>> windows;
  for (int index = 0; index < kWindowTypeCount; ++index) {
    const auto window = static_cast<WindowType>(index);
    windows.push_back({window, WindowName(window)});
  }
  return windows;
}

/// Offers the units of what the trace shows, amplitude or phase.
void ShowUnits(CComboBoxProp& scale, const FFTParaInfo& fft) {
  scale.SetOptions(fft.phase_on ? OptionsOf(kPhaseUnits) : OptionsOf(kFftPowerUnits));
  scale.SelectData(fft.phase_on ? CodeData(fft.phase_unit) : CodeData(fft.magnitude_unit));
}

}  // namespace

CSbqFengxiPinyuProperty::CSbqFengxiPinyuProperty(CSbqFenxiView& view, CSbqFilterMng& filters,
                                                 std::function<void()> start_window_viewer)
    : CSbqFengxiAbstProperty(view),
      view_(view),
      filters_(filters),
      start_window_viewer_(std::move(start_window_viewer)) {}

void CSbqFengxiPinyuProperty::AddRows(const ViewPaneInfo& info) {
  const QString log_axis = tr("X-Axis Log Coordinate");
  AddCheckBox(Grid().AddGroup(log_axis), log_axis, info.log_frequency, log_axis,
              [this](bool on) { view_.SetLogFrequency(on); });
  for (const FftTrace trace : kFftTraces) AddTraceGroup(trace, info.fft[trace]);
  AddFilterBlock(filters_, info.filters);
}

void CSbqFengxiPinyuProperty::AddTraceGroup(FftTrace trace, const FFTParaInfo& fft) {
  const QString name = ToQString(TraceName(trace));
  PropertyItem& group = Grid().AddGroup(name);
  AddCheckBox(group, name, fft.power, name, [this, trace](bool on) { view_.SetFftPower(trace, on); });
  AddSourceList(group, tr("data source"), fft.source, tr("Select data source"),
                [this, trace](WaveTrace source) { view_.SetFftSource(trace, source); });
  AddLengthList(group, tr("FFT Length"), fft.length, tr("Set FFT Length"),
                [this, trace](std::size_t length) { view_.SetFftLength(trace, length); });
  AddWindowRows(group.AddGroup(tr("window style")), trace, fft);
  AddStyleRows(group.AddGroup(tr("Style")), trace, fft);
  AddDisplayRows(group.AddGroup(tr("Display")), trace, fft);
}

void CSbqFengxiPinyuProperty::AddWindowRows(PropertyItem& group, FftTrace trace, const FFTParaInfo& fft) {
  auto& windows = AddCodeList(group, tr("window style"), Windows(), fft.window, tr("select window style"));
  auto& parameter =
      group.Add<CDoubleFormatProp>(tr("Window Parameters"), fft.window_parameter, tr("Set window parameters"));
  parameter.SetRange(0, kLargestWindowParameter);
  parameter.SetPrecision(kWindowParameterDecimals);
  parameter.SetVisible(WindowHasParameter(fft.window));
  group.Add<CCustomDlgProp>(tr("Window Feature View"), QString(), tr("view the wndow feature"))
      .OnDialogButton(start_window_viewer_);

  windows.OnPropertyChanged([this, trace, &parameter](const ListOption& option) {
    const auto window = CodeOf<WindowType>(option);
    parameter.SetVisible(WindowHasParameter(window));
    if (WindowHasParameter(window)) parameter.SetValue(window_default_param(window));
    view_.SetFftWindow(trace, parameter.Value(), window);
  });
  parameter.OnPropertyChanged([this, trace](double value) { ApplyWindowParameter(trace, value); });
}

void CSbqFengxiPinyuProperty::ApplyWindowParameter(FftTrace trace, double parameter) {
  const WindowParameterRange range = WindowParameterLimits(InForce(trace).window);
  if (parameter >= range.lowest && parameter <= range.highest) return view_.SetFftWindowPara(trace, parameter);
  ShowMessage(&Widget(),
              tr("the range of the window Parameter should %1").arg(ToQString(WindowParameterRangeText(range))));
}

void CSbqFengxiPinyuProperty::AddStyleRows(PropertyItem& group, FftTrace trace, const FFTParaInfo& fft) {
  auto& style = AddCodeList(group, tr("Style"), kStyles, fft.phase_on, tr("Style"));
  auto& scale = group.Add<CComboBoxProp>(tr("Scale"), QString(), QStringList(), tr("Scale"));
  ShowUnits(scale, fft);

  // The chosen style starts with its first unit; the other one's is kept.
  style.OnPropertyChanged([this, trace, &scale](const ListOption& option) {
    const bool phase = CodeOf<bool>(option);
    const FFTParaInfo held = InForce(trace);
    view_.SetFftPhase(trace, phase, phase ? PhaseUnit::kDegrees : held.phase_unit,
                      phase ? held.magnitude_unit : AmplitudeUnit::kVrms);
    ShowUnits(scale, InForce(trace));
  });
  scale.OnPropertyChanged([this, trace](const ListOption& unit) {
    if (InForce(trace).phase_on) return view_.SetFftPhaseUnit(trace, CodeOf<PhaseUnit>(unit));
    view_.SetFftMagUnit(trace, CodeOf<AmplitudeUnit>(unit));
  });
}

void CSbqFengxiPinyuProperty::AddDisplayRows(PropertyItem& group, FftTrace trace, const FFTParaInfo& fft) {
  AddCodeList(group, tr("Display"), kFftDisplayStyles, fft.display_style, tr("Display"),
              [this, trace](SpectrumStyle style) { view_.SetFftDisplayStyle(trace, style); });
  auto& reset = group.Add<CCheckBoxProp>(tr("Reset"), false, tr("Reset"));
  reset.OnPropertyChanged([this, trace, &reset](bool) {
    reset.SetValue(false);  // it is a push button
    view_.ResetFftHistory(trace);
  });
}

FFTParaInfo CSbqFengxiPinyuProperty::InForce(FftTrace trace) const { return view_.GetPaneInfo().fft[trace]; }

}  // namespace korvane::halvard

#include "Recorder/panes/property_pane.h"

#include <QAction>
#include <ctime>

#include "Recorder/record/record_centre.h"
#include "Recorder/views/record_view.h"
#include "boardui/channel_rows.h"
#include "panes/controls/toolbar_parts.h"
#include "panes/grid/color_prop.h"
#include "panes/grid/rows.h"
#include "panes/icons.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "wave/rate_texts.h"

namespace korvane::recorder {
namespace {

// The highest rate at which an Ombe205 of version 7 or later records two channels, and the rate that it asks for.
constexpr std::uint32_t kTwoChannelTooFast = 24'000'000;
constexpr std::uint32_t kTwoChannelHighest = 16'000'000;
constexpr int kChannelNumVersion = 7;
constexpr int kCalibrationVersion = 3;
// A file of 8-bit samples holds at most 4 GiB.
constexpr std::uint64_t kLongestTwoChannelLength = 2 * kSamplesPerG;

QString ChannelName(int channel) { return channel == kChannel1 ? "CH1" : "CH2"; }

/// A length as its entry in the list shows it: "2G", where a length read back shows "2000M".
ListOption ListedLength(std::uint64_t samples) {
  for (const ListOption& option : SampleLengthOptions(samples)) {
    if (option.data.toULongLong() == samples) return option;
  }
  return SampleLengthOption(samples);
}

}  // namespace

CJlyUsbProperty::CJlyUsbProperty(JlyMngCenter& centre, CJlyMultView& view) : centre_(centre), view_(view) {
  BasicJlyUsbWave& source = Source();
  PropertyItem& control = Grid().AddGroup("Channel Control");
  // The controls follow the source's family, which decides how channels are switched, not the protocol version.
  if (source.family() == JlyFamily::kOmbe205) {
    auto& count = control.Add<CComboBoxProp>(tr("Channel Num"), QString::number(source.GetChannelCount()),
                                             QStringList{"1", "2"}, tr("Channel Num"));
    count.OnPropertyChanged([this](const ListOption& option) { Source().SetChannelCount(option.text.toInt()); });
  }
  AddChannel(control, kChannel1);
  if (source.section().channel_count > 1) AddChannel(control, kChannel2);

  PropertyItem& sample = Grid().AddGroup(tr("Sample"));
  std::vector<ListOption> rates;
  for (const std::uint32_t hz : source.GetRateTable()) rates.push_back(RateOption(hz, 3));
  rate_ =
      &sample.Add<CComboBoxProp>(tr("Sample/Hz"), RateOption(source.GetRequestedRate(), 3), rates, tr("Select Sample"));
  rate_->OnPropertyChanged(
      [this](const ListOption& rate) { Source().SendSampleRate(static_cast<std::uint32_t>(rate.data.toULongLong())); });

  PropertyItem& length = Grid().AddGroup(tr("Sample Length"));
  length_ = &length.Add<CComboBoxProp>(tr("Sample Length"), SampleLengthOption(source.sample_length()),
                                       SampleLengthOptions(4 * kSamplesPerG), tr("Sample Length"));
  length_->OnPropertyChanged(
      [this](const ListOption& samples) { Source().SetSampleLength(samples.data.toULongLong()); });
}

BasicJlyUsbWave& CJlyUsbProperty::Source() const { return *centre_.source(); }

void CJlyUsbProperty::AddChannel(PropertyItem& control, int channel) {
  BasicJlyUsbWave& source = Source();
  JlyChannel& settings = source.channel(channel);
  const QString name = ChannelName(channel);
  PropertyItem& group = control.AddGroup(name);
  if (source.family() == JlyFamily::kKelv) {
    AddCheckBox(group, name, source.IsChannelEnabled(channel), tr("Control %1").arg(name),
                [this, channel](bool on) { Source().EnableChannel(channel, on); });
  }
  view_.SetProbeFactor(name, settings.probe);
  ChannelRows::AddProbe(group, settings.probe, [this, channel, name](int factor) {
    view_.SetProbeFactor(name, factor);
    JlyChannel& changed = Source().channel(channel);
    changed.probe = factor;
    InputRangeRows& rows = *ranges_[channel == kChannel1 ? 0 : 1];
    rows.SetProbe(factor);
    changed.range_min_mv = rows.Range().minimum_mv();
    changed.range_max_mv = rows.Range().maximum_mv();
  });
  if (source.section().has_coupling) {
    ChannelRows::AddCoupling(group, name, settings.ac_coupled,
                             [this, channel](bool ac) { Source().channel(channel).ac_coupled = ac; });
  }
  const recorddes& section = source.section();
  const InputRange range({section.default_low_mv, section.default_high_mv}, settings.probe, settings.range_min_mv,
                         settings.range_max_mv);
  ranges_[channel == kChannel1 ? 0 : 1].emplace(group, range, Widget(), [this, channel](const InputRange& changed) {
    Source().channel(channel).range_min_mv = changed.minimum_mv();
    Source().channel(channel).range_max_mv = changed.maximum_mv();
  });
  auto& color =
      group.Add<CMFCPropertyGridColorPropertyEx>(tr("line color"), view_.GetAliasColor(name), tr("Select line color"));
  color.OnPropertyChanged([this, name](const QColor& picked) { view_.SetAliasColor(name, picked); });
  colors_[channel == kChannel1 ? 0 : 1] = &color;
  if (source.info().header.version >= kCalibrationVersion) {
    ChannelRows::AddCalibration(
        group,
        {.ac_coupled = settings.ac_coupled,
         .probe_factor = settings.probe,
         .bias = settings.bias_volts,
         .zoom = settings.zoom},
        [this, channel](double volts) { Source().channel(channel).bias_volts = volts; },
        [this, channel](double zoom) { Source().channel(channel).zoom = zoom; });
  }
}

bool CJlyUsbProperty::CanClose() {
  // A Kelv's ticked channel counts as switched on, as an Ombe205's running stream does.
  const BasicJlyUsbWave& source = Source();
  const bool on = source.family() == JlyFamily::kKelv ? source.GetChannelCount() > 0 : centre_.IsStreaming();
  if (!on) return true;
  ShowMessage(&Widget(), tr("Turn off the USB Recorder, than try again!"));
  return false;
}

void CJlyUsbProperty::EnableItems(bool enable) {
  const auto& groups = Grid().Root().Children();
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
    for (const auto& item : groups[i]->Children()) item->SetEnabled(enable);
  }
}

void CJlyUsbProperty::Update() {
  for (const int channel : {kChannel1, kChannel2}) {
    if (CMFCPropertyGridColorPropertyEx* color = colors_[channel == kChannel1 ? 0 : 1]) {
      color->SetValue(view_.GetAliasColor(ChannelName(channel)));
    }
  }
}

bool CJlyUsbProperty::CanStartRecord() {
  BasicJlyUsbWave& source = Source();
  if (source.info().HasCapability(BoardPart::kScope) &&
      centre_.devices().FindDeviceByName(source.GetDevDisplayName()) &&
      centre_.devices()
          .FindDeviceByName(source.GetDevDisplayName())
          ->IsInUse(MaskOf(BoardPart::kScope) | MaskOf(BoardPart::kLogic))) {
    ShowMessage(&Widget(), tr("The other funtion is to use the equipment, turn off the it first!"));
    return false;
  }
  if (source.GetChannelCount() == 0) {
    ShowMessage(&Widget(), tr("Switch on CH1 or CH2 first."));
    return false;
  }
  if (source.family() == JlyFamily::kOmbe205 && source.info().header.version >= kChannelNumVersion &&
      source.GetChannelCount() == 2 && source.GetRequestedRate() == kTwoChannelTooFast) {
    source.SendSampleRate(kTwoChannelHighest);
    rate_->SetValue(RateOption(kTwoChannelHighest, 3));
    ShowMessage(&Widget(), tr("Double channel max support 16M Sample!"));
  }
  // The channels that will be recorded, not those running now.
  if (source.GetChannelCount() == 2 && source.sample_length() == 4 * kSamplesPerG) {
    source.SetSampleLength(kLongestTwoChannelLength);
    length_->SetValue(ListedLength(kLongestTwoChannelLength));
    ShowMessage(&Widget(), tr("Because the 4G file limit, double channel Max data length 2G!"));
  }
  return true;
}

CJlyPropertyCtrl::CJlyPropertyCtrl(JlyMngCenter& centre, CJlyMultView& view, QWidget* parent)
    : SourcePane(tr("Property Set"), centre.devices(),
                 {.is_suitable = [](const BasicDev& board) { return HasRecorder(board); },
                  .make_set = [this](const QString& entry) { return MakeSet(entry); },
                  .release =
                      [this] {
                        centre_.ReleaseDevice();
                        emit BoardChanged();
                      },
                  .may_take_over = [](const CAbstProperty& /*set*/) { return false; }},
                 parent),
      centre_(centre),
      view_(view) {
  record_ = ToolBar().AddTextButton(Icon("switch_off"), tr("Start Record"));
  record_->setObjectName("record_datas");
  WatchButton(
      record_, [this] { OnRecordDatas(); },
      [this] { return CommandState{.enabled = centre_.source() != nullptr, .checked = centre_.IsRecording()}; });
  record_->setCheckable(true);
  connect(&view_, &CJlyMultView::ActivePlotChanged, this, [this] {
    if (CJlyUsbProperty* set = UsbSet()) set->Update();
  });
  OpenFirstEntry();
}

std::unique_ptr<CAbstProperty> CJlyPropertyCtrl::MakeSet(const QString& entry) {
  const bool selected = centre_.SelectDevice(entry.toStdString());
  emit BoardChanged();
  if (!selected) return nullptr;
  return std::make_unique<CJlyUsbProperty>(centre_, view_);
}

CJlyUsbProperty* CJlyPropertyCtrl::UsbSet() const { return static_cast<CJlyUsbProperty*>(CurrentSet()); }

void CJlyPropertyCtrl::ShowRecordButton(bool recording) {
  record_->setIcon(Icon(recording ? "switch_on" : "switch_off"));
  record_->setText(recording ? tr("Stop Record") : tr("Start Record"));
  UpdateButtons();
}

void CJlyPropertyCtrl::OnRecordDatas() {
  CJlyUsbProperty* set = UsbSet();
  if (!set || !centre_.source()) return;
  if (centre_.IsRecording()) {
    centre_.StopRecord();
    set->EnableItems(true);
    return ShowRecordButton(false);
  }
  if (!set->CanStartRecord()) return ShowRecordButton(false);
  const std::time_t now = std::time(nullptr);
  std::tm start{};
  localtime_r(&now, &start);
  if (const Status started = centre_.StartRecord(start); !started) {
    ShowMessage(this, ToQString(started.Message()));
    return ShowRecordButton(false);
  }
  set->EnableItems(false);
  ShowRecordButton(true);
}

void CJlyPropertyCtrl::OnRecordEnded() {
  if (CJlyUsbProperty* set = UsbSet(); set && !centre_.IsRecording()) set->EnableItems(true);
  ShowRecordButton(centre_.IsRecording());
}

}  // namespace korvane::recorder

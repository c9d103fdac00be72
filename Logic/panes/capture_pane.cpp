#include "Logic/panes/capture_pane.h"

#include "Logic/hub/logic_hub.h"
#include "panes/grid/property_kinds.h"
#include "panes/qt_text.h"

namespace korvane::logic {
namespace {

constexpr std::uint64_t kMega = std::uint64_t{1} << 20;
// What the list calls a thousand million samples: a thousand times 2^20.
constexpr std::uint64_t kGiga = 1000 * kMega;

struct Length {
  const char* text;
  std::uint64_t samples;
};
constexpr Length kLengths[] = {{"1M", kMega},         {"2M", 2 * kMega},   {"5M", 5 * kMega},     {"10M", 10 * kMega},
                               {"20M", 20 * kMega},   {"50M", 50 * kMega}, {"100M", 100 * kMega}, {"200M", 200 * kMega},
                               {"500M", 500 * kMega}, {"1G", kGiga},       {"2G", 2 * kGiga}};

QString RateText(std::uint32_t rate) {
  if (rate >= 1'000'000) return QString("%1M").arg(rate / 1'000'000);
  if (rate >= 1000) return QString("%1K").arg(rate / 1000);
  return QString::number(rate);
}

bool HasLogicPart(const BasicDev& board) { return board.HasCapability(BoardPart::kLogic); }

}  // namespace

CLogicUsbProperty::CLogicUsbProperty(LogicMngCenter& hub) : hub_(hub) {
  Fill();
  connect(&hub_, &LogicMngCenter::SourceChanged, this, [this] {
    // Not from inside one of the grid's own handlers: the capture's tick box rebuilds it when the capture is over.
    if (!Grid().IsBusy()) Fill();
  });
}

void CLogicUsbProperty::Fill() {
  Grid().Clear();
  BasicLogicUsbWave* source = hub_.source();
  if (!source) return;

  auto& run = Grid()
                  .AddGroup(tr("Channel Control"))
                  .Add<CCheckBoxProp>(tr("Channel Control"), source->IsStarted(), tr("Open/Close Channel"));
  run.OnPropertyChanged([this, &run](bool ticked) {
    if (!ticked) {
      if (BasicLogicUsbWave* current = hub_.source()) current->Stop();
      return;
    }
    hub_.Capture();
    run.SetValue(false);  // the capture is over, however it went
    Fill();
  });

  if (source->IsWidthSelectable()) {
    auto& width = Grid()
                      .AddGroup(tr("Channel Num"))
                      .Add<CComboBoxProp>(tr("Channel Num"), source->GetWidth() == 8 ? "8" : "16",
                                          QStringList{"8", "16"}, tr("Channel Num"));
    width.OnPropertyChanged([this](const ListOption& option) {
      if (BasicLogicUsbWave* current = hub_.source()) current->SetWidth(option.text.toInt());
    });
  }

  std::vector<ListOption> lengths;
  for (const Length& length : kLengths) lengths.push_back({length.text, QVariant::fromValue(length.samples)});
  const std::uint64_t count = source->GetRequestedCount();
  auto& length = Grid()
                     .AddGroup(tr("Sample Length"))
                     .Add<CComboBoxProp>(tr("Sample Length"),
                                         ListOption{QString("%1M").arg(count / kMega), QVariant::fromValue(count)},
                                         lengths, tr("Sample Length"));
  length.OnPropertyChanged([this](const ListOption& option) {
    if (BasicLogicUsbWave* current = hub_.source()) current->SetRequestedCount(option.data.toULongLong());
  });

  // The texts are rounded, so each carries its exact rate.
  std::vector<ListOption> rates;
  for (const std::uint32_t rate : source->Rates()) rates.push_back({RateText(rate), QVariant::fromValue(rate)});
  auto& rate = Grid()
                   .AddGroup(tr("Sample"))
                   .Add<CComboBoxProp>(tr("Sample"),
                                       ListOption{RateText(source->GetRate()), QVariant::fromValue(source->GetRate())},
                                       rates, tr("Select Sample"));
  rate.OnPropertyChanged([this](const ListOption& option) {
    if (BasicLogicUsbWave* current = hub_.source()) current->SetRate(option.data.toUInt());
  });
}

CLogicPropertyCtrl::CLogicPropertyCtrl(LogicMngCenter& hub, UsbBrasko& devices, QWidget* parent)
    : SourcePane(tr("Property Set"), devices,
                 {.is_suitable = HasLogicPart,
                  .make_set = [&hub](const QString& entry) -> std::unique_ptr<CAbstProperty> {
                    if (!hub.SelectDevice(entry.toStdString())) return nullptr;
                    return std::make_unique<CLogicUsbProperty>(hub);
                  },
                  .release = [&hub] { hub.SelectDevice({}); }},
                 parent) {
  setObjectName("capture_pane");
  OpenFirstEntry();
}

}  // namespace korvane::logic

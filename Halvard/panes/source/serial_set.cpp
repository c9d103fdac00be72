#include "Halvard/panes/source/serial_set.h"

#include <QRegularExpression>

#include "Halvard/panes/source/terminal_dialog.h"
#include "panes/grid/rows.h"
#include "panes/message_box.h"
#include "panes/ui_thread.h"
#include "platform/numbers.h"

namespace korvane::halvard {
namespace {

constexpr std::array kBaudRates{110,   300,   600,   1200,  2400,  4800,   9600,   14400,  19200,  31250,
                                38400, 43000, 56000, 57600, 76800, 115200, 128000, 153600, 256000, 312500};

constexpr auto kParities = std::to_array<NamedCode<Parity>>({{Parity::kNone, "NONE"},
                                                             {Parity::kOdd, "ODD"},
                                                             {Parity::kEven, "EVEN"},
                                                             {Parity::kMark, "MARK"},
                                                             {Parity::kSpace, "SPACE"}});
constexpr auto kStopBits =
    std::to_array<NamedCode<StopBits>>({{StopBits::kOne, "1"}, {StopBits::kOneAndAHalf, "1.5"}, {StopBits::kTwo, "2"}});
constexpr auto kSampleWidths = std::to_array<NamedCode<int>>({{8, "8"}, {16, "16"}, {32, "32"}});
constexpr auto kSigns = std::to_array<NamedCode<bool>>({{true, "signed"}, {false, "unsigned"}});

constexpr int kSignedOnlyWidth = 32;
constexpr int kPortsOfferedWithoutAny = 10;
constexpr IntRange kDataBits{5, 8};
constexpr IntRange kSampleRates{0, 100'000'000};
constexpr IntRange kCaptureLengths{0, 999'999};
constexpr IntRange kFrameIntervalsMs{0, 1'000'000};

ListOption PortOption(int number) { return {QString("COM%1").arg(number), number}; }

/// A change handler that stores the value.
template <class T>
auto StoreIn(T& field) {
  return [&field](auto value) { field = static_cast<T>(value); };
}

}  // namespace

CSbqComCapProperty::CSbqComCapProperty(CSbqComCapWave& source) : source_(source), settings_(source.settings()) {
  settings_.port_number = PortOptions().front().data.toInt();
  AddSerialControl();
  AddDatasProperty();
  const QString terminal = tr("Serial Debug Window");
  Grid()
      .AddGroup(terminal)
      .Add<CCustomDlgProp>(terminal, terminal, tr("Open Serial Debug Window"))
      .OnDialogButton([this] { OpenTerminal(); });
  ShowSettings();
  ShowPortState();
  port_loss_ = source_.WatchLoss([this] { PostToUi(this, [this] { ShowPortState(); }); });
}

bool CSbqComCapProperty::CanClose() {
  if (!IsRunning()) return true;
  ShowMessage(&Widget(), tr("Please close the serial port, then try again!"));
  return false;
}

void CSbqComCapProperty::Destroy() {
  if (terminal_) terminal_->reject();
}

bool CSbqComCapProperty::IsBusy() const { return CSbqAbstProperty::IsBusy() || (terminal_ && terminal_->IsSending()); }

void CSbqComCapProperty::AddSerialControl() {
  PropertyItem& group = Grid().AddGroup(tr("Serial Control"));
  line_rows_ = &group;
  open_ = &AddCheckBox(group, tr("Open Port"), false, tr("Open Port"), [this](bool open) {
    open ? OpenPort() : source_.ClosePort();
    ShowPortState();
  });

  port_ = &group.Add<CComboBoxProp>(tr("Port Num"), ListOption{}, PortOptions(), tr("Select Port"));
  port_->AllowEdit();
  port_->OnComboDropDown([this] { port_->SetOptions(PortOptions()); });
  port_->OnPropertyChanged([this](const ListOption& option) { SetPort(option); });

  QStringList rates;
  for (const int rate : kBaudRates) rates << QString::number(rate);
  baud_rate_ = &group.Add<CComboBoxProp>(tr("Baud Rate"), QString(), rates, tr("Set Baud Rate"));
  baud_rate_->AllowEdit();
  baud_rate_->OnPropertyChanged([this](const ListOption& option) {
    settings_.line.baud_rate = LeadingNumber<int>(option.text.toStdString());
    ShowSettings();
  });

  SerialParameters& line = settings_.line;
  group.Add<CSimBoundedNumberSubProp>(tr("Data Bits"), line.data_bits, kDataBits, tr("Set Data Bits"))
      .OnPropertyChanged(StoreIn(line.data_bits));
  AddCodeList(group, tr("Parity"), kParities, line.parity, tr("Set Parity"), StoreIn(line.parity));
  AddCodeList(group, tr("Stop Bits"), kStopBits, line.stop_bits, tr("Set Stop Bits"), StoreIn(line.stop_bits));
}

void CSbqComCapProperty::AddDatasProperty() {
  PropertyItem& group = Grid().AddGroup(tr("Datas Property"));
  data_rows_ = &group;
  AddSpinNumber(group, tr("Sample"), static_cast<int>(settings_.sample_rate), kSampleRates,
                tr("Set capture datas Sample"), StoreIn(settings_.sample_rate));
  AddSpinNumber(group, tr("Capture Datas Length"), settings_.capture_length, kCaptureLengths,
                tr("Set Capture Datas Length"), StoreIn(settings_.capture_length));
  width_ = &AddCodeList(group, tr("Datas Bit"), kSampleWidths, settings_.sample_width,
                        tr("Set Datas Bit(Low byte send first)"),
                        [this](int width) { SetSampleFormat(width, settings_.is_signed); });
  AddCheckBox(group, tr("Byte reversed"), settings_.byte_reversed, tr("Byte reversed"),
              StoreIn(settings_.byte_reversed));
  sign_ = &AddCodeList(group, tr("Datas Sign"), kSigns, settings_.is_signed, tr("Set Datas Sign"),
                       [this](bool is_signed) { SetSampleFormat(settings_.sample_width, is_signed); });
  AddSpinNumber(group, tr("Interval Time Of Frame(ms)"), settings_.frame_interval_ms, kFrameIntervalsMs,
                tr("Set the maximum time interval between two frames.Over this time there is no data to show that, "
                   "the serial port returns."),
                StoreIn(settings_.frame_interval_ms));
}

/// Never empty.
std::vector<ListOption> CSbqComCapProperty::PortOptions() const {
  std::vector<ListOption> options;
  for (const SerialPortInfo& port : source_.EnumerateSerialPorts()) options.push_back(PortOption(port.number));
  if (options.empty()) {
    for (int number = 1; number <= kPortsOfferedWithoutAny; ++number) options.push_back(PortOption(number));
  }
  return options;
}

void CSbqComCapProperty::SetPort(const ListOption& option) {
  // Listed ports are good whatever their number: those of USB adapters lie above 100.
  static const QRegularExpression typed_name("^COM(0?[1-9]|[1-9][0-9])$", QRegularExpression::CaseInsensitiveOption);
  const int number = option.data.isValid() ? option.data.toInt() : typed_name.match(option.text).captured(1).toInt();
  if (number != 0) settings_.port_number = number;
  ShowSettings();
  if (number != 0) return;
  ShowMessage(&Widget(), tr("The format of the serial number should be \"COMn\", where n (1-99) as the serial number, "
                            "make sure the correct format!"));
}

void CSbqComCapProperty::SetSampleFormat(int width, bool is_signed) {
  if (width == kSignedOnlyWidth && !is_signed) {
    ShowSettings();
    return ShowMessage(&Widget(), tr("Sorry, only support 32-bit signed data."));
  }
  settings_.sample_width = width;
  settings_.is_signed = is_signed;
}

/// The rows in which the user can enter something other than what is then stored.
void CSbqComCapProperty::ShowSettings() {
  port_->SetValue(PortOption(settings_.port_number));
  baud_rate_->SetValue({QString::number(settings_.line.baud_rate)});
  width_->SelectData(CodeData(settings_.sample_width));
  sign_->SelectData(CodeData(settings_.is_signed));
}

void CSbqComCapProperty::OpenPort() {
  if (settings_.sample_rate == 0 || settings_.capture_length == 0) {
    return ShowMessage(&Widget(), tr("\"Sample\" and \"Capture Datas Length\" must be above 0."));
  }
  const Status status = source_.OpenPort();
  if (status) return;
  QString message =
      tr("Serial port COM%1 failed to open, make sure the serial port exists!").arg(settings_.port_number);
  const auto ports = source_.EnumerateSerialPorts();
  // For a port that does exist, the user needs the reason: a missing permission, or another program.
  if (std::ranges::count(ports, settings_.port_number, &SerialPortInfo::number) > 0) {
    message += '\n' + ToQString(status.Message());
  }
  ShowMessage(&Widget(), message);
}

void CSbqComCapProperty::ShowPortState() {
  const bool open = source_.IsOpen();
  if (!open) source_.ClosePort();  // lets go of a port that has vanished
  open_->SetValue(open);
  for (const auto& row : line_rows_->Children()) row->SetEnabled(!open || row.get() == open_);
  for (const auto& row : data_rows_->Children()) row->SetEnabled(!open);
}

void CSbqComCapProperty::OpenTerminal() {
  if (!terminal_) {
    terminal_ = new CSbqComCtrlDlg([this](auto bytes) { return source_.Send(bytes); }, &Widget());
    connect(terminal_, &QDialog::finished, this, [this] { terminal_feed_.Reset(); });
  }
  terminal_feed_ = source_.WatchBytes(std::bind_front(&CSbqComCtrlDlg::Receive, terminal_));
  terminal_->show();
  terminal_->raise();
}

}  // namespace korvane::halvard

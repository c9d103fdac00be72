#pragma once

#include <vector>

#include "Halvard/panes/source/source_set.h"
#include "device/sources/serial_source.h"

namespace korvane::halvard {

class CSbqComCtrlDlg;

/// The settings of "Serial Port Capture", and its terminal window.
class CSbqComCapProperty : public CSbqAbstProperty {
  Q_OBJECT

 public:
  explicit CSbqComCapProperty(CSbqComCapWave& source);

  bool CanClose() override;
  void Destroy() override;
  bool IsBusy() const override;
  bool IsRunning() const override { return source_.IsOpen(); }

 private:
  void AddSerialControl();
  void AddDatasProperty();

  std::vector<ListOption> PortOptions() const;
  void SetPort(const ListOption& option);
  void SetSampleFormat(int width, bool is_signed);
  void ShowSettings();
  void OpenPort();
  void ShowPortState();
  void OpenTerminal();

  CSbqComCapWave& source_;
  SerialCaptureSettings& settings_;

  PropertyItem* line_rows_ = nullptr;
  PropertyItem* data_rows_ = nullptr;
  CCheckBoxProp* open_ = nullptr;
  CComboBoxProp* port_ = nullptr;
  CComboBoxProp* baud_rate_ = nullptr;
  CComboBoxProp* width_ = nullptr;
  CComboBoxProp* sign_ = nullptr;

  CSbqComCtrlDlg* terminal_ = nullptr;  // a child of the grid, made when first asked for
  Subscription terminal_feed_;
  Subscription port_loss_;
};

}  // namespace korvane::halvard

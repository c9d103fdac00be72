#pragma once

#include <memory>
#include <optional>

#include "boardui/source_pane.h"
#include "panes/grid/input_range_rows.h"
#include "panes/property_set.h"
#include "platform/subscription.h"

class QAction;

namespace korvane {
class CComboBoxProp;
class CMFCPropertyGridColorPropertyEx;
}  // namespace korvane

namespace korvane::recorder {

class BasicJlyUsbWave;
class CJlyMultView;
class JlyMngCenter;

/// The settings of the board in use, written into its recorder source at once: channels, probes, coupling, input
/// ranges, line colours, calibration, rate and length.
///
/// The board may be unplugged while a handler shows a message. No handler touches the source after one.
class CJlyUsbProperty : public GridPropertySet {
  Q_OBJECT

 public:
  CJlyUsbProperty(JlyMngCenter& centre, CJlyMultView& view);

  bool CanClose() override;
  /// All but "Sample Length".
  void EnableItems(bool enable) override;
  /// The line colours of the tab shown.
  void Update();
  /// Lowers what the board cannot record, telling the user. False when nothing can be recorded.
  bool CanStartRecord();

 private:
  void AddChannel(PropertyItem& control, int channel);
  BasicJlyUsbWave& Source() const;

  JlyMngCenter& centre_;
  CJlyMultView& view_;
  std::array<std::optional<InputRangeRows>, 2> ranges_;
  std::array<CMFCPropertyGridColorPropertyEx*, 2> colors_{};
  CComboBoxProp* rate_ = nullptr;
  CComboBoxProp* length_ = nullptr;
};

/// The "Property Set" pane: the recorder boards, the button that starts and stops a recording, and the set of the
/// board in use.
class CJlyPropertyCtrl : public SourcePane {
  Q_OBJECT

 public:
  CJlyPropertyCtrl(JlyMngCenter& centre, CJlyMultView& view, QWidget* parent = nullptr);

  /// "Record Datas": starts a recording, or ends the one in progress.
  void OnRecordDatas();
  /// A recording has ended by itself or by the user.
  void OnRecordEnded();
  QAction* RecordButton() const { return record_; }

 signals:
  /// Another board, or none, is in use.
  void BoardChanged();

 private:
  std::unique_ptr<CAbstProperty> MakeSet(const QString& entry);
  CJlyUsbProperty* UsbSet() const;
  void ShowRecordButton(bool recording);

  JlyMngCenter& centre_;
  CJlyMultView& view_;
  QAction* record_ = nullptr;
};

}  // namespace korvane::recorder

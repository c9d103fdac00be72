#pragma once

#include <QComboBox>
#include <functional>

#include "device/board/device_manager.h"
#include "platform/subscription.h"

namespace korvane {

/// The list at the top of a pane from which the user picks a board. It is refilled whenever it opens, and follows
/// boards that come and go.
///
/// When the board in use is unplugged or cannot be opened, it falls back to the first fixed entry; without fixed
/// entries to the first other board, or else to none.
class BoardSelector : public QComboBox {
  Q_OBJECT

 public:
  /// When "USB Device(not connected)" is listed.
  enum class Placeholder { kWithoutAnyBoard, kWithoutSuitableBoard };

  struct Options {
    /// Which boards the program can use.
    std::function<bool(const BasicDev&)> is_suitable;
    /// Switches the program to a fixed entry, to a board by its display name, or with an empty text to nothing. False
    /// when the board could not be opened.
    std::function<bool(const QString& entry)> open;

    /// Sources that are no boards; they lead the list.
    QStringList fixed_entries;
    Placeholder placeholder = Placeholder::kWithoutSuitableBoard;
    /// Asked when the user picks another entry. Unset: yes.
    std::function<bool()> may_leave;
    /// Asked when a board becomes ready while an entry is in use. Unset: no.
    std::function<bool()> may_take_over;
  };

  BoardSelector(UsbBrasko& devices, Options options, QWidget* parent = nullptr);

  /// Opens the first fixed entry, or without those the first suitable board. For the end of the pane's constructor.
  void OpenFirstEntry();
  /// The entry in use; empty when there is none.
  const QString& Current() const { return current_; }

  void showPopup() override;

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  QStringList SuitableBoards() const;
  void Refill();
  void OnPicked(const QString& entry);
  void OnDeviceChanged(DeviceEvent event, const QString& name);
  bool Open(const QString& entry);
  void FallBack(const QString& lost_board);

  UsbBrasko& devices_;
  Options options_;
  QString current_;
  Subscription notices_;
};

}  // namespace korvane

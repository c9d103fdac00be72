#pragma once

#include <QDialog>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "panes/ui_thread.h"

class QCheckBox;
class QPlainTextEdit;

namespace korvane::halvard {

/// "Serial Debug": shows the latest bytes that came in as numbers, and sends typed ones.
class CSbqComCtrlDlg : public QDialog {
  Q_OBJECT

 public:
  /// False when the port is not open.
  using Sender = std::function<bool(std::span<const std::uint8_t>)>;

  CSbqComCtrlDlg(Sender send, QWidget* parent);

  /// Any thread may call it. Of the batches that arrive faster than they can be shown, the last one is.
  void Receive(std::span<const std::uint8_t> bytes, bool is_signed);
  /// True while a click on "Send" is being handled, which may show messages.
  bool IsSending() const { return sending_; }

 private:
  void ShowReceived();
  void Send();

  Sender send_;
  QCheckBox* show_hex_;
  QCheckBox* send_hex_;
  QPlainTextEdit* received_text_;
  QPlainTextEdit* send_text_;
  bool sending_ = false;

  std::atomic<bool> showing_ = true;
  std::mutex mutex_;
  std::vector<std::uint8_t> received_;
  bool received_signed_ = false;
  CoalescedCall show_received_{[this] { ShowReceived(); }};
};

}  // namespace korvane::halvard

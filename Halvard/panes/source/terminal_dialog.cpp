#include "Halvard/panes/source/terminal_dialog.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include "Halvard/panes/source/terminal_text.h"
#include "panes/message_box.h"

namespace korvane::halvard {
namespace {

constexpr QSize kInitialSize(560, 400);
constexpr int kReceivedShare = 3;  // of four parts of the height

QPlainTextEdit* MakeTextBox(const char* name) {
  auto* box = new QPlainTextEdit;
  box->setObjectName(name);
  box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  box->setTabChangesFocus(true);
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  return box;
}

QLayout* Column(QCheckBox* option, QPushButton* button) {
  button->setAutoDefault(false);
  auto* column = new QVBoxLayout;
  column->addWidget(option);
  column->addWidget(button);
  column->addStretch();
  return column;
}

}  // namespace

CSbqComCtrlDlg::CSbqComCtrlDlg(Sender send, QWidget* parent)
    : QDialog(parent),
      send_(std::move(send)),
      show_hex_(new QCheckBox(tr("Show Hex"))),
      send_hex_(new QCheckBox(tr("Send Hex"))),
      received_text_(MakeTextBox("received")),
      send_text_(MakeTextBox("send")) {
  setWindowTitle(tr("Serial Debug"));
  received_text_->setReadOnly(true);
  auto* run_button = new QPushButton(tr("Run"));  // the caption names the state
  auto* send_button = new QPushButton(tr("Send"));

  auto* layout = new QGridLayout(this);
  layout->addLayout(Column(show_hex_, run_button), 0, 0);
  layout->addWidget(received_text_, 0, 1);
  layout->addLayout(Column(send_hex_, send_button), 1, 0);
  layout->addWidget(send_text_, 1, 1);
  layout->setRowStretch(0, kReceivedShare);
  layout->setRowStretch(1, 1);
  resize(kInitialSize);

  connect(show_hex_, &QCheckBox::toggled, this, &CSbqComCtrlDlg::ShowReceived);
  connect(send_button, &QPushButton::clicked, this, &CSbqComCtrlDlg::Send);
  connect(run_button, &QPushButton::clicked, this, [this, run_button] {
    showing_ = !showing_;
    run_button->setText(showing_ ? tr("Run") : tr("Pause"));
  });
}

void CSbqComCtrlDlg::Receive(std::span<const std::uint8_t> bytes, bool is_signed) {
  if (!showing_) return;
  const std::scoped_lock lock(mutex_);
  received_.assign(bytes.begin(), bytes.end());
  received_signed_ = is_signed;
  show_received_.Request();
}

void CSbqComCtrlDlg::ShowReceived() {
  std::unique_lock lock(mutex_);
  const std::vector<std::uint8_t> bytes = received_;
  const ByteNotation decimal = received_signed_ ? ByteNotation::kSigned : ByteNotation::kUnsigned;
  lock.unlock();
  received_text_->setPlainText(FormatBytes(bytes, show_hex_->isChecked() ? ByteNotation::kHexadecimal : decimal));
}

void CSbqComCtrlDlg::Send() {
  const QScopedValueRollback sending(sending_, true);
  const QString text = send_text_->toPlainText();
  const TypedBytes typed = send_hex_->isChecked() ? BytesOfHexText(text) : BytesOfText(text);
  if (!typed.complaint.isEmpty()) ShowMessage(this, typed.complaint);
  if (!typed.bytes.empty() && !send_(typed.bytes))
    ShowMessage(this, tr("Send failed, make sure the serial port is open!"));
}

}  // namespace korvane::halvard

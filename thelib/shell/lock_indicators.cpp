#include "shell/lock_indicators.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace korvane {
namespace {

xcb_connection_t* X11Connection() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

LockIndicators::LockIndicators() {
  if (X11Connection() == nullptr) return;
  // In the order of the keyboard's lamps.
  labels_ = {new QLabel(tr("CAP")), new QLabel(tr("NUM")), new QLabel(tr("SCRL"))};
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 6, 0);
  layout->setSpacing(12);
  for (QLabel* label : labels_) layout->addWidget(label);
  qGuiApp->installEventFilter(this);
  Refresh();
}

bool LockIndicators::eventFilter(QObject* watched, QEvent* event) {
  if (watched->isWindowType() && (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusIn)) Refresh();
  return false;
}

void LockIndicators::Refresh() {
  xcb_connection_t* x11 = X11Connection();
  const std::unique_ptr<xcb_get_keyboard_control_reply_t, decltype(&free)> keyboard(
      xcb_get_keyboard_control_reply(x11, xcb_get_keyboard_control(x11), nullptr), &free);
  if (!keyboard) return;
  for (std::size_t lamp = 0; lamp < labels_.size(); ++lamp) {
    labels_[lamp]->setEnabled((keyboard->led_mask >> lamp & 1U) != 0);
  }
}

}  // namespace korvane

#include "shell/task_bar.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <memory>
#include <string_view>

namespace korvane {
namespace {

xcb_atom_t Atom(xcb_connection_t* x11, std::string_view name) {
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
      xcb_intern_atom_reply(x11, xcb_intern_atom(x11, 0, static_cast<std::uint16_t>(name.size()), name.data()),
                            nullptr),
      &free);
  return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

void KeepOffTaskBar(QWidget& window) {
  // The offscreen platform may answer for X11 too, without a connection.
  const auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (QGuiApplication::platformName() != "xcb" || native == nullptr || native->connection() == nullptr) return;
  xcb_connection_t* x11 = native->connection();
  // The window manager reads the state of a window when it is mapped, and Qt keeps what it does not set itself.
  const std::array states{Atom(x11, "_NET_WM_STATE_SKIP_TASKBAR"), Atom(x11, "_NET_WM_STATE_SKIP_PAGER")};
  xcb_change_property(x11, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window.winId()), Atom(x11, "_NET_WM_STATE"),
                      XCB_ATOM_ATOM, 32, states.size(), states.data());
  xcb_flush(x11);
}

}  // namespace korvane

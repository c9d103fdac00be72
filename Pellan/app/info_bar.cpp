#include "Pellan/app/info_bar.h"

#include "shell/ini_settings.h"

namespace korvane::pellan {
namespace {

constexpr char kGeometryKey[] = "InfoBarGeometry";
constexpr char kShownKey[] = "InfoBar";
constexpr QRect kFirstPlace{300, 200, 240, 200};
constexpr int kMargin = 6;

}  // namespace

CInfoBar::CInfoBar(QWidget* frame) : QLabel(frame, Qt::Tool) {
  setWindowTitle(tr("Filter Parameter"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFrameStyle(Panel | Sunken);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setMargin(kMargin);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setTextFormat(Qt::PlainText);
}

void CInfoBar::RestoreLayout(const Settings& settings) {
  if (!restoreGeometry(GetBytes(settings, kGeometryKey))) setGeometry(kFirstPlace);
  setVisible(settings.GetBool(kShownKey, true));
}

void CInfoBar::SaveLayout(Settings& settings) const {
  SetBytes(settings, kGeometryKey, saveGeometry());
  settings.SetBool(kShownKey, !isHidden());
}

}  // namespace korvane::pellan

#include "shell/skins.h"

#include <QApplication>
#include <QToolTip>
#include <array>

#include "shell/suite_style.h"

namespace korvane {
namespace {

struct SkinColours {
  const char* name;
  QRgb window, base, button, text, accent, link, workspace;
};

constexpr std::array<SkinColours, kSkinCount> kSkins = {{
    {QT_TRANSLATE_NOOP("Skin", "Blue Style"), 0xd9e6f7, 0xfbfdff, 0xe6effb, 0x14284b, 0x2563b8, 0x1552a8, 0x8ba7cf},
    {QT_TRANSLATE_NOOP("Skin", "Black Style"), 0x2b2d31, 0x1e1f22, 0x3b3e44, 0xe8e9ec, 0x3a70b8, 0x7db7ff, 0x141517},
    {QT_TRANSLATE_NOOP("Skin", "Silver Style"), 0xd7d9de, 0xfafafb, 0xe4e5e9, 0x202228, 0x5b6478, 0x1552a8, 0x9a9ea8},
    {QT_TRANSLATE_NOOP("Skin", "Aqua Style"), 0xcfe9e8, 0xf8fefe, 0xdff2f1, 0x0e3236, 0x0d7680, 0x0a6068, 0x7db3b2},
    {QT_TRANSLATE_NOOP("Skin", "Windows7 Style"), 0xf4f5f7, 0xffffff, 0xfbfbfc, 0x101010, 0x0a6fcb, 0x0060c0, 0xb7c0cc},
}};

const SkinColours& Colours(Skin skin) { return kSkins.at(static_cast<std::size_t>(skin)); }

}  // namespace

QString SkinName(Skin skin) { return QApplication::translate("Skin", Colours(skin).name); }

QPalette SkinPalette(Skin skin) {
  const SkinColours& colours = Colours(skin);
  QPalette palette(QColor(colours.button), QColor(colours.window));
  const QColor faint = Blend(colours.window, colours.text, 0.45F);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
    palette.setColor(role, colours.text);
    palette.setColor(QPalette::Disabled, role, faint);
  }
  palette.setColor(QPalette::Base, colours.base);
  palette.setColor(QPalette::Disabled, QPalette::Base, Blend(colours.base, colours.window, 0.6F));
  palette.setColor(QPalette::AlternateBase, Blend(colours.base, colours.window, 0.4F));
  palette.setColor(QPalette::ToolTipBase, colours.base);
  palette.setColor(QPalette::PlaceholderText, faint);
  palette.setColor(QPalette::Mid, Blend(colours.window, colours.text, 0.25F));
  palette.setColor(QPalette::Dark, colours.workspace);
  palette.setColor(QPalette::Highlight, colours.accent);
  palette.setColor(QPalette::Disabled, QPalette::Highlight, faint);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Link, colours.link);
  palette.setColor(QPalette::LinkVisited, colours.link);
  return palette;
}

void ApplySkin(Skin skin) {
  if (QApplication::instance()->findChild<SuiteStyle*>() == nullptr) QApplication::setStyle(new SuiteStyle);
  const QPalette palette = SkinPalette(skin);
  QApplication::setPalette(palette);
  QToolTip::setPalette(palette);
}

}  // namespace korvane

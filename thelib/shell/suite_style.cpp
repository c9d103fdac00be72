#include "shell/suite_style.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "panes/icons.h"

namespace korvane {
namespace {

bool IsActive(const QStyleOption& option) { return option.state.testFlag(QStyle::State_Active); }

QColor FrameColour(const QStyleOption& option) {
  return IsActive(option) ? option.palette.highlight().color()
                          : Blend(option.palette.window().color(), option.palette.windowText().color(), 0.12F);
}

/// Lends an option, for one call, the palette of the same colours that earlier calls were given. A style receives its
/// options as const, but each is its caller's own, made for this call.
class LentPalette {
 public:
  LentPalette(const QStyleOption* option, SharedPalettes& palettes) : option_(const_cast<QStyleOption*>(option)) {
    if (option_ != nullptr) saved_ = std::exchange(option_->palette, palettes.Find(option_->palette));
  }
  LentPalette(const LentPalette&) = delete;
  LentPalette& operator=(const LentPalette&) = delete;
  ~LentPalette() {
    if (option_ != nullptr) option_->palette = saved_;
  }

 private:
  QStyleOption* option_;
  QPalette saved_;
};

}  // namespace

QPalette SharedPalettes::Find(const QPalette& palette) {
  const auto same = std::ranges::find_if(known_, [&](const QPalette& known) {
    return known.isCopyOf(palette) || (known == palette && known.resolveMask() == palette.resolveMask());
  });
  if (same == known_.end()) {
    if (known_.size() == kMaxPalettes) known_.pop_back();
    known_.push_front(palette);
    return palette;
  }
  QPalette shared = *same;
  shared.setCurrentColorGroup(palette.currentColorGroup());  // which is no part of the identity
  return shared;
}

QColor Blend(const QColor& from, const QColor& to, float share) {
  return QColor::fromRgbF(std::lerp(from.redF(), to.redF(), share), std::lerp(from.greenF(), to.greenF(), share),
                          std::lerp(from.blueF(), to.blueF(), share));
}

void SuiteStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  const LentPalette shared(option, palettes_);
  if (element == PE_FrameWindow) return painter->fillRect(option->rect, FrameColour(*option));
  if (element == PE_IndicatorToolBarSeparator) {
    const QRect& rect = option->rect;
    const QRect line = option->state.testFlag(State_Horizontal)
                           ? QRect(rect.center().x(), rect.top() + 4, 1, rect.height() - 8)
                           : QRect(rect.left() + 4, rect.center().y(), rect.width() - 8, 1);
    return painter->fillRect(line, option->palette.mid());
  }
  if (element == PE_PanelButtonTool && option->state.testFlag(State_On)) {
    QColor accent = option->palette.highlight().color();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(accent);
    accent.setAlphaF(option->state.testFlag(State_MouseOver) ? 0.3F : 0.18F);
    painter->setBrush(accent);
    painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    return painter->restore();
  }
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  if (element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton) {
    // Fusion outlines these with a darker window colour, which a dark skin swallows.
    QStyleOptionButton outlined = button != nullptr ? *button : QStyleOptionButton();
    outlined.QStyleOption::operator=(*option);
    if (option->palette.window().color().lightness() < 128) {
      outlined.palette.setColor(QPalette::Window, Qt::lightGray);
      outlined.palette = palettes_.Find(outlined.palette);
    }
    return QProxyStyle::drawPrimitive(element, &outlined, painter, widget);
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  // Without a lighter edge, a menu or list of a dark skin melts into the rows beneath it.
  if ((element == PE_PanelMenu || element == PE_Frame) && widget != nullptr && widget->windowType() == Qt::Popup) {
    qDrawPlainRect(painter, option->rect, option->palette.mid().color());
  }
}

void SuiteStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  const LentPalette shared(option, palettes_);
  if (element == CE_ToolBar) return painter->fillRect(option->rect, option->palette.window());
  QProxyStyle::drawControl(element, option, painter, widget);
}

void SuiteStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const {
  const LentPalette shared(option, palettes_);
  const auto* bar = control == CC_TitleBar ? qstyleoption_cast<const QStyleOptionTitleBar*>(option) : nullptr;
  if (bar != nullptr) return DrawTitleBar(*bar, *painter, widget);
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void SuiteStyle::DrawTitleBar(const QStyleOptionTitleBar& bar, QPainter& painter, const QWidget* widget) const {
  const auto area = [&](SubControl part) { return subControlRect(CC_TitleBar, &bar, part, widget); };
  const QIcon::Mode mode = IsActive(bar) ? QIcon::Selected : QIcon::Normal;
  const QColor ink = bar.palette.color(IsActive(bar) ? QPalette::HighlightedText : QPalette::WindowText);

  painter.save();
  painter.fillRect(bar.rect, FrameColour(bar));
  painter.setPen(ink);
  painter.drawText(area(SC_TitleBarLabel).adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, bar.text);
  bar.icon.paint(&painter, area(SC_TitleBarSysMenu), Qt::AlignCenter, mode);

  const std::pair<SubControl, StandardPixmap> buttons[] = {{SC_TitleBarMinButton, SP_TitleBarMinButton},
                                                           {SC_TitleBarNormalButton, SP_TitleBarNormalButton},
                                                           {SC_TitleBarMaxButton, SP_TitleBarMaxButton},
                                                           {SC_TitleBarCloseButton, SP_TitleBarCloseButton}};
  for (const auto& [part, icon] : buttons) {
    const QRect rect = area(part);
    if (!rect.isValid()) continue;
    if (bar.activeSubControls.testFlag(part)) painter.fillRect(rect, Blend(FrameColour(bar), ink, 0.25F));
    standardIcon(icon, &bar, widget).paint(&painter, rect, Qt::AlignCenter, mode);
  }
  painter.restore();
}

// Toolbars are tight, so that the oscilloscope's seven fit in one row on a laptop.
int SuiteStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    case PM_ToolBarIconSize: return 18;
    case PM_ToolBarSeparatorExtent: return 5;
    case PM_ToolBarItemSpacing:
    case PM_ToolBarFrameWidth: return 0;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

int SuiteStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* result) const {
  switch (hint) {
    case SH_WindowFrame_Mask:
    case SH_EtchDisabledText:
    case SH_ComboBox_Popup:
    case SH_DialogButtonBox_ButtonsHaveIcons: return 0;
    default: return QProxyStyle::styleHint(hint, option, widget, result);
  }
}

QIcon SuiteStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
  switch (icon) {
    case SP_TitleBarMinButton: return Icon("window_minimise");
    case SP_TitleBarMaxButton: return Icon("window_maximise");
    case SP_TitleBarNormalButton: return Icon("window_restore");
    case SP_TitleBarCloseButton:
    case SP_DockWidgetCloseButton: return Icon("window_close");
    case SP_ToolBarHorizontalExtensionButton: return Icon("more_tools");
    default: return QProxyStyle::standardIcon(icon, option, widget);
  }
}

}  // namespace korvane

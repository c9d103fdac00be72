#include "panes/controls/toolbar_parts.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

namespace korvane {
namespace {

constexpr QSize kIconSize(20, 20);

}  // namespace

CFilePropertyToolBar::CFilePropertyToolBar(QWidget* parent) : QToolBar(parent) {
  setMovable(false);
  setIconSize(kIconSize);
}

QAction* CFilePropertyToolBar::AddTextButton(const QIcon& icon, const QString& text) {
  QAction* action = addAction(icon, text);
  static_cast<QToolButton*>(widgetForAction(action))->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  return action;
}

CToolbarLabel::CToolbarLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
}

void CToolbarLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
  painter.drawText(contentsRect(), Qt::AlignCenter, text());
}

CClassViewMenuButton::CClassViewMenuButton(QWidget* parent) : QToolButton(parent), choices_(new QActionGroup(this)) {
  setAutoRaise(true);
  setIconSize(kIconSize);
  setPopupMode(MenuButtonPopup);
  setMenu(new QMenu(this));
  connect(choices_, &QActionGroup::triggered, this, &CClassViewMenuButton::ShowChoice);
  connect(this, &QToolButton::clicked, this, [this] {
    if (QAction* choice = choices_->checkedAction()) choice->trigger();
  });
}

QAction* CClassViewMenuButton::AddChoice(const QIcon& icon, const QString& text) {
  QAction* choice = choices_->addAction(menu()->addAction(icon, text));
  choice->setCheckable(true);
  choice->setIconVisibleInMenu(false);  // it would take the place of the tick
  if (!choices_->checkedAction()) {
    choice->setChecked(true);
    ShowChoice(choice);
  }
  return choice;
}

void CClassViewMenuButton::ShowChoice(const QAction* choice) {
  setIcon(choice->icon());
  setText(choice->text());
  setToolTip(choice->toolTip());
}

}  // namespace korvane

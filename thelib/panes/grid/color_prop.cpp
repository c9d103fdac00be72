#include "panes/grid/color_prop.h"

#include <QLineEdit>
#include <QRegularExpression>

#include "panes/controls/color_menu.h"
#include "panes/grid/property_tree.h"
#include "panes/message_box.h"

namespace korvane {
namespace {

constexpr QSize kPatchSize(24, 12);
constexpr QSize kMenuPatchSize(16, 16);

/// Six hexadecimal digits, with or without '#'.
bool IsHexColor(const QString& text) {
  static const QRegularExpression pattern("^#?[0-9A-Fa-f]{6}$");
  return pattern.match(text).hasMatch();
}

}  // namespace

CMFCPropertyGridColorPropertyEx::CMFCPropertyGridColorPropertyEx(QString name, const QColor& value, QString description)
    : ValueItem(std::move(name), value, std::move(description)), default_color_(value) {}

QString CMFCPropertyGridColorPropertyEx::FormatProperty() const { return Value().name().mid(1).toUpper(); }

void CMFCPropertyGridColorPropertyEx::Present(QTreeWidgetItem& row) const {
  PropertyItem::Present(row);
  if (Tree()) row.setIcon(PropertyTree::kValueColumn, SwatchIcon(Value(), kPatchSize, *Tree()));
}

QWidget* CMFCPropertyGridColorPropertyEx::CreateEditor(QWidget* parent) {
  auto* line = new QLineEdit(parent);
  line->setFrame(false);
  line->setMaxLength(7);
  return line;
}

bool CMFCPropertyGridColorPropertyEx::OnUpdateValue(const QString& text) {
  const QString typed = text.trimmed();
  if (typed.isEmpty()) return true;
  if (!IsHexColor(typed)) {
    ShowMessage(Tree(), PropertyTree::tr("A colour is six hexadecimal digits: red, green and blue, as in FF0000."));
    return false;
  }
  Enter(QColor(typed.startsWith('#') ? typed : '#' + typed));
  return true;
}

void CMFCPropertyGridColorPropertyEx::Activate() {
  PropertyTree* tree = Tree();
  if (!tree) return;
  auto* menu = new ColorMenu(Value(), tree);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->Other()->setText(PropertyTree::tr("Other..."));
  auto* reset = new QAction(SwatchIcon(default_color_, kMenuPatchSize, *tree), PropertyTree::tr("Default..."), menu);
  menu->insertAction(menu->actions().constFirst(), reset);

  // The row may be gone by the time a colour is chosen.
  const auto self = std::static_pointer_cast<CMFCPropertyGridColorPropertyEx>(shared_from_this());
  const auto choose = [self](const QColor& color) {
    if (PropertyTree* tree = self->Tree()) tree->Dispatch(*self, [&] { self->Enter(color); });
  };
  QObject::connect(reset, &QAction::triggered, menu, [choose, color = default_color_] { choose(color); });
  QObject::connect(menu, &ColorMenu::ColorChosen, menu, choose);
  menu->popup(tree->viewport()->mapToGlobal(tree->ButtonRect(*this).bottomLeft()));
}

}  // namespace korvane

#include "panes/controls/multi_select_tree.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace korvane {
namespace {

bool IsBelow(QModelIndex index, const QModelIndex& ancestor) {
  while (index.isValid() && index.parent() != ancestor) index = index.parent();
  return index.isValid();
}

}  // namespace

class CTreeCtrlEx::Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(CTreeCtrlEx& tree) : QStyledItemDelegate(&tree), tree_(tree) {}

  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    emit tree_.LabelEdited(tree_.itemFromIndex(index), static_cast<QLineEdit*>(editor)->text());
  }

 private:
  CTreeCtrlEx& tree_;
};

CTreeCtrlEx::CTreeCtrlEx(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setUniformRowHeights(true);
  // Names that differ only near their end, or only in their type, stay told apart in a narrow pane.
  setTextElideMode(Qt::ElideMiddle);
  setSelectionMode(ExtendedSelection);
  setEditTriggers(SelectedClicked | EditKeyPressed);
  setItemDelegate(new Delegate(*this));
  connect(this, &QTreeWidget::itemCollapsed, this, &CTreeCtrlEx::DeselectDescendants);
}

std::vector<QTreeWidgetItem*> CTreeCtrlEx::SelectedItems() const {
  std::vector<QTreeWidgetItem*> items;
  for (QTreeWidgetItem* item = topLevelItem(0); item; item = itemBelow(item)) {
    if (item->isSelected()) items.push_back(item);
  }
  return items;
}

QTreeWidgetItem* CTreeCtrlEx::GetFirstSelectedItem() const {
  const auto items = SelectedItems();
  return items.empty() ? nullptr : items.front();
}

void CTreeCtrlEx::DeselectDescendants(const QTreeWidgetItem* item) {
  const QModelIndex collapsed = indexFromItem(item);
  QItemSelection hidden;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (IsBelow(range.topLeft(), collapsed)) hidden.append(range);
  }
  selectionModel()->select(hidden, QItemSelectionModel::Deselect);
}

void CTreeCtrlEx::mousePressEvent(QMouseEvent* event) {
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  pressed_on_current_ = item == currentItem();
  if (event->button() != Qt::RightButton) return QTreeWidget::mousePressEvent(event);

  if (!item) {
    clearSelection();
  } else if (selectedIndexes().size() < 2) {
    setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
  }
  emit RightClicked();
}

bool CTreeCtrlEx::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // A click that only narrows a multiple selection down must not start editing.
  if (trigger == SelectedClicked && !pressed_on_current_) return false;
  return QTreeWidget::edit(index, trigger, event);
}

bool CTipTreeCtrl::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return CTreeCtrlEx::viewportEvent(event);
  const auto& request = *static_cast<QHelpEvent*>(event);
  const QTreeWidgetItem* item = itemAt(request.pos());
  if (!item || !visualItemRect(item).contains(request.pos())) {
    QToolTip::hideText();
    return true;
  }
  const QString title = item->text(0).isEmpty() ? tr("Information") : item->text(0);
  const QString info = item->toolTip(0).trimmed().remove('\r');
  const QString tip = QString("<p style='white-space:pre'><b>%1</b><br>%2</p>")
                          .arg(title.toHtmlEscaped(), (info.isEmpty() ? title : info).toHtmlEscaped());
  QToolTip::showText(request.globalPos(), tip, viewport(), visualItemRect(item));
  return true;
}

}  // namespace korvane

#include "panes/grid/property_tree.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <typeinfo>
#include <utility>

#include "panes/grid/property_delegate.h"

namespace korvane {
namespace {

constexpr int kItemRole = Qt::UserRole;
constexpr int kIndentation = 12;
// Bounds of the name column's share of the width while it follows what the two columns need.
constexpr double kNarrowestNameShare = 0.4;
constexpr double kWidestNameShare = 0.6;

}  // namespace

PropertyTree::PropertyTree(QWidget* parent) : QTreeWidget(parent), root_(std::make_shared<PropertyItem>(QString())) {
  root_->tree_ = this;
  root_->row_ = invisibleRootItem();
  setHeaderLabels({tr("Property"), tr("Value")});
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);  // which would keep a width that lets the rows slide sideways
  header()->setSectionResizeMode(kValueColumn, QHeaderView::Stretch);
  setItemDelegate(new PropertyDelegate(this));
  setEditTriggers(NoEditTriggers);
  setIndentation(kIndentation);
  setUniformRowHeights(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    if (column == kNameColumn && !resizing_) name_share_ = static_cast<double>(width) / viewport()->width();
    updateEditorGeometries();
  });
  connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
    if (name_share_ || std::exchange(fit_pending_, true)) return;
    QTimer::singleShot(0, this, [this] {
      fit_pending_ = false;
      FitColumns();
    });
  });
}

PropertyTree::~PropertyTree() {
  CloseEditor();
  root_->Detach();
}

void PropertyTree::Clear() {
  CloseEditor();
  const auto items = std::exchange(root_->children_, {});
  for (const auto& item : items) item->Detach();
  clear();
}

PropertyItem* PropertyTree::ItemOf(const QModelIndex& index) {
  return static_cast<PropertyItem*>(index.siblingAtColumn(kNameColumn).data(kItemRole).value<void*>());
}

QTreeWidgetItem* PropertyTree::AppendRow(QTreeWidgetItem& parent, PropertyItem& item) {
  auto* row = new QTreeWidgetItem({item.Name()});
  row->setData(kNameColumn, kItemRole, QVariant::fromValue<void*>(&item));
  row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  parent.addChild(row);
  row->setExpanded(true);
  row->setFirstColumnSpanned(IsGroup(item));
  return row;
}

bool PropertyTree::IsGroup(const PropertyItem& item) { return typeid(item) == typeid(PropertyItem); }

bool PropertyTree::IsCheckBox(const PropertyItem& item) {
  return item.row_ && item.row_->data(kNameColumn, Qt::CheckStateRole).isValid();
}

void PropertyTree::Reveal(const PropertyItem& item) { scrollToItem(item.row_); }

QRect PropertyTree::CellRect(const PropertyItem& item, int column) const { return visualRect(IndexOf(item, column)); }

QRect PropertyTree::CheckBoxRect(const PropertyItem& item) const {
  if (!IsCheckBox(item)) return {};
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = CellRect(item, kNameColumn);
  static_cast<const PropertyDelegate*>(itemDelegate())->initStyleOption(&option, IndexOf(item, kNameColumn));
  return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

QRect PropertyTree::ButtonRect(const PropertyItem& item) const {
  return item.HasButton() ? PropertyDelegate::ButtonIn(CellRect(item, kValueColumn)) : QRect();
}

void PropertyTree::Dispatch(PropertyItem& item, const std::function<void()>& action) {
  const auto keep_alive = item.shared_from_this();
  const QScopedValueRollback busy(dispatch_depth_, dispatch_depth_ + 1);
  action();
}

void PropertyTree::Activate(PropertyItem& item) {
  if (item.AcceptsInput()) Dispatch(item, [&item] { item.Activate(); });
}

bool PropertyTree::TakesSpaceKey() const {
  const PropertyItem* item = ItemOf(currentIndex());
  return item && (IsCheckBox(*item) || item->HasButton());
}

bool PropertyTree::event(QEvent* event) {
  // A program may have its own use for the space bar; on a check box or button the row comes first.
  if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
      TakesSpaceKey()) {
    event->accept();
    return true;
  }
  return QTreeWidget::event(event);
}

void PropertyTree::mousePressEvent(QMouseEvent* event) {
  // Committing can move the rows, so the click is resolved first.
  const QPoint point = event->position().toPoint();
  const QModelIndex index = indexAt(point);
  const auto item = index.isValid() ? ItemOf(index)->shared_from_this() : nullptr;
  if (!FinishEditing() || !item || !item->IsVisible()) return;
  if (!visualItemRect(item->row_).contains(QPoint(viewport()->width() - 1, point.y()))) return;

  QTreeWidget::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  if (CheckBoxRect(*item).contains(point) || ButtonRect(*item).contains(point)) {
    Activate(*item);
  } else if (CellRect(*item, kValueColumn).contains(point) || item->IsList()) {
    OpenEditor(*item);
  }
}

void PropertyTree::mouseReleaseEvent(QMouseEvent* event) {
  QTreeWidget::mouseReleaseEvent(event);
  // Not at the press: an open list takes a release outside itself as the sign to close.
  if (event->button() == Qt::LeftButton) DropListDown();
}

void PropertyTree::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  PropertyItem* item = ItemOf(indexAt(point));
  if (!item || event->button() != Qt::LeftButton || editor_) return;
  if (IsGroup(*item)) {
    QTreeWidget::mouseDoubleClickEvent(event);
  } else if (!IsCheckBox(*item)) {
    OpenEditor(*item);
  } else if (!CheckBoxRect(*item).contains(point)) {  // on the box, the first click has toggled it
    Activate(*item);
  }
}

void PropertyTree::keyPressEvent(QKeyEvent* event) {
  if (editor_) return;  // a key that the editor had no use for
  PropertyItem* item = ItemOf(currentIndex());
  if (!item || IsGroup(*item)) return QTreeWidget::keyPressEvent(event);

  const int key = event->key();
  if (key == Qt::Key_Space && TakesSpaceKey()) {
    Activate(*item);
  } else if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
    OpenEditor(*item);
    DropListDown();
  } else if (!event->text().isEmpty() && event->text().front().isPrint()) {
    OpenEditor(*item);
    if (QLineEdit* line = EditorLine()) line->insert(event->text());
    DropListDown();
  } else {
    QTreeWidget::keyPressEvent(event);
  }
}

void PropertyTree::resizeEvent(QResizeEvent* event) {
  const QScopedValueRollback resizing(resizing_, true);
  QTreeWidget::resizeEvent(event);
  FitColumns();
  if (edited_) Reveal(*edited_);  // a long description may just have taken the row's place
}

void PropertyTree::FitColumns() {
  double share = name_share_.value_or(kWidestNameShare);
  if (!name_share_) {
    const int names = WidestCell(kNameColumn);
    const int values = WidestCell(kValueColumn);
    if (names > 0 && values > 0) {
      share = std::clamp(static_cast<double>(names) / (names + values), kNarrowestNameShare, kWidestNameShare);
    }
  }
  const QScopedValueRollback resizing(resizing_, true);
  setColumnWidth(kNameColumn, qRound(viewport()->width() * share));
}

int PropertyTree::WidestCell(int column) {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  int widest = 0;
  for (QTreeWidgetItemIterator rows(this); *rows != nullptr; ++rows) {
    const QTreeWidgetItem* row = *rows;
    if (row->isHidden() || row->isFirstColumnSpanned()) continue;  // a group's title has the whole width
    int width = itemDelegate()->sizeHint(option, indexFromItem(row, column)).width();
    if (column == kNameColumn) {
      int depth = rootIsDecorated() ? 1 : 0;
      for (const QTreeWidgetItem* parent = row->parent(); parent != nullptr; parent = parent->parent()) ++depth;
      width += depth * indentation();
    }
    widest = std::max(widest, width);
  }
  return widest;
}

void PropertyTree::OpenEditor(PropertyItem& item) {
  if (!item.AcceptsInput()) return;
  editor_ = item.CreateEditor(viewport());
  if (!editor_) return;
  edited_ = item.shared_from_this();
  editor_->installEventFilter(this);
  if (QWidget* popup = ListPopup()) popup->installEventFilter(this);
  editor_->setAutoFillBackground(true);
  updateEditorGeometries();
  editor_->setFocus();
  if (QLineEdit* line = EditorLine()) {
    unedited_text_ = item.FormatProperty();
    line->setText(unedited_text_);
    line->selectAll();
  }
}

QWidget* PropertyTree::ListPopup() const {
  auto* list = qobject_cast<QComboBox*>(editor_);
  return list ? list->view()->window() : nullptr;
}

// A press beside an open list closes the list, and some window systems (X11) keep that press from the widget under it:
// the row that the user meant would need a second click. So a press on another row is the grid's own, once the list
// has closed.
void PropertyTree::TakePressBesideList(QWidget& popup, const QMouseEvent& press) {
  const QPoint global = press.globalPosition().toPoint();
  if (press.button() != Qt::LeftButton || popup.rect().contains(popup.mapFromGlobal(global)) ||
      QApplication::widgetAt(global) != viewport()) {
    return;
  }
  const QPoint point = viewport()->mapFromGlobal(global);
  const PropertyItem* item = ItemOf(indexAt(point));
  if (!item || item == edited_.get()) return;  // a press on the open row only closes its list, as one on the list does
  popup.setAttribute(Qt::WA_NoMouseReplay);    // or a platform that passes the press on would bring it a second time
  QTimer::singleShot(0, this, [this, point] { PressBesideList(point); });
}

void PropertyTree::PressBesideList(const QPoint& point) {
  QMouseEvent press(QEvent::MouseButtonPress, point, viewport()->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  mousePressEvent(&press);
  // The release, if it comes, goes to a list opened as by a press on it: one that follows a press does not close it.
  auto* list = qobject_cast<QComboBox*>(editor_);
  if (!list || list->isEditable() || list->view()->isVisible()) return;
  const QPoint centre = list->rect().center();
  QMouseEvent open(QEvent::MouseButtonPress, centre, list->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(list, &open);
}

void PropertyTree::DropListDown() {
  auto* list = qobject_cast<QComboBox*>(editor_);
  if (list && !list->isEditable()) list->showPopup();
}

void PropertyTree::updateEditorGeometries() {
  if (!editor_) return;
  const QRect cell = CellRect(*edited_, kValueColumn);
  editor_->setGeometry(cell.adjusted(0, 0, -ButtonRect(*edited_).width(), 0));
  editor_->setVisible(cell.isValid());
}

QLineEdit* PropertyTree::EditorLine() const {
  if (!editor_) return nullptr;
  auto* line = qobject_cast<QLineEdit*>(editor_);
  return line ? line : editor_->findChild<QLineEdit*>();
}

bool PropertyTree::CommitEditor() {
  // A message box shown by the row takes the focus, which must not commit a second time.
  if (IsBusy()) return false;
  const QLineEdit* line = EditorLine();
  if (!line || line->text() == unedited_text_) return true;

  const auto item = edited_;
  bool accepted = false;
  Dispatch(*item, [&, text = line->text()] { accepted = item->OnUpdateValue(text); });
  if (edited_ != item) return accepted;
  if (!isVisible()) {
    CloseEditor();  // or it would take keys unseen, for a source that may be gone
  } else if (accepted) {
    unedited_text_ = item->FormatProperty();
    EditorLine()->setText(unedited_text_);
  } else {
    editor_->setFocus();
    EditorLine()->selectAll();
  }
  return accepted;
}

void PropertyTree::CloseEditor() {
  edited_.reset();
  QWidget* editor = std::exchange(editor_, nullptr);
  if (!editor) return;
  editor->removeEventFilter(this);
  if (editor->hasFocus()) setFocus();
  if (auto* list = qobject_cast<QComboBox*>(editor)) list->hidePopup();
  editor->hide();

  // The editor may be closing from one of its own events, below a dialog that runs an event loop.
  auto* reaper = new QTimer(editor);
  connect(reaper, &QTimer::timeout, this, [this, editor] {
    if (!IsBusy()) editor->deleteLater();
  });
  reaper->start(QApplication::doubleClickInterval());
}

bool PropertyTree::FinishEditing() {
  if (!editor_) return true;
  if (!CommitEditor()) return false;
  CloseEditor();
  return true;
}

void PropertyTree::FinishEditingWithoutFocus() {
  if (!editor_ || editor_->hasFocus()) return;
  const QWidget* popup = QApplication::activePopupWidget();
  if (!popup || popup->parentWidget() != editor_) FinishEditing();  // its own open list does not count
}

bool PropertyTree::HandleEditorKey(QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Escape: CloseEditor(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: FinishEditing(); return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (!qobject_cast<QLineEdit*>(editor_)) return false;  // spin boxes and lists use these keys themselves
      if (FinishEditing()) QTreeWidget::keyPressEvent(&event);
      return true;
    default: return false;
  }
}

bool PropertyTree::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched != nullptr && watched == ListPopup()) {
    TakePressBesideList(*ListPopup(), *static_cast<QMouseEvent*>(event));
    return false;
  }
  if (watched != editor_) return QTreeWidget::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) return HandleEditorKey(*static_cast<QKeyEvent*>(event));
  if (event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Deferred, because a message box must not open in the middle of a change of focus.
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
      QTimer::singleShot(0, this, &PropertyTree::FinishEditingWithoutFocus);
    }
  }
  return false;
}

}  // namespace korvane

#pragma once

#include <QPointer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <optional>

#include "panes/grid/property_item.h"

class QLineEdit;

namespace korvane {

/// The two-column view inside a `PropertyGrid`: draws the rows, takes mouse and keys, and runs the one in-place editor.
class PropertyTree : public QTreeWidget {
  Q_OBJECT

 public:
  static constexpr int kNameColumn = 0;
  static constexpr int kValueColumn = 1;

  explicit PropertyTree(QWidget* parent);
  ~PropertyTree() override;

  PropertyItem& Root() { return *root_; }
  void Clear();
  static PropertyItem* ItemOf(const QModelIndex& index);
  /// A group only holds other rows.
  static bool IsGroup(const PropertyItem& item);
  QModelIndex IndexOf(const PropertyItem& item, int column) const { return indexFromItem(item.row_, column); }

  /// Opens the groups above `item` and scrolls to it.
  void Reveal(const PropertyItem& item);

  // In viewport coordinates.
  QRect CellRect(const PropertyItem& item, int column) const;
  QRect CheckBoxRect(const PropertyItem& item) const;
  QRect ButtonRect(const PropertyItem& item) const;

  QWidget* Editor() const { return editor_; }
  /// Hands edited text to its row and leaves the editor open. False when the row refused the text.
  bool CommitEditor();
  /// Closes the editor and discards its text.
  void CloseEditor();

  /// Every call that can reach a handler goes through here: `item` outlives `action` even if the grid is cleared.
  void Dispatch(PropertyItem& item, const std::function<void()>& action);
  /// True while a handler runs, which can be long if it shows a dialog. The view must not be deleted meanwhile.
  bool IsBusy() const { return dispatch_depth_ > 0; }

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void updateEditorGeometries() override;

 private:
  friend class PropertyItem;

  static QTreeWidgetItem* AppendRow(QTreeWidgetItem& parent, PropertyItem& item);
  static bool IsCheckBox(const PropertyItem& item);

  bool TakesSpaceKey() const;
  void Activate(PropertyItem& item);
  void OpenEditor(PropertyItem& item);
  void DropListDown();
  QWidget* ListPopup() const;
  void TakePressBesideList(QWidget& popup, const QMouseEvent& press);
  void PressBesideList(const QPoint& point);
  bool FinishEditing();
  void FinishEditingWithoutFocus();
  bool HandleEditorKey(QKeyEvent& event);
  QLineEdit* EditorLine() const;

  std::shared_ptr<PropertyItem> root_;
  std::shared_ptr<PropertyItem> edited_;
  QPointer<QWidget> editor_;
  QString unedited_text_;
  int dispatch_depth_ = 0;
  /// Gives each column a part of the width after what its widest cell needs, until the user drags the header.
  void FitColumns();
  int WidestCell(int column);

  std::optional<double> name_share_;  // of the width, once the user has dragged the header
  bool resizing_ = false;
  bool fit_pending_ = false;
};

}  // namespace korvane

#pragma once

#include <QTreeWidget>
#include <vector>

namespace korvane {

/// A one-column tree with Ctrl and Shift selection in which nothing hidden is ever selected. A slow second click on
/// an editable item edits its label.
class CTreeCtrlEx : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CTreeCtrlEx(QWidget* parent = nullptr);

  /// From top to bottom.
  std::vector<QTreeWidgetItem*> SelectedItems() const;
  QTreeWidgetItem* GetFirstSelectedItem() const;

 signals:
  /// The user finished editing a label. The item keeps its old text: whether it changes is up to the receiver.
  void LabelEdited(QTreeWidgetItem* item, const QString& label);
  /// After the selection has followed the click.
  void RightClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

 private:
  class Delegate;

  void DeselectDescendants(const QTreeWidgetItem* item);

  bool pressed_on_current_ = false;
};

/// Adds tooltips: the item's text as the title, its `Qt::ToolTipRole` data below, both shown as plain text. The data
/// is asked for only when a tooltip is due.
class CTipTreeCtrl : public CTreeCtrlEx {
  Q_OBJECT

 public:
  using CTreeCtrlEx::CTreeCtrlEx;

 protected:
  bool viewportEvent(QEvent* event) override;
};

}  // namespace korvane

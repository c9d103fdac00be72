#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <stdexcept>

#include "panes/grid/property_grid.h"
#include "panes/grid/property_tree.h"
#include "tests/support/qt/widgets.h"

namespace korvane::test {

/// Works a shown property grid with mouse and keys. A row is named by the end of its path, with '|' between the names:
/// "Probe" is the first row of that name, "Probe#2" the second, "CH2|Probe" the one in the group "CH2". Groups are
/// found only by `Group`.
class GridUser {
 public:
  explicit GridUser(PropertyGrid& grid) : tree_(grid.Tree()), alive_(&tree_) {}
  /// The grid somewhere inside `parent`.
  explicit GridUser(const QWidget& parent) : GridUser(Find<PropertyGrid>(parent)) {}

  PropertyItem& Row(const QString& path) const { return Require(path, false); }
  PropertyItem& Group(const QString& path) const { return Require(path, true); }
  bool Shows(const QString& path) const {
    const PropertyItem* row = Search(path, false);
    return row && row->IsVisible();
  }
  /// The visible rows and groups directly inside a group.
  QStringList Names(const QString& group = {}) const {
    QStringList names;
    for (const auto& row : (group.isEmpty() ? tree_.Root() : Group(group)).Children()) {
      if (row->IsVisible()) names << row->Name();
    }
    return names;
  }
  QString Text(const QString& path) const { return Cell(path, PropertyTree::kValueColumn).data().toString(); }
  bool IsTicked(const QString& path) const { return Cell(path, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked; }

  void ClickBox(const QString& path) const { ClickAt(tree_.CheckBoxRect(Revealed(path))); }
  void ClickButton(const QString& path) const { ClickAt(tree_.ButtonRect(Revealed(path))); }
  void ClickValue(const QString& path) const { ClickAt(tree_.CellRect(Revealed(path), PropertyTree::kValueColumn)); }
  void ClickName(const QString& path) const { ClickAt(tree_.CellRect(Revealed(path), PropertyTree::kNameColumn)); }

  /// Replaces the value by typing, and ends with `last_key`.
  void Type(const QString& path, const QString& text, Qt::Key last_key = Qt::Key_Return) const {
    QWidget& editor = OpenEditor(path);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClicks(&editor, text);
    if (last_key != Qt::Key_unknown) QTest::keyClick(&editor, last_key);
  }

  /// What the row's list offers when it is opened.
  QStringList Options(const QString& path) const {
    const QComboBox& list = OpenList(path);
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) texts << list.itemText(i);
    tree_.CloseEditor();
    return texts;
  }

  /// Picks an option; of several with this text, the one after `skip` others.
  void Choose(const QString& path, const QString& text, int skip = 0) const {
    const QComboBox& list = OpenList(path);
    for (int i = 0; i < list.count(); ++i) {
      if (list.itemText(i) != text || skip-- > 0) continue;
      list.view()->setCurrentIndex(list.model()->index(i, 0));
      return QTest::keyClick(list.view(), Qt::Key_Return);
    }
    throw std::runtime_error("no option " + text.toStdString());
  }

  QWidget& OpenEditor(const QString& path) const {
    tree_.CloseEditor();
    ClickValue(path);
    if (!tree_.Editor()) throw std::runtime_error("cannot edit " + path.toStdString());
    return *tree_.Editor();
  }

 private:
  static void Collect(PropertyItem& parent, const QString& prefix, const QString& path, bool group,
                      QList<PropertyItem*>& found) {
    for (const auto& row : parent.Children()) {
      const QString full = prefix + '|' + row->Name();
      if (full.endsWith('|' + path) && row->Children().empty() != group) found << row.get();
      Collect(*row, full, path, group, found);
    }
  }

  PropertyItem* Search(const QString& path, bool group) const {
    QList<PropertyItem*> found;
    Collect(tree_.Root(), "", path.section('#', 0, 0), group, found);
    return found.value(std::max(path.section('#', 1).toInt() - 1, 0));
  }

  PropertyItem& Require(const QString& path, bool group) const {
    PropertyItem* row = Search(path, group);
    if (!row) throw std::runtime_error("no row " + path.toStdString());
    return *row;
  }

  PropertyItem& Revealed(const QString& path) const {
    // What the program was told meanwhile comes first, as it would before a real click. The news of a board that has
    // gone may take the grid away with its set, or fill it anew.
    QApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!alive_) throw std::runtime_error("the grid is gone");
    PropertyItem& row = Row(path);
    if (!row.IsVisible()) throw std::runtime_error(path.toStdString() + " is hidden");
    tree_.Reveal(row);
    return row;
  }

  QModelIndex Cell(const QString& path, int column) const { return tree_.IndexOf(Row(path), column); }
  void ClickAt(const QRect& area) const { QTest::mouseClick(tree_.viewport(), Qt::LeftButton, {}, area.center()); }

  QComboBox& OpenList(const QString& path) const {
    auto& list = dynamic_cast<QComboBox&>(OpenEditor(path));
    if (list.isEditable()) list.showPopup();
    if (!list.view()->isVisible()) throw std::runtime_error("a click did not open " + path.toStdString());
    return list;
  }

  PropertyTree& tree_;
  QPointer<PropertyTree> alive_;
};

}  // namespace korvane::test

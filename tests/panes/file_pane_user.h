#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <stdexcept>

#include "panes/file_pane.h"
#include "panes/qt_text.h"
#include "tests/support/qt/widgets.h"

namespace korvane::test {

inline std::unique_ptr<QMimeData> FileList(const std::vector<std::filesystem::path>& paths) {
  QList<QUrl> urls;
  for (const auto& path : paths) urls << QUrl::fromLocalFile(PathText(path));
  auto data = std::make_unique<QMimeData>();
  data->setUrls(urls);
  return data;
}

/// Drops files on a widget as a file manager does.
inline void DropFiles(QWidget& target, const std::vector<std::filesystem::path>& paths) {
  const auto data = FileList(paths);
  const QPoint point = target.rect().center();
  QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(&target, &enter);
  QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(&target, &drop);
  QApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

/// Works a shown file pane with the mouse. Items are named by the start of their text.
class FilePaneUser {
 public:
  explicit FilePaneUser(CAbsFileProperty& pane) : tree_(pane.Tree()) {}

  /// The visible items from top to bottom.
  QStringList Items() const {
    QStringList texts;
    for (auto* item = tree_.topLevelItem(0); item; item = tree_.itemBelow(item)) texts << item->text(0);
    return texts;
  }

  QTreeWidgetItem& Item(const QString& text) const {
    const auto items = tree_.findItems(text, Qt::MatchStartsWith | Qt::MatchCaseSensitive | Qt::MatchRecursive);
    if (items.isEmpty()) throw std::runtime_error("no item " + text.toStdString());
    return *items.front();
  }

  void Click(const QString& text, Qt::KeyboardModifiers keys = {}) const {
    QTest::mouseClick(tree_.viewport(), Qt::LeftButton, keys, PointOf(text));
  }

  void DoubleClick(const QString& text) const {
    Click(text);
    QTest::mouseDClick(tree_.viewport(), Qt::LeftButton, {}, PointOf(text));
    Settle();
  }

  /// The entries of the item's context menu; disabled ones in brackets.
  QStringList Menu(const QString& text) const {
    QMenu& menu = OpenMenu(text);
    QStringList entries;
    for (const QAction* action : menu.actions()) {
      entries << (action->isEnabled() ? action->text() : '[' + action->text() + ']');
    }
    menu.close();
    return entries;
  }

  /// Chooses `command`, without its '&', from the item's context menu.
  void Run(const QString& text, const QString& command) const {
    QMenu& menu = OpenMenu(text);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&FindAction(menu, command)).center());
    Settle();
  }

  void Rename(const QString& text, const QString& label) const {
    Run(text, "Rename");
    QWidget* editor = tree_.indexWidget(tree_.indexFromItem(&Item(text)));
    if (!editor) throw std::runtime_error("no label editor");
    Type(*editor, label, Qt::Key_Return);
    Settle();
  }

 private:
  /// Commands are queued, a label's end twice.
  static void Settle() {
    for (int i = 0; i < 2; ++i) QApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }

  QPoint PointOf(const QString& text) const {
    tree_.scrollToItem(&Item(text));
    return tree_.visualItemRect(&Item(text)).center();
  }

  QMenu& OpenMenu(const QString& text) const {
    const QPoint point = PointOf(text);
    QTest::mouseClick(tree_.viewport(), Qt::RightButton, {}, point);
    QContextMenuEvent request(QContextMenuEvent::Mouse, point, tree_.viewport()->mapToGlobal(point));
    QApplication::sendEvent(tree_.viewport(), &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) throw std::runtime_error("no context menu");
    return *menu;
  }

  FileTree& tree_;
};

}  // namespace korvane::test

#pragma once

#include <QLabel>
#include <QToolBar>
#include <QToolButton>

namespace korvane {

/// The fixed, borderless toolbar inside a pane.
class CFilePropertyToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit CFilePropertyToolBar(QWidget* parent = nullptr);

  /// A button that shows `text` beside its icon; other buttons show the icon alone.
  QAction* AddTextButton(const QIcon& icon, const QString& text);
};

/// A text in a toolbar that keeps its colour while the toolbar is disabled.
class CToolbarLabel : public QLabel {
  Q_OBJECT

 public:
  explicit CToolbarLabel(const QString& text, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

/// A split button: its arrow offers several commands, its face repeats the one chosen last and shows that one's icon.
class CClassViewMenuButton : public QToolButton {
  Q_OBJECT

 public:
  explicit CClassViewMenuButton(QWidget* parent = nullptr);

  /// The first choice added is the current one. The menu ticks the current choice.
  QAction* AddChoice(const QIcon& icon, const QString& text);

 private:
  void ShowChoice(const QAction* choice);

  QActionGroup* choices_;
};

}  // namespace korvane

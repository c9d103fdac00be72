#pragma once

#include <QDockWidget>

class QLabel;

namespace korvane::pellan {

/// The report of the current filter, in a pane docked beside the views so that it covers none of them. The main
/// window's layout keeps where the user puts it, docked or floating.
class CInfoBar : public QDockWidget {
  Q_OBJECT

 public:
  explicit CInfoBar(QWidget* frame);

  void SetText(const QString& text);
  QString text() const;

 private:
  QLabel* report_;
};

}  // namespace korvane::pellan

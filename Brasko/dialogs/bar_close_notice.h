#pragma once

#include <QDialog>

class QRadioButton;

namespace korvane::brasko {

/// What the bar's close button asks: only the bar, or the whole suite? "Exit App" is chosen when it opens.
class CDesktopBarCloseNotice : public QDialog {
  Q_OBJECT

 public:
  explicit CDesktopBarCloseNotice(QWidget* parent = nullptr);

  bool ExitApp() const;

 private:
  QRadioButton* exit_app_;
};

}  // namespace korvane::brasko

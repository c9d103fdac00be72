#pragma once

#include <QWidget>
#include <array>

class QLabel;

namespace korvane {

/// "CAP", "NUM" and "SCRL", each lit while its keyboard lock is on. Only X11 tells a program their state; elsewhere the
/// widget is empty.
class LockIndicators : public QWidget {
  Q_OBJECT

 public:
  LockIndicators();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refresh();

  std::array<QLabel*, 3> labels_{};
};

}  // namespace korvane

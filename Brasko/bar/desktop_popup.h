#pragma once

#include <QIcon>
#include <QPoint>
#include <QWidget>
#include <optional>

class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace korvane::brasko {

/// A small frameless window that floats above the others, with a caption of its own: an icon, a title, a menu button
/// when it has a menu, and a close button. It can be dragged by any part that is not a control. It deletes itself
/// when it closes, and says so just before.
class DesktopPopup : public QWidget {
  Q_OBJECT

 public:
  enum class Animation { kFade, kSlide };
  struct Look {
    Animation animation = Animation::kFade;
    int animation_ms = 300;
    /// Of 255; with a desktop that blends windows.
    int opacity = 255;
    /// 0: it stays until it is closed.
    int close_after_ms = 0;
  };

  DesktopPopup(const QString& title, const QIcon& icon, QWidget* content, Look look, QMenu* menu = nullptr);

  /// Shows it with its top left corner at `place`, or, without one, at the bottom right of the screen's free area,
  /// `lift` pixels higher.
  void Open(std::optional<QPoint> place, int lift = 0);

 signals:
  /// It is about to go.
  void Closing(DesktopPopup* popup);

 protected:
  /// Asked before it closes. False keeps it open.
  virtual bool MayClose() { return true; }

  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Animate(QPoint place);

  const Look look_;
  std::optional<QPoint> grab_;
};

}  // namespace korvane::brasko

#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>

namespace korvane {

/// The frame of one view. It keeps its place as shares of the area's size, so that an arrangement follows a resize.
class ViewFrame : public QMdiSubWindow {
  Q_OBJECT

 public:
  explicit ViewFrame(QString kind) : kind_(std::move(kind)) { setAttribute(Qt::WA_DeleteOnClose); }

  const QString& Kind() const { return kind_; }
  /// A frame that is not closable refuses to close; deleting it still ends it.
  void SetClosable(bool closable) { closable_ = closable; }
  /// Where the frame is when it is neither minimised nor maximised; (0, 0, 1, 1) is the whole area.
  const QRectF& Place() const { return place_; }
  void SetPlace(const QRectF& place);
  /// The area has changed its size.
  void FollowArea();

  /// Views are as small as the area makes them, or tiled ones would overlap.
  QSize minimumSizeHint() const override;

 signals:
  void Closing();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool IsNormal() const { return !isMinimized() && !isMaximized(); }
  QRect PlaceInPixels() const;
  void NoteUserMove();

  QString kind_;
  QRectF place_;
  bool closable_ = true;
};

/// The area that holds the views, and its arrangements.
class ViewArea : public QMdiArea {
  Q_OBJECT

 public:
  ViewArea();

  /// Shows one frame at a time, each under a tab that cannot be closed.
  void ShowTabs();
  bool ShowsTabs() const { return viewMode() == TabbedView; }

  /// In the order of their opening, which is also that of the tabs.
  QList<ViewFrame*> Frames() const;
  /// Shows a new frame, offset from the one before.
  void Add(ViewFrame* frame);

  void Cascade();
  /// Up to three views stand side by side (`Qt::Vertical`) or above each other; more form a grid.
  void Tile(Qt::Orientation orientation);
  /// Lines up the minimised views along the bottom.
  void ArrangeIcons();

 protected:
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  /// The frames that an arrangement places, taken out of their maximised state, and the share of the height left them.
  std::pair<QList<ViewFrame*>, double> PrepareArrangement();
};

}  // namespace korvane

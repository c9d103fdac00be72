#include "shell/view_area.h"

#include <QCloseEvent>
#include <cmath>

namespace korvane {
namespace {

QRectF CascadePlace(qsizetype index) {
  constexpr int kSteps = 7;
  constexpr double kStep = 0.04;
  constexpr double kSize = 1 - kStep * (kSteps - 1);
  const double offset = kStep * static_cast<double>(index % kSteps);
  return {offset, offset, kSize, kSize};
}

}  // namespace

void ViewFrame::SetPlace(const QRectF& place) {
  place_ = place;
  FollowArea();
}

QRect ViewFrame::PlaceInPixels() const {
  const QSize area = parentWidget()->size();
  const auto corner = [&](QPointF share) {
    return QPoint(qRound(share.x() * area.width()), qRound(share.y() * area.height()));
  };
  return {corner(place_.topLeft()), corner(place_.bottomRight()) - QPoint(1, 1)};
}

void ViewFrame::FollowArea() {
  if (IsNormal() && parentWidget() != nullptr) setGeometry(PlaceInPixels());
}

void ViewFrame::NoteUserMove() {
  const QSizeF area = parentWidget()->size();
  if (!IsNormal() || area.isEmpty() || geometry() == PlaceInPixels()) return;
  place_ = {x() / area.width(), y() / area.height(), width() / area.width(), height() / area.height()};
}

QSize ViewFrame::minimumSizeHint() const {
  constexpr QSize kSmallest(160, 100);
  return isMinimized() ? QMdiSubWindow::minimumSizeHint() : kSmallest;
}

void ViewFrame::mouseReleaseEvent(QMouseEvent* event) {
  NoteUserMove();
  QMdiSubWindow::mouseReleaseEvent(event);
}

void ViewFrame::keyPressEvent(QKeyEvent* event) {
  QMdiSubWindow::keyPressEvent(event);
  NoteUserMove();  // "Move" and "Size" of the frame's own menu
}

void ViewFrame::changeEvent(QEvent* event) {
  QMdiSubWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) FollowArea();
}

void ViewFrame::closeEvent(QCloseEvent* event) {
  if (!closable_) return event->ignore();
  QMdiSubWindow::closeEvent(event);
  if (event->isAccepted()) emit Closing();
}

ViewArea::ViewArea() {
  setBackground(palette().dark());
  setActivationOrder(ActivationHistoryOrder);  // closing a view returns to the one used before
}

void ViewArea::ShowTabs() {
  setViewMode(TabbedView);
  setTabsClosable(false);
  setTabsMovable(false);
  setDocumentMode(true);
}

QList<ViewFrame*> ViewArea::Frames() const {
  QList<ViewFrame*> frames;
  for (QMdiSubWindow* window : subWindowList()) {
    // A closed frame is hidden until it is deleted.
    if (!window->isHidden()) frames << static_cast<ViewFrame*>(window);
  }
  return frames;
}

void ViewArea::Add(ViewFrame* frame) {
  const QRectF place = CascadePlace(Frames().size());
  frame->SetClosable(!ShowsTabs());
  addSubWindow(frame);
  frame->SetPlace(place);
  frame->show();
  setActiveSubWindow(frame);
}

std::pair<QList<ViewFrame*>, double> ViewArea::PrepareArrangement() {
  ArrangeIcons();
  QList<ViewFrame*> frames;
  int bottom = viewport()->height();
  for (ViewFrame* frame : Frames()) {
    if (frame->isMinimized()) {
      bottom = std::min(bottom, frame->y());
      continue;
    }
    if (frame->isMaximized()) frame->showNormal();
    frames << frame;
  }
  return {frames, bottom > 0 ? static_cast<double>(bottom) / viewport()->height() : 1.0};
}

void ViewArea::Cascade() {
  auto [frames, height] = PrepareArrangement();
  std::ranges::stable_partition(frames, [this](const ViewFrame* frame) { return frame != currentSubWindow(); });
  for (qsizetype index = 0; index < frames.size(); ++index) {
    frames[index]->SetPlace(QTransform::fromScale(1, height).mapRect(CascadePlace(index)));
    frames[index]->raise();
  }
}

void ViewArea::Tile(Qt::Orientation orientation) {
  const auto [frames, height] = PrepareArrangement();
  const auto count = static_cast<int>(frames.size());
  // A strip is a column when tiling vertically. The first strips take the views that do not divide evenly.
  const int strips = count <= 3 ? count : static_cast<int>(std::ceil(std::sqrt(count)));
  for (int strip = 0, next = 0; strip < strips; ++strip) {
    const int cells = count / strips + (strip < count % strips ? 1 : 0);
    for (int cell = 0; cell < cells; ++cell) {
      QRectF place(1.0 * strip / strips, 1.0 * cell / cells, 1.0 / strips, 1.0 / cells);
      if (orientation == Qt::Horizontal) place = {place.topLeft().transposed(), place.size().transposed()};
      frames[next++]->SetPlace(QTransform::fromScale(1, height).mapRect(place));
    }
  }
}

void ViewArea::ArrangeIcons() {
  QPoint corner(0, viewport()->height());
  for (ViewFrame* frame : Frames()) {
    if (!frame->isMinimized()) continue;
    if (corner.x() > 0 && corner.x() + frame->width() > viewport()->width()) corner = {0, corner.y() - frame->height()};
    frame->move(corner.x(), corner.y() - frame->height());
    corner.rx() += frame->width();
  }
}

bool ViewArea::viewportEvent(QEvent* event) {
  const bool handled = QMdiArea::viewportEvent(event);
  if (event->type() == QEvent::Resize) {
    for (ViewFrame* frame : Frames()) frame->FollowArea();
    ArrangeIcons();
  }
  return handled;
}

void ViewArea::changeEvent(QEvent* event) {
  QMdiArea::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) setBackground(palette().dark());
}

}  // namespace korvane

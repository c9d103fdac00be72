#include "plot/controls/plot_combo_box.h"

#include <QListView>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <algorithm>

#include "plot/drawing/plot_fonts.h"
#include "plot/drawing/shapes.h"

namespace korvane {
namespace {

constexpr int kFewestRowsBelow = 5;
constexpr int kListBorder = 1;
constexpr int kTextPadding = 8;
constexpr int kArrowBoxWidth = 16;
constexpr int kFaceInset = 2;
constexpr QRgb kArrowColor = 0xFFC0C0C0;

// QSizeGrip asks the window manager, which does not manage pop-ups.
class ListSizeGrip : public QWidget {
 public:
  explicit ListSizeGrip(QWidget* list_window) : QWidget(list_window) {
    resize(kSide, kSide);
    setCursor(Qt::SizeFDiagCursor);
    list_window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* /*list_window*/, QEvent* event) override {
    if (event->type() == QEvent::Resize) move(parentWidget()->width() - kSide, parentWidget()->height() - kSide);
    return false;
  }

  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    for (const int from : {1, kSide / 2}) {
      DrawStrokes(painter, QPolygon{{from, kSide - 2}, {kSide - 2, from}}, QColor(Qt::gray));
    }
  }

  void mousePressEvent(QMouseEvent* event) override { grabbed_at_ = event->pos(); }
  void mouseReleaseEvent(QMouseEvent* /*event*/) override {}
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint moved = event->pos() - grabbed_at_;
    const QSize size = parentWidget()->size() + QSize(moved.x(), moved.y());
    parentWidget()->setFixedSize(size.expandedTo({2 * kSide, 2 * kSide}));
  }

 private:
  static constexpr int kSide = 9;

  QPoint grabbed_at_;
};

}  // namespace

int WheelNotches::Add(int delta) {
  sum_ += delta;
  if (std::abs(sum_) < QWheelEvent::DefaultDeltasPerStep) return 0;
  return std::exchange(sum_, 0) > 0 ? 1 : -1;
}

QRect PlaceDropList(const QRect& box, QSize size, int row_height, const QRect& screen) {
  const int room_below = screen.bottom() - box.bottom();
  const bool above = room_below < kFewestRowsBelow * row_height;
  const int height = std::min(size.height(), above ? box.top() - screen.top() : room_below);
  const int width = std::min(std::max(size.width(), box.width()), screen.width());
  const int left = std::clamp(box.left(), screen.left(), screen.right() + 1 - width);
  return {left, above ? box.top() - height : box.bottom() + 1, width, height};
}

class CProPlotComboBox::EntryDelegate : public QStyledItemDelegate {
 public:
  explicit EntryDelegate(CProPlotComboBox* box) : QStyledItemDelegate(box), box_(*box) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->fillRect(option.rect, selected ? box_.colors_.background : box_.colors_.list);
    DrawLabel(*painter, option.rect, Qt::AlignCenter, index.data().toString(), box_.list_font_, box_.colors_.text);
  }

  QSize sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& index) const override {
    return {TextSize(box_.list_font_, index.data().toString()).width() + kTextPadding, box_.row_height_};
  }

 private:
  const CProPlotComboBox& box_;
};

CProPlotComboBox::CProPlotComboBox(const QFont& list_font, int row_height, QWidget* parent)
    : QComboBox(parent), list_font_(list_font), font_(list_font), row_height_(row_height) {
  // Some styles would open a menu on top of the box instead of a list beside it.
  setStyleSheet("QComboBox { combobox-popup: 0; }");
  setItemDelegate(new EntryDelegate(this));
  size_grip_ = new ListSizeGrip(view()->window());
  setCursor(Qt::ArrowCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CProPlotComboBox::SetColors(const ControlColors& colors) {
  colors_ = colors;
  update();
}

void CProPlotComboBox::SetCaptionFont(const QFont& font) {
  font_ = font;
  update();
}

void CProPlotComboBox::SetEntries(const QStringList& entries) {
  while (count() > entries.size()) removeItem(count() - 1);
  for (int i = 0; i < entries.size(); ++i) {
    if (i == count()) addItem(entries[i]);
    if (itemText(i) != entries[i]) setItemText(i, entries[i]);
  }
}

void CProPlotComboBox::DrawFace(QPainter& painter, const QRect& rect) const {
  FillButtonFace(painter, rect, colors_.background);
  DrawCaption(painter, rect, currentText());
}

void CProPlotComboBox::DrawCaption(QPainter& painter, const QRect& rect, const QString& text) const {
  DrawLabel(painter, rect, Qt::AlignCenter, text, FitFont(font_, text, rect.width() - 2 * kFaceInset), colors_.text);
}

void CProPlotComboBox::showPopup() {
  QPalette list_palette(colors_.list, colors_.background);
  list_palette.setColor(QPalette::Base, colors_.background);
  view()->setPalette(list_palette);

  const QRect box(mapToGlobal(QPoint()), size());
  QSize wanted(view()->sizeHintForColumn(0) + 2 * kListBorder, count() * row_height_ + 2 * kListBorder);
  if (PlaceDropList(box, wanted, row_height_, screen()->geometry()).height() < wanted.height()) {
    wanted.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  }
  const QRect place = PlaceDropList(box, wanted, row_height_, screen()->geometry());
  QWidget* list_window = view()->window();
  list_window->setFixedSize(place.size());
  QComboBox::showPopup();
  list_window->move(place.topLeft());
  size_grip_->raise();
}

void CProPlotComboBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (!underMouse() && !hasFocus()) return DrawFace(painter, rect());

  FillButtonFace(painter, rect(), colors_.background);
  // The arrow gives way to the text rather than covering its end.
  const int spare = width() - 2 * kFaceInset - TextSize(font_, currentText()).width();
  const int arrow_width = std::clamp(spare, kArrowBoxWidth / 2, kArrowBoxWidth);
  const QRect arrow_box(width() - kFaceInset - arrow_width, kFaceInset, arrow_width, height() - 2 * kFaceInset);
  FillGradientRect(painter, arrow_box, colors_.background);
  FillMarkerPolygon(painter, QPolygon({{-2, -1}, {2, -1}, {0, 2}}).translated(arrow_box.center()), kArrowColor);
  DrawCaption(painter, QRect(0, 0, arrow_box.left() + kFaceInset, height()), currentText());
  if (hasFocus()) DrawOutline(painter, rect(), colors_.highlight);
}

void CProPlotComboBox::wheelEvent(QWheelEvent* event) {
  const int index = currentIndex() - wheel_.Add(event->angleDelta().y());
  if (index == currentIndex() || index < 0 || index >= count()) return;
  setCurrentIndex(index);
  emit activated(index);
}

void CProPlotComboBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_F4) {
    QComboBox::keyPressEvent(event);
  } else {
    event->ignore();
  }
}

}  // namespace korvane

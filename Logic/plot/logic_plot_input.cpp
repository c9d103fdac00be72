// How a timing plot answers the mouse and the keys: selections, pulses, panning, zooming, check boxes and names.

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include "Logic/plot/logic_plot.h"

namespace korvane::logic {

int LogicPlot::RowAt(QPoint point, bool data) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if ((data ? rows_[i].data : rows_[i].row).contains(point)) return static_cast<int>(i);
  }
  return -1;
}

void LogicPlot::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const QPoint point = event->position().toPoint();
  if (!editor_) setFocus(Qt::MouseFocusReason);
  if (data_area_.contains(point)) {
    anchor_x_ = point.x();
    if (area_selection_) {
      t1_x_ = t2_x_ = point.x();
      selecting_ = true;
    } else if (drag_measure_) {
      last_point_ = point;
      button_held_ = true;
    }
    update();
    return;
  }
  const int row = RowAt(point, false);
  if (row >= 0 && rows_[static_cast<std::size_t>(row)].check_box.contains(point)) {
    SetChannelVisible(row, !rows_[static_cast<std::size_t>(row)].visible);
    return;
  }
  if (row >= 0 && rows_[static_cast<std::size_t>(row)].name_text.contains(point)) {
    OpenEditor(row);
    return;
  }
  CloseEditor();
}

void LogicPlot::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  bool changed = false;
  if (selecting_) {
    t2_x_ = std::clamp(point.x(), channel_area_.left(), channel_area_.right());
    changed = true;
  } else if (drag_measure_ && button_held_ && !area_selection_ && channel_area_.contains(point)) {
    const int travel = point.x() - last_point_.x();
    if (travel < 0) MoveLater(-travel);
    if (travel > 0) MoveEarlier(travel);
    last_point_ = point;
    anchor_x_ = point.x();
    changed = true;
  }
  if (value_cursor_ && data_area_.contains(point)) {
    cursor_point_ = point;
    changed = true;
  }
  if (changed) update();
}

void LogicPlot::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  button_held_ = false;
  selecting_ = false;
  update();
}

void LogicPlot::wheelEvent(QWheelEvent* event) {
  if (event->angleDelta().y() > 0) {
    ZoomIn();
  } else {
    ZoomOut();
  }
  event->accept();
}

void LogicPlot::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: MoveLater(1); break;
    case Qt::Key_Right: MoveEarlier(1); break;
    default: return QWidget::keyPressEvent(event);
  }
}

void LogicPlot::contextMenuEvent(QContextMenuEvent* event) {
  emit ContextMenuRequested(event->globalPos());
  event->accept();
}

void LogicPlot::OpenEditor(int row) {
  CloseEditor();
  const LogicChannelRow& channel = rows_[static_cast<std::size_t>(row)];
  edited_row_ = row;
  editor_ = new QLineEdit(channel.name, this);
  editor_->setObjectName("channel_name_editor");
  editor_->setMaxLength(static_cast<int>(LogicChannelRecord::kNewNameLength));
  const int height = editor_->sizeHint().height();
  editor_->setGeometry(channel.name_text.left(), channel.name_text.center().y() - height / 2,
                       std::max(channel.name_text.width(), 6 * text_height_), height);
  connect(editor_, &QLineEdit::textChanged, this, &LogicPlot::Rename);
  connect(editor_, &QLineEdit::returnPressed, this, &LogicPlot::CloseEditor);
  editor_->show();
  editor_->setFocus(Qt::MouseFocusReason);
  editor_->selectAll();
}

void LogicPlot::CloseEditor() {
  if (editor_) {
    editor_->hide();
    editor_->deleteLater();
    editor_ = nullptr;
    setFocus(Qt::OtherFocusReason);
  }
  edited_row_ = -1;
}

void LogicPlot::Rename(const QString& text) {
  if (edited_row_ < 0 || edited_row_ >= static_cast<int>(rows_.size())) return;
  LogicChannelRow& row = rows_[static_cast<std::size_t>(edited_row_)];
  if (row.name == text) return;
  row.name = text;
  if (LogicMemFileCp* capture = captures_.Find(name_.toStdString())) {
    capture->info().SetChannelName(text.toStdString(), static_cast<std::uint16_t>(row.number));
  }
  update();
}

}  // namespace korvane::logic

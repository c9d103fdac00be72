#include "panes/file_drops.h"

#include <QDropEvent>
#include <QWidget>

#include "panes/file_pane.h"
#include "panes/ui_thread.h"

namespace korvane {
namespace {

class FileDrops : public QObject {
 public:
  FileDrops(QWidget& widget, std::function<void(const std::vector<std::filesystem::path>&)> take)
      : QObject(&widget), take_(std::move(take)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::DragEnter) {
      auto* enter = static_cast<QDragEnterEvent*>(event);
      if (LocalFiles(enter->mimeData()).empty()) return false;
      enter->setDropAction(Qt::CopyAction);
      enter->accept();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      PostToUi(this, [take = take_, files = LocalFiles(drop->mimeData())] { take(files); });
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(const std::vector<std::filesystem::path>&)> take_;
};

}  // namespace

void AcceptFileDrops(QWidget& widget, std::function<void(const std::vector<std::filesystem::path>&)> take) {
  widget.setAcceptDrops(true);
  widget.installEventFilter(new FileDrops(widget, std::move(take)));
}

}  // namespace korvane

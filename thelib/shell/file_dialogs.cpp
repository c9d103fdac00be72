#include "shell/file_dialogs.h"

#include <QEvent>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListView>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "panes/message_box.h"
#include "panes/qt_text.h"

namespace korvane {
namespace {

QStringList Suffixes(const QString& filters) {
  static const QRegularExpression pattern(R"(\*\.(\w+))");
  QStringList suffixes;
  for (const QRegularExpressionMatch& match : pattern.globalMatch(filters)) suffixes << match.captured(1).toLower();
  return suffixes;
}

void Prepare(QFileDialog& dialog, const FileRequest& request) {
  if (!request.title.isEmpty()) dialog.setWindowTitle(request.title);
  if (!request.folder.empty()) dialog.setDirectory(PathText(request.folder));
  dialog.setNameFilters(request.filters);
  if (!request.name.isEmpty()) dialog.selectFile(request.name);
}

// Tells whether the user has resized a column: that happens only while a mouse button is held on the header.
class ColumnDrags : public QObject {
 public:
  static constexpr const char* kName = "columnDrags";

  explicit ColumnDrags(QHeaderView& header) : QObject(&header) {
    setObjectName(kName);
    header.viewport()->installEventFilter(this);
    connect(&header, &QHeaderView::sectionResized, this, [this] { dragged_ = dragged_ || held_; });
  }
  bool dragged() const { return dragged_; }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) held_ = true;
    if (event->type() == QEvent::MouseButtonRelease) held_ = false;
    return false;
  }

 private:
  bool held_ = false;
  bool dragged_ = false;
};

// Qt's own dialog opens with the places list cut off, and the sizes, kinds and dates elided. The columns are fitted to
// each folder that is listed until the user drags one of them; from then on they stay as the user left them.
void FitColumnsToFolders(QTreeView& files) {
  static constexpr int kNameColumn = 0;
  static constexpr int kLastColumn = 3;  // size, kind and date come after the name
  QHeaderView& header = *files.header();
  if (header.findChild<QObject*>(ColumnDrags::kName, Qt::FindDirectChildrenOnly) != nullptr) return;  // fitting already
  header.setSectionResizeMode(QHeaderView::Interactive);
  const auto* drags = new ColumnDrags(header);
  const auto fit = [&files, &header, drags] {
    if (drags->dragged() || files.model() == nullptr || !files.rootIndex().isValid() ||
        files.model()->rowCount(files.rootIndex()) == 0) {
      return;
    }
    const auto& view = static_cast<const QAbstractItemView&>(files);  // the tree's own is protected
    for (int column = kNameColumn + 1; column <= std::min(kLastColumn, header.count() - 1); ++column) {
      header.resizeSection(column, std::max(view.sizeHintForColumn(column), header.sectionSizeHint(column)));
    }
    int others = 0;
    for (int column = 0; column < header.count(); ++column) {
      if (column != kNameColumn && !header.isSectionHidden(column)) others += header.sectionSize(column);
    }
    // The names take what is left, but keep a third of the width when the dates need more.
    header.resizeSection(kNameColumn, std::max(files.viewport()->width() - others, files.viewport()->width() / 3));
  };
  fit();
  auto* model = qobject_cast<QFileSystemModel*>(files.model());
  if (model == nullptr) return;
  // The model adds the rows of a folder after it says that the folder is loaded, and a folder that it listed before,
  // as for the completion of a typed name, is shown without being loaded again.
  const auto fit_soon = [&files, fit] { QTimer::singleShot(0, &files, fit); };
  QObject::connect(model, &QFileSystemModel::directoryLoaded, &files, fit_soon);
  QObject::connect(model, &QFileSystemModel::rootPathChanged, &files, fit_soon);
}

void WidenNarrowColumns(QFileDialog& dialog) {
  if (auto* files = dialog.findChild<QTreeView*>("treeView")) FitColumnsToFolders(*files);
  auto* splitter = dialog.findChild<QSplitter*>("splitter");
  auto* places = dialog.findChild<QListView*>("sidebar");
  if (splitter == nullptr || places == nullptr || splitter->count() != 2) return;
  const int wanted = places->sizeHintForColumn(0) + 2 * places->frameWidth() + places->spacing() + 4;
  const QList<int> sizes = splitter->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  if (wanted > sizes.value(0) && wanted < total / 2) splitter->setSizes({wanted, total - wanted});
}

// Qt's own dialog opens so small that a large screen gives the names a third of its width. It opens at a share of the
// screen instead, and once the user has resized one, at that size for the rest of the run.
class ScreenSize : public QObject {
 public:
  explicit ScreenSize(QFileDialog& dialog) : QObject(&dialog) {
    const QScreen* screen = dialog.parentWidget() != nullptr ? dialog.parentWidget()->screen() : dialog.screen();
    const QSize room = screen != nullptr ? screen->availableGeometry().size() : QSize(1024, 768);
    QSize size = chosen_;
    if (!size.isValid()) {
      size = {std::clamp(room.width() * 3 / 5, std::min(900, room.width() * 9 / 10), 1200),
              std::clamp(room.height() * 2 / 3, 420, 800)};
    }
    dialog.resize(size.boundedTo(room));
    dialog.installEventFilter(this);
    connect(&dialog, &QDialog::finished, this, [this, &dialog] {
      if (dialog.size() != shown_) chosen_ = dialog.size();
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) shown_ = static_cast<QWidget*>(watched)->size();
    return false;
  }

 private:
  static inline QSize chosen_;
  QSize shown_;
};

QWidget* WindowOf(QWidget* widget) { return widget != nullptr ? widget->window() : nullptr; }

}  // namespace

SaveDialog::SaveDialog(QWidget* parent, const FileRequest& request)
    : QFileDialog(WindowOf(parent)), unlisted_filters_(request.unlisted_filters) {
  setOptions(DontUseNativeDialog | DontConfirmOverwrite);
  setAcceptMode(AcceptSave);
  Prepare(*this, request);
  new ScreenSize(*this);
}

void SaveDialog::showEvent(QShowEvent* event) {
  QFileDialog::showEvent(event);
  WidenNarrowColumns(*this);
}

QString SaveDialog::ChosenSuffix() const { return Suffixes(selectedNameFilter()).value(0); }

void SaveDialog::accept() {
  QFileInfo file(selectedFiles().value(0));
  if (file.fileName().isEmpty() || file.isDir()) return QFileDialog::accept();  // enters the folder

  const QStringList known = Suffixes((nameFilters() + unlisted_filters_).join(' '));
  if (!ChosenSuffix().isEmpty() && !known.contains(file.suffix().toLower())) {
    file.setFile(file.filePath() + (file.filePath().endsWith('.') ? "" : ".") + ChosenSuffix());
  }
  const QString question = tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName());
  if (file.exists() && !AskYesNo(this, question, windowTitle())) return;
  path_ = ToPath(file.absoluteFilePath());
  QDialog::accept();  // NOLINT(bugprone-parent-virtual-call): the file dialog's own would check the name as typed
}

std::optional<std::filesystem::path> AskSavePath(QWidget* parent, const FileRequest& request) {
  SaveDialog dialog(parent, request);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.ChosenPath();
}

std::optional<std::filesystem::path> AskOpenPath(QWidget* parent, const FileRequest& request) {
  QFileDialog dialog(WindowOf(parent));
  dialog.setFileMode(QFileDialog::ExistingFile);
  Prepare(dialog, request);
  new ScreenSize(dialog);
  QTimer::singleShot(0, &dialog, [&dialog] { WidenNarrowColumns(dialog); });  // once it is shown
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ToPath(dialog.selectedFiles().value(0));
}

}  // namespace korvane

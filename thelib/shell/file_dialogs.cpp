#include "shell/file_dialogs.h"

#include <QHeaderView>
#include <QListView>
#include <QRegularExpression>
#include <QSplitter>
#include <QTreeView>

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

// Qt's own dialog opens with the places list cut off, and the sizes and dates elided.
void WidenNarrowColumns(QFileDialog& dialog) {
  constexpr int kNameColumn = 0;
  constexpr int kSizeColumn = 1;
  constexpr int kDateColumn = 3;
  if (auto* files = dialog.findChild<QTreeView*>("treeView")) {
    files->header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    for (const int column : {kSizeColumn, kDateColumn}) {
      files->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
  }
  auto* splitter = dialog.findChild<QSplitter*>("splitter");
  auto* places = dialog.findChild<QListView*>("sidebar");
  if (splitter == nullptr || places == nullptr || splitter->count() != 2) return;
  const int wanted = places->sizeHintForColumn(0) + 2 * places->frameWidth() + places->spacing() + 4;
  const QList<int> sizes = splitter->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  if (wanted > sizes.value(0) && wanted < total / 2) splitter->setSizes({wanted, total - wanted});
}

QWidget* WindowOf(QWidget* widget) { return widget != nullptr ? widget->window() : nullptr; }

}  // namespace

SaveDialog::SaveDialog(QWidget* parent, const FileRequest& request)
    : QFileDialog(WindowOf(parent)), unlisted_filters_(request.unlisted_filters) {
  setOptions(DontUseNativeDialog | DontConfirmOverwrite);
  setAcceptMode(AcceptSave);
  Prepare(*this, request);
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
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ToPath(dialog.selectedFiles().value(0));
}

}  // namespace korvane

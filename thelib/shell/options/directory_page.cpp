#include "shell/options/directory_page.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <algorithm>

#include "panes/controls/dialog_parts.h"
#include "panes/icons.h"
#include "panes/message_box.h"
#include "shell/application.h"

namespace korvane {
namespace {

// In characters of average width.
constexpr int kNarrowestPath = 30;
constexpr int kWidestPath = 80;
// What the edit's frame and margins take, in text.
constexpr const char* kFrameRoom = "MM";

}  // namespace

COptionDirectoryPage::COptionDirectoryPage(Application& application, std::filesystem::path directory,
                                           SetDirectory set_directory)
    : application_(application),
      directory_(std::move(directory)),
      set_directory_(std::move(set_directory)),
      path_(new QLineEdit(PathText(directory_))),
      multiple_start_(new QCheckBox(tr("Multiple software start"))) {
  setWindowTitle(tr("Default directory"));
  setWindowIcon(Icon("folder"));

  QPushButton* browse = CreateButton(tr("Browse..."), [this] { Browse(); });
  auto* group = new QGroupBox(windowTitle());
  auto* row = new QHBoxLayout(group);
  row->addWidget(path_, 1);
  row->addWidget(browse);
  // A sheet of this page alone is as narrow as its widest page, and would show only the end of the folder's path.
  const QFontMetrics metrics = path_->fontMetrics();
  path_->setMinimumWidth(std::clamp(metrics.horizontalAdvance(path_->text() + kFrameRoom),
                                    kNarrowestPath * metrics.averageCharWidth(),
                                    kWidestPath * metrics.averageCharWidth()));
  path_->setAccessibleName(windowTitle());

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins({});
  column->addWidget(group);
  column->addWidget(multiple_start_);
  column->addStretch();
  multiple_start_->setChecked(application.AllowsMultipleStart());
  multiple_start_->setVisible(application.Info().instances == ProgramInfo::Instances::kOneUnlessAllowed);

  connect(path_, &QLineEdit::textChanged, this, &PropertyPage::Modified);
  connect(multiple_start_, &QCheckBox::toggled, this, &PropertyPage::Modified);
}

void COptionDirectoryPage::Browse() {
  const QString chosen = QFileDialog::getExistingDirectory(this, windowTitle(), PathText(TypedDirectory()));
  if (!chosen.isEmpty()) path_->setText(chosen);
}

std::filesystem::path COptionDirectoryPage::TypedDirectory() const {
  if (path_->text() == PathText(directory_)) return directory_;
  QString text = path_->text().trimmed();
  if (text == "~" || text.startsWith("~/")) text.replace(0, 1, QDir::homePath());
  return ToPath(QDir::cleanPath(text));
}

bool COptionDirectoryPage::Validate() {
  if (TypedDirectory() == directory_ || TypedDirectory().is_absolute()) return true;
  ShowWarning(this, tr("Enter the full path of a folder."));
  path_->setFocus();
  return false;
}

bool COptionDirectoryPage::Apply() {
  if (const std::filesystem::path typed = TypedDirectory(); typed != directory_) {
    std::error_code error;
    std::filesystem::create_directories(typed, error);
    if (error) {
      ShowWarning(this, tr("Cannot create %1: %2").arg(PathText(typed), ToQString(error.message())));
      return false;
    }
    directory_ = typed;
    set_directory_(directory_);
  }
  if (!multiple_start_->isHidden()) application_.SetAllowsMultipleStart(multiple_start_->isChecked());
  return true;
}

}  // namespace korvane

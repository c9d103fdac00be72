#include "shell/help.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProcess>
#include <QUrl>

#include "panes/desktop.h"
#include "panes/icons.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "shell/product.h"

namespace korvane {
namespace {

void CloseOnExecution() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::optional<int> descriptor = ParseNumber<int>(entry.path().filename().string());
    if (!descriptor || *descriptor <= STDERR_FILENO) continue;
    const int flags = fcntl(*descriptor, F_GETFD);
    if (flags >= 0) fcntl(*descriptor, F_SETFD, flags | FD_CLOEXEC);
  }
}

}  // namespace

CAboutDlg::CAboutDlg(const ProgramInfo& info, QWidget* parent) : QDialog(parent) {
  constexpr int kIconSide = 64;
  setWindowTitle(info.about_caption);

  auto* icon = new QLabel;
  icon->setPixmap(Icon(info.name.toLower()).pixmap(kIconSide));

  auto* version = new QLabel(info.version_format.arg(info.name, product::kVersion));
  version->setObjectName("version");
  version->setTextFormat(Qt::PlainText);
  QFont heading = font();
  heading.setPointSizeF(heading.pointSizeF() * 1.4);
  heading.setBold(true);
  version->setFont(heading);

  auto* lines = new QVBoxLayout;
  lines->addWidget(version);
  if (info.title != info.name) lines->addWidget(new QLabel(info.title));
  lines->addWidget(new QLabel(QString("%1: %2").arg(product::kCompany, product::kDescription)));
  if (const QString address = product::kMakerUrl; !address.isEmpty()) {
    auto* link = new QLabel(QString("<a href=\"%1\">%1</a>").arg(address.toHtmlEscaped()));
    connect(link, &QLabel::linkActivated, this, [this, address] { OpenWebPage(this, address); });
    lines->addWidget(link);
  }
  if (const QString contact = product::kContact; !contact.isEmpty()) lines->addWidget(new QLabel(contact));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QGridLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins(20, 20, 20, 12);
  layout->setHorizontalSpacing(20);
  layout->addWidget(icon, 0, 0, Qt::AlignTop);
  layout->addLayout(lines, 0, 1);
  layout->addWidget(buttons, 1, 0, 1, 2);
}

void OpenUserGuide(QWidget* parent, const QString& name, bool folder_first) {
  const QString folder = PathText(ProgramDirectory() / "User Guide");
  const QString path = name.isEmpty() ? folder : folder + '/' + name;
  const QString folder_failure = CAboutDlg::tr("Open specify directory failed!");
  QString failure = CAboutDlg::tr("Open file failed") + ' ' + path;
  if (name.isEmpty()) failure = folder_first ? folder + ' ' + folder_failure : folder_failure + ' ' + folder;
  if (!QFileInfo::exists(path)) return ShowWarning(parent, failure);
  OpenOnDesktop(parent, path, failure, ShowWarning);
}

void OpenWebPage(QWidget* parent, const QString& address) {
  if (address.isEmpty()) return ShowWarning(parent, CAboutDlg::tr("Open Web Page Failed"));
  OpenOnDesktop(parent, address, CAboutDlg::tr("Open Web Page Failed"), ShowWarning);
}

std::error_code StartProgram(const QString& name) { return StartProgramAt(ProgramDirectory() / ToPath(name)); }

std::error_code StartProgramAt(const std::filesystem::path& program) {
  if (access(program.c_str(), X_OK) != 0) return {errno, std::generic_category()};
  // A board that this process has open would stay busy for as long as the started program runs.
  CloseOnExecution();
  if (!QProcess::startDetached(PathText(program), {})) return make_error_code(std::errc::executable_format_error);
  return {};
}

}  // namespace korvane

#include "Brasko/dialogs/bar_close_notice.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "panes/icons.h"

namespace korvane::brasko {

CDesktopBarCloseNotice::CDesktopBarCloseNotice(QWidget* parent)
    : QDialog(parent), exit_app_(new QRadioButton(tr("Exit App"))) {
  setWindowTitle(tr("Desktop Float ToolBar"));
  auto* icon = new QLabel;
  icon->setPixmap(Icon("brasko").pixmap(style()->pixelMetric(QStyle::PM_LargeIconSize)));
  auto* minimise = new QRadioButton(tr("Min ToolBar"));
  exit_app_->setChecked(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancle"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QGridLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
  layout->addWidget(new QLabel(tr("Click the Close button, do you want to:")), 0, 1);
  layout->addWidget(minimise, 1, 1);
  layout->addWidget(exit_app_, 2, 1);
  layout->addWidget(buttons, 3, 0, 1, 2);
}

bool CDesktopBarCloseNotice::ExitApp() const { return exit_app_->isChecked(); }

}  // namespace korvane::brasko

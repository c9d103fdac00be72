#include "Pellan/app/windows_dialog.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

#include "shell/mdi_main_window.h"

namespace korvane::pellan {
namespace {

QWidget* ViewOf(const QListWidgetItem* item) { return item->data(Qt::UserRole).value<QWidget*>(); }

QListWidget* NewViewList(const MdiMainWindow& frame) {
  auto* list = new QListWidget;
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (QWidget* view : frame.Views()) {
    auto* item = new QListWidgetItem(view->windowIcon(), view->windowTitle(), list);
    item->setData(Qt::UserRole, QVariant::fromValue(view));
    if (view == frame.ActiveView()) list->setCurrentItem(item);
  }
  return list;
}

}  // namespace

void ShowWindowsDialog(MdiMainWindow& frame) {
  QDialog dialog(&frame);
  dialog.setWindowTitle(MdiMainWindow::tr("Windows"));
  QListWidget* list = NewViewList(frame);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, Qt::Vertical);
  QPushButton* activate = buttons->addButton(MdiMainWindow::tr("&Activate"), QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(MdiMainWindow::tr("&Close Window(s)"), QDialogButtonBox::ActionRole);
  auto* layout = new QHBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addWidget(buttons);

  QObject::connect(list, &QListWidget::itemSelectionChanged, buttons, [=] {
    activate->setEnabled(list->selectedItems().size() == 1);
    close->setEnabled(!list->selectedItems().isEmpty());
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, activate, &QPushButton::click);
  QObject::connect(activate, &QPushButton::clicked, &dialog, [&] {
    frame.ActivateView(ViewOf(list->selectedItems().front()));
    dialog.accept();
  });
  QObject::connect(close, &QPushButton::clicked, list, [list] {
    for (QListWidgetItem* item : list->selectedItems()) {
      ViewOf(item)->parentWidget()->close();
      delete item;
    }
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  dialog.exec();
}

}  // namespace korvane::pellan

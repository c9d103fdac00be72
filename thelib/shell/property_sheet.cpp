#include "shell/property_sheet.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>

namespace korvane {
namespace {

constexpr int kIconSide = 32;
constexpr int kNarrowestList = 100;
constexpr int kItemPadding = 12;

/// Roomy rows, with the icon above the text.
class PageDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(kItemPadding, kItemPadding);
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->icon.isNull()) return;
    option->decorationPosition = QStyleOptionViewItem::Top;
    option->decorationAlignment = Qt::AlignHCenter | Qt::AlignBottom;
    option->displayAlignment = Qt::AlignCenter;
  }
};

}  // namespace

PropertySheet::PropertySheet(const QString& title, PropertyPages pages, QWidget* parent)
    : QDialog(parent), list_(new QListWidget), stack_(new QStackedWidget) {
  setWindowTitle(title);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
  apply_ = buttons->button(QDialogButtonBox::Apply);
  apply_->setEnabled(false);

  list_->setItemDelegate(new PageDelegate(list_));
  list_->setIconSize({kIconSide, kIconSide});
  for (auto& page : pages) AddPage(page.release());
  list_->setFixedWidth(std::max(kNarrowestList, list_->sizeHintForColumn(0) + kItemPadding));
  list_->setCurrentRow(0);

  auto* layout = new QGridLayout(this);
  layout->addWidget(list_, 0, 0);
  layout->addWidget(stack_, 0, 1);
  layout->addWidget(buttons, 1, 0, 1, 2);

  connect(list_, &QListWidget::currentRowChanged, this, &PropertySheet::TurnTo);
  connect(buttons, &QDialogButtonBox::accepted, this, &PropertySheet::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &PropertySheet::reject);
  connect(apply_, &QPushButton::clicked, this, &PropertySheet::ApplyAll);
}

void PropertySheet::AddPage(PropertyPage* page) {
  // A widget without an icon of its own answers with the program's.
  const QIcon icon = page->testAttribute(Qt::WA_SetWindowIcon) ? page->windowIcon() : QIcon();
  list_->addItem(new QListWidgetItem(icon, page->windowTitle()));
  stack_->addWidget(page);
  connect(page, &PropertyPage::Modified, this, [this, page] {
    if (std::ranges::count(modified_, page) == 0) modified_.push_back(page);
    apply_->setEnabled(true);
  });
}

PropertyPage* PropertySheet::Page(int index) const { return static_cast<PropertyPage*>(stack_->widget(index)); }

void PropertySheet::SetActivePage(int index) { list_->setCurrentRow(index); }

void PropertySheet::TurnTo(int index) {
  if (index < 0 || index == stack_->currentIndex()) return;
  if (Page(stack_->currentIndex())->Validate()) return stack_->setCurrentIndex(index);
  // The list is still in the middle of changing its row.
  QMetaObject::invokeMethod(
      this, [this] { list_->setCurrentRow(stack_->currentIndex()); }, Qt::QueuedConnection);
}

bool PropertySheet::ApplyAll() {
  if (!Page(stack_->currentIndex())->Validate()) return false;
  std::erase_if(modified_, [](PropertyPage* page) { return page->Apply(); });
  apply_->setEnabled(!modified_.empty());
  return modified_.empty();
}

void PropertySheet::accept() {
  if (ApplyAll()) QDialog::accept();
}

void PropertySheet::reject() {
  for (PropertyPage* page : std::exchange(modified_, {})) page->Cancel();
  QDialog::reject();
}

}  // namespace korvane

#include "panes/grid/property_grid.h"

#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "panes/grid/property_tree.h"

namespace korvane {
namespace {

constexpr int kDescriptionLines = 3;
constexpr int kDescriptionMargin = 4;

QLabel* MakeLabel(const char* name) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return label;
}

}  // namespace

PropertyGrid::PropertyGrid(QWidget* parent)
    : QWidget(parent),
      tree_(new PropertyTree(this)),
      title_(MakeLabel("title")),
      description_(MakeLabel("description")) {
  QFont bold;
  bold.setBold(true);
  title_->setFont(bold);
  description_->setWordWrap(true);
  description_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  Describe(nullptr);

  auto* area = new QFrame;
  area->setFrameShape(QFrame::StyledPanel);
  auto* texts = new QVBoxLayout(area);
  texts->setContentsMargins(kDescriptionMargin, kDescriptionMargin, kDescriptionMargin, kDescriptionMargin);
  texts->setSpacing(0);
  texts->addWidget(title_);
  texts->addWidget(description_);

  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->addWidget(tree_);
  splitter->addWidget(area);
  splitter->setStretchFactor(0, 1);
  splitter->setChildrenCollapsible(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins({});
  layout->addWidget(splitter);
  setFocusProxy(tree_);
  // Long values such as file names keep their ends, where they differ most.
  tree_->setTextElideMode(Qt::ElideMiddle);

  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { Describe(PropertyTree::ItemOf(current)); });
}

PropertyItem& PropertyGrid::Root() { return tree_->Root(); }

void PropertyGrid::Clear() {
  tree_->Clear();
  Describe(nullptr);
}

bool PropertyGrid::IsBusy() const { return tree_->IsBusy(); }

void PropertyGrid::Describe(const PropertyItem* item) {
  title_->setText(item ? item->Name() : QString());
  description_->setText(item ? item->Description() : QString());
  // The area grows for a long text.
  const QRect text = fontMetrics().boundingRect(description_->rect(), Qt::TextWordWrap, description_->text());
  description_->setMinimumHeight(std::max(text.height(), kDescriptionLines * fontMetrics().lineSpacing()));
}

}  // namespace korvane

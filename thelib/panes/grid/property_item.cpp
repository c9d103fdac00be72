#include "panes/grid/property_item.h"

#include "panes/grid/property_tree.h"

namespace korvane {

PropertyItem::PropertyItem(QString name, QString description)
    : name_(std::move(name)), description_(std::move(description)) {}

void PropertyItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  DropEditorIfUnusable();
  if (tree_) tree_->viewport()->update();
}

bool PropertyItem::IsEnabled() const { return enabled_ && (!parent_ || parent_->IsEnabled()); }

void PropertyItem::SetVisible(bool visible) {
  if (row_ && row_->isHidden() == visible) row_->setHidden(!visible);
  DropEditorIfUnusable();
}

bool PropertyItem::IsVisible() const { return row_ && (!parent_ || (!row_->isHidden() && parent_->IsVisible())); }

void PropertyItem::SetExpanded(bool expanded) {
  if (row_) row_->setExpanded(expanded);
}

bool PropertyItem::IsExpanded() const { return row_ && row_->isExpanded(); }

void PropertyItem::Present(QTreeWidgetItem& row) const { row.setText(PropertyTree::kValueColumn, FormatProperty()); }

void PropertyItem::ValueChanged() {
  if (row_) Present(*row_);
}

void PropertyItem::Adopt(const std::shared_ptr<PropertyItem>& child) {
  children_.push_back(child);
  child->parent_ = this;
  if (!tree_) return;
  child->tree_ = tree_;
  child->row_ = PropertyTree::AppendRow(*row_, *child);
  child->ValueChanged();
}

void PropertyItem::Detach() {
  for (const auto& child : children_) child->Detach();
  parent_ = nullptr;
  tree_ = nullptr;
  row_ = nullptr;
}

void PropertyItem::DropEditorIfUnusable() {
  if (tree_ && tree_->edited_ && !tree_->edited_->AcceptsInput()) tree_->CloseEditor();
}

}  // namespace korvane

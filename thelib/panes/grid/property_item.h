#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QTreeWidgetItem;
class QWidget;

namespace korvane {

class PropertyTree;

/// One row of a property grid. A plain `PropertyItem` is a group; the kinds that hold a value derive from it.
///
/// Rows are made with `Add` and belong to their grid: a reference stays good until the grid is cleared or destroyed.
/// Handlers hear only of what the user does, never of a value set by code.
class PropertyItem : public std::enable_shared_from_this<PropertyItem> {
 public:
  explicit PropertyItem(QString name, QString description = {});
  virtual ~PropertyItem() = default;
  PropertyItem(const PropertyItem&) = delete;
  PropertyItem& operator=(const PropertyItem&) = delete;

  /// Appends a row of the given kind below this one.
  template <class Item, class... Args>
  Item& Add(Args&&... args) {
    auto item = std::make_shared<Item>(std::forward<Args>(args)...);
    Adopt(item);
    return *item;
  }
  PropertyItem& AddGroup(const QString& name) { return Add<PropertyItem>(name); }

  const std::vector<std::shared_ptr<PropertyItem>>& Children() const { return children_; }

  const QString& Name() const { return name_; }
  const QString& Description() const { return description_; }
  /// What the value column shows.
  virtual QString FormatProperty() const { return {}; }

  /// A disabled row is greyed and ignores the user, and so do all rows below it.
  void SetEnabled(bool enabled);
  bool IsEnabled() const;
  /// A read-only row looks normal but cannot be changed.
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  void SetVisible(bool visible);
  bool IsVisible() const;
  /// Groups start expanded.
  void SetExpanded(bool expanded);
  bool IsExpanded() const;

 protected:
  // A new kind of row overrides the operations from here to `Activate`.

  /// Puts the value into the view's row; the default shows `FormatProperty`.
  virtual void Present(QTreeWidgetItem& row) const;
  /// The widget that edits the value in place, or null. What is typed into a line edit (the widget itself or a
  /// child) comes back through `OnUpdateValue`.
  virtual QWidget* CreateEditor(QWidget* /*parent*/) { return nullptr; }
  /// Takes the edited text. False refuses it and keeps the editor open.
  virtual bool OnUpdateValue(const QString& /*text*/) { return true; }
  /// Whether a "..." button stands at the right end of the row.
  virtual bool HasButton() const { return false; }
  /// Whether the editor is a list to choose from, which a click anywhere on the row opens.
  virtual bool IsList() const { return false; }
  /// The row's button or check box was operated.
  virtual void Activate() {}

  /// Shows the value anew. An open editor is left alone.
  void ValueChanged();
  /// The view that shows this row; null once the grid was cleared.
  PropertyTree* Tree() const { return tree_; }

 private:
  friend class PropertyDelegate;
  friend class PropertyTree;

  void Adopt(const std::shared_ptr<PropertyItem>& child);
  void Detach();
  void DropEditorIfUnusable();
  bool AcceptsInput() const { return IsEnabled() && IsVisible() && !read_only_; }

  QString name_;
  QString description_;
  bool enabled_ = true;
  bool read_only_ = false;
  PropertyItem* parent_ = nullptr;
  std::vector<std::shared_ptr<PropertyItem>> children_;
  PropertyTree* tree_ = nullptr;
  QTreeWidgetItem* row_ = nullptr;
};

/// A row that holds a value of type `T`.
template <class T>
class ValueItem : public PropertyItem {
 public:
  using Handler = std::function<void(const T&)>;

  ValueItem(QString name, T value, QString description)
      : PropertyItem(std::move(name), std::move(description)), value_(std::move(value)) {}

  const T& Value() const { return value_; }
  void SetValue(T value) {
    value_ = std::move(value);
    ValueChanged();
  }

  /// `handler` runs after the user gave the row another value. It may clear the grid or open a modal dialog.
  void OnPropertyChanged(Handler handler) { changed_ = std::move(handler); }

 protected:
  /// Stores what the user entered and reports it, unless it is the value held.
  void Enter(const T& value) {
    if (value == value_) return;
    SetValue(value);
    if (changed_) changed_(value);
  }

 private:
  T value_;
  Handler changed_;
};

}  // namespace korvane

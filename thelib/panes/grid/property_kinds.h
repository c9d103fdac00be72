#pragma once

#include <QVariant>
#include <limits>
#include <optional>

#include "panes/grid/property_item.h"

namespace korvane {

/// Free text.
class TextProp : public ValueItem<QString> {
 public:
  using ValueItem::ValueItem;
  QString FormatProperty() const override { return Value(); }

 protected:
  QWidget* CreateEditor(QWidget* parent) override;
  bool OnUpdateValue(const QString& text) override;
};

/// A check box in the name column.
class CCheckBoxProp : public ValueItem<bool> {
 public:
  using ValueItem::ValueItem;

 protected:
  void Present(QTreeWidgetItem& row) const override;
  void Activate() override { Enter(!Value()); }
};

struct IntRange {
  int min = std::numeric_limits<int>::min();
  int max = std::numeric_limits<int>::max();
};

/// An integer. Text outside the range is refused with a message that names both limits.
class CSimBoundedNumberSubProp : public ValueItem<int> {
 public:
  CSimBoundedNumberSubProp(QString name, int value, IntRange range, QString description);

  void SetRange(IntRange range) { range_ = range; }
  /// Adds arrows that step by one and apply at once. They stay within `limits` as well as within the range.
  void EnableSpinControl(IntRange limits = {}) { spin_limits_ = limits; }
  QString FormatProperty() const override { return QString::number(Value()); }

 protected:
  QWidget* CreateEditor(QWidget* parent) override;
  bool OnUpdateValue(const QString& text) override;

 private:
  IntRange range_;
  std::optional<IntRange> spin_limits_;
};

/// A real number, silently clamped to its range. Text that is no number counts as 0.
class CDoubleFormatProp : public ValueItem<double> {
 public:
  using ValueItem::ValueItem;

  void SetRange(double min, double max);
  /// Shows and keeps this many decimals, in place of as many as the value needs.
  void SetPrecision(int decimals);
  QString FormatProperty() const override { return Format(Value()); }

 protected:
  QWidget* CreateEditor(QWidget* parent) override;
  bool OnUpdateValue(const QString& text) override;

 private:
  QString Format(double value) const;

  double min_ = std::numeric_limits<double>::lowest();
  double max_ = std::numeric_limits<double>::max();
  std::optional<int> decimals_;
};

/// An entry of a list. `data` carries what the text cannot: an exact rate, a code, a path.
struct ListOption {
  QString text;
  QVariant data = {};

  bool operator==(const ListOption&) const = default;
};

/// A choice from a drop-down list.
class CComboBoxProp : public ValueItem<ListOption> {
 public:
  CComboBoxProp(QString name, ListOption value, std::vector<ListOption> options, QString description);
  /// A list of plain texts; each option's data is its position.
  CComboBoxProp(QString name, const QString& value, const QStringList& texts, QString description);

  const std::vector<ListOption>& Options() const { return options_; }
  /// Keeps the value, even when it is not among the new options.
  void SetOptions(std::vector<ListOption> options) { options_ = std::move(options); }
  /// Shows the option that carries `data`, or nothing when there is none.
  void SelectData(const QVariant& data);
  /// Lets the user type a text of their own, which comes without data.
  void AllowEdit() { editable_ = true; }

  /// `handler` runs just before the list opens and may call `SetOptions`.
  void OnComboDropDown(std::function<void()> handler) { drop_down_ = std::move(handler); }
  /// `handler` runs at every pick, also of the option already shown, and after the change handler.
  void OnComboSelect(Handler handler) { selected_ = std::move(handler); }

  QString FormatProperty() const override { return Value().text; }

 protected:
  QWidget* CreateEditor(QWidget* parent) override;
  bool OnUpdateValue(const QString& text) override;
  bool IsList() const override { return !editable_; }

 private:
  class Editor;

  ListOption OptionWithText(const QString& text) const;
  void Pick(const ListOption& option);

  std::vector<ListOption> options_;
  bool editable_ = false;
  std::function<void()> drop_down_;
  Handler selected_;
};

/// A row with a "..." button that stands for a dialog.
class CCustomDlgProp : public ValueItem<QString> {
 public:
  using ValueItem::ValueItem;
  QString FormatProperty() const override { return Value(); }
  void OnDialogButton(std::function<void()> handler) { pressed_ = std::move(handler); }

 protected:
  bool HasButton() const override { return true; }
  void Activate() override;

 private:
  std::function<void()> pressed_;
};

}  // namespace korvane

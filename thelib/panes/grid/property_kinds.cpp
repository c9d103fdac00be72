#include "panes/grid/property_kinds.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cstdint>

#include "panes/grid/property_tree.h"
#include "panes/message_box.h"
#include "platform/numbers.h"

namespace korvane {
namespace {

constexpr int kSignificantDigits = 12;
constexpr int kVisibleOptions = 24;

QLineEdit* MakeLineEdit(QWidget* parent) {
  auto* line = new QLineEdit(parent);
  line->setFrame(false);
  return line;
}

std::int64_t IntegerOf(const QString& text) { return LeadingNumber<std::int64_t>(text.toStdString()); }

/// Unlike `QSpinBox` it takes any text, so that the row can refuse a value aloud.
class SpinEditor : public QAbstractSpinBox {
 public:
  SpinEditor(IntRange limits, PropertyTree& tree, QWidget* parent)
      : QAbstractSpinBox(parent), limits_(limits), tree_(tree) {
    setFrame(false);
  }

  void stepBy(int steps) override {
    const auto within_limits = [this](std::int64_t value) {
      return std::max<std::int64_t>(limits_.min, std::min<std::int64_t>(value, limits_.max));
    };
    lineEdit()->setText(QString::number(within_limits(within_limits(IntegerOf(text())) + steps)));
    tree_.CommitEditor();
  }

 protected:
  // Stepping rests while a handler shows its message; a held arrow would otherwise go on behind the box.
  StepEnabled stepEnabled() const override { return tree_.IsBusy() ? StepNone : StepUpEnabled | StepDownEnabled; }

 private:
  IntRange limits_;
  PropertyTree& tree_;
};

}  // namespace

QWidget* TextProp::CreateEditor(QWidget* parent) { return MakeLineEdit(parent); }

bool TextProp::OnUpdateValue(const QString& text) {
  Enter(text);
  return true;
}

void CCheckBoxProp::Present(QTreeWidgetItem& row) const {
  row.setCheckState(PropertyTree::kNameColumn, Value() ? Qt::Checked : Qt::Unchecked);
}

CSimBoundedNumberSubProp::CSimBoundedNumberSubProp(QString name, int value, IntRange range, QString description)
    : ValueItem(std::move(name), value, std::move(description)), range_(range) {}

QWidget* CSimBoundedNumberSubProp::CreateEditor(QWidget* parent) {
  if (!spin_limits_) return MakeLineEdit(parent);
  const IntRange limits{std::max(range_.min, spin_limits_->min), std::min(range_.max, spin_limits_->max)};
  return new SpinEditor(limits, *Tree(), parent);
}

bool CSimBoundedNumberSubProp::OnUpdateValue(const QString& text) {
  const std::int64_t value = IntegerOf(text);
  if (value < range_.min || value > range_.max) {
    ShowMessage(Tree(), PropertyTree::tr("Value must be between %1 and %2").arg(range_.min).arg(range_.max));
    return false;
  }
  Enter(static_cast<int>(value));
  return true;
}

void CDoubleFormatProp::SetRange(double min, double max) {
  min_ = min;
  max_ = max;
}

void CDoubleFormatProp::SetPrecision(int decimals) {
  decimals_ = decimals;
  ValueChanged();
}

QString CDoubleFormatProp::Format(double value) const {
  return decimals_ ? QString::number(value, 'f', *decimals_) : QString::number(value, 'g', kSignificantDigits);
}

QWidget* CDoubleFormatProp::CreateEditor(QWidget* parent) { return MakeLineEdit(parent); }

bool CDoubleFormatProp::OnUpdateValue(const QString& text) {
  Enter(Format(std::clamp(LeadingNumber<double>(text.toStdString()), min_, max_)).toDouble());
  return true;
}

/// Works on a copy of the options, so that a refresh of the row cannot change the list under the pointer.
class CComboBoxProp::Editor : public QComboBox {
 public:
  Editor(CComboBoxProp& item, QWidget* parent)
      : QComboBox(parent), item_(std::static_pointer_cast<CComboBoxProp>(item.shared_from_this())) {
    setEditable(item.editable_);
    setInsertPolicy(NoInsert);
    if (isEditable()) setCompleter(nullptr);
    setMaxVisibleItems(kVisibleOptions);
    Fill();
    connect(this, &QComboBox::activated, this, [this](int index) { item_->Pick({itemText(index), itemData(index)}); });
  }

  void showPopup() override {
    if (item_->Tree() && item_->drop_down_) item_->Tree()->Dispatch(*item_, item_->drop_down_);
    if (isHidden()) return;
    Fill();
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    QComboBox::showPopup();
  }

 private:
  void Fill() {
    clear();
    const auto& options = item_->options_;
    for (const ListOption& option : options) addItem(option.text, option.data);
    const auto shown = std::ranges::find(options, item_->Value());
    setCurrentIndex(shown != options.end() ? static_cast<int>(shown - options.begin()) : findText(item_->Value().text));
    setEditText(item_->Value().text);
  }

  std::shared_ptr<CComboBoxProp> item_;
};

CComboBoxProp::CComboBoxProp(QString name, ListOption value, std::vector<ListOption> options, QString description)
    : ValueItem(std::move(name), std::move(value), std::move(description)), options_(std::move(options)) {}

CComboBoxProp::CComboBoxProp(QString name, const QString& value, const QStringList& texts, QString description)
    : ValueItem(std::move(name), {}, std::move(description)) {
  for (const QString& text : texts) options_.push_back({text, static_cast<int>(options_.size())});
  SetValue(OptionWithText(value));
}

void CComboBoxProp::SelectData(const QVariant& data) {
  const auto option = std::ranges::find(options_, data, &ListOption::data);
  SetValue(option != options_.end() ? *option : ListOption{});
}

ListOption CComboBoxProp::OptionWithText(const QString& text) const {
  const auto option = std::ranges::find(options_, text, &ListOption::text);
  return option != options_.end() ? *option : ListOption{text};
}

QWidget* CComboBoxProp::CreateEditor(QWidget* parent) { return new Editor(*this, parent); }

bool CComboBoxProp::OnUpdateValue(const QString& text) {
  Enter(OptionWithText(text));
  return true;
}

void CComboBoxProp::Pick(const ListOption& option) {
  if (!Tree()) return;
  Tree()->CloseEditor();
  Tree()->Dispatch(*this, [&] {
    Enter(option);
    if (selected_) selected_(option);
  });
}

void CCustomDlgProp::Activate() {
  if (pressed_) pressed_();
}

}  // namespace korvane

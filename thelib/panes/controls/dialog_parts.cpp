#include "panes/controls/dialog_parts.h"

#include <QGroupBox>
#include <algorithm>
#include <vector>

namespace korvane {

QFormLayout* AddFormGroup(QBoxLayout& parent, const QString& title) {
  auto* group = new QGroupBox(title);
  group->setObjectName(title);
  parent.addWidget(group);
  auto* form = new QFormLayout(group);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  return form;
}

void EnableField(QWidget& field, bool enabled) {
  field.setEnabled(enabled);
  EnableLabelOf(field, enabled);
}

void EnableLabelOf(QWidget& field, bool enabled) {
  for (const QFormLayout* form : field.parentWidget()->findChildren<QFormLayout*>()) {
    if (QWidget* label = form->labelForField(&field)) label->setEnabled(enabled);
  }
}

void AlignFields(QWidget& parent) {
  std::vector<QWidget*> labels;
  int width = 0;
  for (const QFormLayout* form : parent.findChildren<QFormLayout*>()) {
    for (int row = 0; row < form->rowCount(); ++row) {
      if (QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole)) {
        labels.push_back(label->widget());
        width = std::max(width, labels.back()->sizeHint().width());
      }
    }
  }
  for (QWidget* label : labels) label->setMinimumWidth(width);
}

QPushButton* CreateButton(const QString& text, std::function<void()> on_click) {
  auto* button = new QPushButton(text);
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, button, std::move(on_click));
  return button;
}

}  // namespace korvane

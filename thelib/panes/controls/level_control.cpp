#include "panes/controls/level_control.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <algorithm>

#include "panes/controls/dialog_parts.h"

namespace korvane {
namespace {

constexpr int kPageStep = 100;
constexpr int kArrowSide = 9;

}  // namespace

LevelControl::LevelControl(std::span<const int> steps, int first_step, QWidget* parent)
    : QWidget(parent), slider_(new QSlider(Qt::Horizontal)), code_(new QLabel), step_(new QComboBox) {
  slider_->setPageStep(kPageStep);
  code_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  code_->setMinimumWidth(fontMetrics().horizontalAdvance("88888"));
  for (const int step : steps) step_->addItem(QString::number(step), step);
  SelectCode(*step_, first_step);
  step_->setToolTip(tr("How far the arrows step"));

  auto* arrows = new QVBoxLayout;
  arrows->setSpacing(0);
  arrows->addWidget(CreateArrow(Qt::UpArrow, tr("Up"), 1));
  arrows->addWidget(CreateArrow(Qt::DownArrow, tr("Down"), -1));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins({});
  row->addWidget(slider_, 1);
  row->addWidget(code_);
  row->addLayout(arrows);
  row->addWidget(step_);

  connect(slider_, &QSlider::valueChanged, this, [this](int code) {
    code_->setNum(code);
    emit Changed(code);
  });
}

QWidget* LevelControl::CreateArrow(Qt::ArrowType arrow, const QString& name, int direction) {
  auto* button = new QToolButton;
  button->setArrowType(arrow);
  button->setText(name);
  button->setAutoRepeat(true);
  button->setIconSize({kArrowSide, kArrowSide});
  const int height = step_->sizeHint().height();
  button->setFixedSize(height, (height + 1) / 2);
  connect(button, &QToolButton::clicked, this,
          [this, direction] { slider_->setValue(slider_->value() + direction * SelectedCode(*step_)); });
  arrows_.push_back(button);
  return button;
}

void LevelControl::SetLevel(const LevelSetting& level) {
  const QSignalBlocker quiet(slider_);
  slider_->setRange(level.lowest, std::max(level.lowest, level.highest));
  slider_->setValue(level.code);
  code_->setNum(slider_->value());
}

int LevelControl::Code() const { return slider_->value(); }

void LevelControl::SetAdjustable(bool adjustable) {
  for (QWidget* part : {static_cast<QWidget*>(slider_), static_cast<QWidget*>(code_)}) part->setEnabled(adjustable);
  for (QWidget* arrow : arrows_) arrow->setEnabled(adjustable);
}

}  // namespace korvane

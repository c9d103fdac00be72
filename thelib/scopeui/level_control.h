#pragma once

#include <QWidget>

#include "generator/generator_controller.h"

class QComboBox;
class QLabel;
class QSlider;

namespace korvane {

/// Sets the generator's amplitude or bias: a slider, two arrows, and the list of how far an arrow steps.
class LevelControl : public QWidget {
  Q_OBJECT

 public:
  explicit LevelControl(QWidget* parent = nullptr);

  /// Emits no signal.
  void SetLevel(const GeneratorFormState::Level& level);

 signals:
  void Changed(int code);

 private:
  QWidget* CreateArrow(Qt::ArrowType arrow, const QString& name, int direction);

  QSlider* slider_;
  QLabel* code_;
  QComboBox* step_;
};

}  // namespace korvane

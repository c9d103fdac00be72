#pragma once

#include <QWidget>
#include <span>
#include <vector>

class QComboBox;
class QLabel;
class QSlider;

namespace korvane {

/// A level that is set in whole codes, such as a generator's amplitude or bias.
struct LevelSetting {
  int code = 0;
  /// Both included.
  int lowest = 0;
  int highest = 0;
};

/// How far the arrows of a `LevelControl` may step.
inline constexpr int kLevelSteps[] = {1, 2, 5, 10, 20, 50};

/// Sets a level: a slider, two arrows, and the list of how far an arrow steps, which starts at `first_step`.
class LevelControl : public QWidget {
  Q_OBJECT

 public:
  explicit LevelControl(std::span<const int> steps = kLevelSteps, int first_step = 10, QWidget* parent = nullptr);

  /// Emits no signal.
  void SetLevel(const LevelSetting& level);
  int Code() const;
  /// Enables or disables the slider and its arrows. The list of steps stays as it is: choosing a step changes no level.
  void SetAdjustable(bool adjustable);

 signals:
  void Changed(int code);

 private:
  QWidget* CreateArrow(Qt::ArrowType arrow, const QString& name, int direction);

  QSlider* slider_;
  QLabel* code_;
  QComboBox* step_;
  std::vector<QWidget*> arrows_;
};

}  // namespace korvane

#pragma once

#include <QAbstractSlider>
#include <QColor>
#include <optional>
#include <span>

namespace korvane::lumet {

/// Values per division of the volts knobs, indexed by the knob's position.
inline constexpr double kVoltsPerDivTable[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1,   2,
                                               5,    10,   20,   50,  100, 200, 500, 1000};
/// Nanoseconds per division of the time knob: 10 ns to 10 s.
inline constexpr double kTimePerDivTable[] = {10,  20,  50,  1e2, 2e2, 5e2, 1e3, 2e3, 5e3, 1e4, 2e4, 5e4, 1e5, 2e5,
                                              5e5, 1e6, 2e6, 5e6, 1e7, 2e7, 5e7, 1e8, 2e8, 5e8, 1e9, 2e9, 5e9, 1e10};
/// Averaging counts of the spectrum's zoom knob.
inline constexpr double kSampleCountTable[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024};

/// A rotary knob: a shaded disc whose dot runs clockwise over 270 degrees, from the minimum at the lower left to the
/// maximum at the lower right, with ticks around it and, on a scale knob, the values at the major ticks.
///
/// Setting the position from code (setValue) tells nobody; every change by the user, with the mouse, the wheel or the
/// keys, emits `Turned` once the position is set. The range starts at 0.
class CKnobControl : public QAbstractSlider {
  Q_OBJECT

 public:
  /// Where the disc sits and what the labels say.
  enum class Face { kPlain, kVolts, kTime, kSamples, kSpectrum };

  explicit CKnobControl(QWidget* parent = nullptr) : CKnobControl(Face::kPlain, parent) {}

  bool m_bMinorTicks = true;
  bool m_bMajorTicks = true;
  int m_nMajorTickStep = 50;
  /// Also the step of Page Up and Page Down.
  int m_nMinorTickStep = 10;
  QColor m_clrKnob;
  QColor m_clrBack;
  QColor m_clrTicks;
  QColor m_clrDot{0, 0x64, 0};
  QColor m_clrDotFocus{0, 0x80, 0};
  QColor m_clrText;
  QColor m_clrDisabled;

  /// The dot colour of every knob of the program's views.
  static constexpr QRgb kViewDotColor = 0xFF556B2F;

  /// The disc's square, as the last paint placed it.
  QRect KnobRect() const { return knob_rect_; }
  /// The position that a point stands for, for a knob of this size; the present one for the disc's centre.
  int PositionAt(QPoint point) const;
  /// The point at `radial` pixels outside the disc's edge, for `position`.
  QPoint PointAt(int position, double radial) const;

  QSize sizeHint() const override { return {90, 80}; }

  /// Shifts red, green and blue by one amount that clips none of them, so that the hue stays.
  static QColor AdjustBrightness(int delta, const QColor& color);

 signals:
  /// The user has moved the knob, or tried to: the wheel reports even at an end.
  void Turned(int position);

 protected:
  CKnobControl(Face face, QWidget* parent);

  /// The label at a major tick; empty for none.
  virtual QString Label(int position) const;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  /// A new skin gives the knob its face, background, tick and label colours; the dots stay as the owner set them.
  void changeEvent(QEvent* event) override;

 private:
  void TakePaletteColors();
  QRect DiscRect() const;
  void MoveByUser(int position);
  void DrawLabel(QPainter& painter, int position, const QFont& font) const;

  Face face_;
  QRect knob_rect_;
  bool dragging_ = false;
};

/// The volts knob: its position indexes kVoltsPerDivTable, times the probe factor `m_nScale`.
class CKnobAxisControl : public CKnobControl {
  Q_OBJECT

 public:
  explicit CKnobAxisControl(QWidget* parent = nullptr) : CKnobControl(Face::kVolts, parent) {}

  int m_nScale = 1;

  /// Volts per division at the present position.
  double Value() const;
  /// Moves to the entry that equals `value` exactly; another value leaves the knob where it is.
  void SelectValue(double value);

 protected:
  QString Label(int position) const override;
};

class CKnobTimeControl : public CKnobControl {
  Q_OBJECT

 public:
  explicit CKnobTimeControl(QWidget* parent = nullptr) : CKnobControl(Face::kTime, parent) {}

  /// Nanoseconds per division at the present position.
  double Value() const;
  /// Moves to the entry that equals `ns` exactly, if any.
  void SelectValue(double ns);

 protected:
  QString Label(int position) const override;
};

class KnobSampleAxisControl : public CKnobControl {
  Q_OBJECT

 public:
  explicit KnobSampleAxisControl(QWidget* parent = nullptr) : CKnobControl(Face::kSamples, parent) {}

  void SelectValue(double count);

 protected:
  QString Label(int position) const override;
};

/// The spectrum's scale knobs, which carry no labels.
class KnobSpectrumAxisControl : public CKnobControl {
  Q_OBJECT

 public:
  explicit KnobSpectrumAxisControl(QWidget* parent = nullptr) : CKnobControl(Face::kSpectrum, parent) {}
};

/// The index of the entry that equals `value` exactly.
std::optional<int> FindExactEntry(std::span<const double> table, double value);

}  // namespace korvane::lumet

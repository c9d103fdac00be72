#pragma once

#include <QLineEdit>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>

namespace korvane {

/// A text field for one number. It never complains about a number that is still being typed: when editing ends on a
/// bad entry, it says what is allowed and goes back to the value it had before.
///
/// Moving on to a push button does not end the editing, so that Cancel always works. Other buttons call Commit.
class NumericEdit : public QLineEdit {
  Q_OBJECT

 public:
  /// As many decimals as the number needs.
  static constexpr int kAnyDecimals = -1;

  struct Format {
    double minimum = std::numeric_limits<int>::min();
    double maximum = std::numeric_limits<int>::max();
    /// With 0 only whole numbers are taken. Otherwise an entry is rounded.
    int decimals = 0;
  };
  static constexpr Format kAnyNumber{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(),
                                     kAnyDecimals};

  explicit NumericEdit(const Format& format, double value = 0, QWidget* parent = nullptr);

  void SetDecimals(int decimals);
  /// What later entries must lie within. The value shown stays as it is.
  void SetRange(double minimum, double maximum);
  /// A further rule for numbers within the range. It answers with the complaint, or with an empty text.
  void SetRule(std::function<QString(double)> rule) { rule_ = std::move(rule); }

  /// Is not checked, and emits no signal.
  void SetValue(double value);
  /// The latest good entry.
  double Value() const { return value_; }

  /// Ends the editing. False, after telling the user, when the entry was bad.
  bool Commit();
  /// Stops at the first bad entry.
  static bool CommitAll(std::initializer_list<NumericEdit*> edits);

 signals:
  /// Value() has changed, by a keystroke or by going back.
  void Changed();
  /// Editing has ended on a good entry.
  void Committed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::optional<double> NumberInRange() const;
  /// Empty for a good entry.
  QString Complaint() const;
  QString TextOf(double value) const;
  void Take(double value);

  Format format_;
  std::function<QString(double)> rule_;
  double value_ = 0;
  double value_before_editing_ = 0;
  bool editing_ = false;
};

}  // namespace korvane

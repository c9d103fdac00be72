#pragma once

#include <QGroupBox>
#include <optional>
#include <string>

#include "numeric/window/window.h"

class QComboBox;
class QLineEdit;

namespace korvane::window {

struct CurveEntries {
  std::string name;
  WindowType type;
  int length;
  double parameter;
};

/// The group "New window info": the entries for the next curve. A field is checked when the user leaves it.
class EntryForm : public QGroupBox {
  Q_OBJECT

 public:
  EntryForm();

  WindowType type() const;
  void SetName(const std::string& name);
  /// Checks the fields once more. Nothing when one was refused; the user has then been told.
  std::optional<CurveEntries> Read();

 signals:
  void TypeChanged();

 private:
  /// Sets the parameter to the type's default, and enables it where there is one.
  void ResetParameter();
  std::optional<int> ValidateLength();
  std::optional<double> ValidateParameter();
  /// Tells the user, and gives the field back. A number that is out of range makes way for `replacement`.
  std::nullopt_t Refuse(QLineEdit& field, const QString& message, std::optional<double> replacement = {});

  QLineEdit* name_;
  QComboBox* type_;
  QLineEdit* length_;
  QLineEdit* parameter_;
  bool refusing_ = false;
};

}  // namespace korvane::window

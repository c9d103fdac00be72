#pragma once

#include <QLabel>

namespace korvane {
class Settings;
}

namespace korvane::pellan {

/// The report of the current filter. It floats above the main window and never docks.
class CInfoBar : public QLabel {
  Q_OBJECT

 public:
  explicit CInfoBar(QWidget* frame);

  void SetText(const QString& text) { setText(text.trimmed()); }

  /// Takes its saved place, and shows itself unless it was closed.
  void RestoreLayout(const Settings& settings);
  void SaveLayout(Settings& settings) const;

  /// A long line is cut off, and does not widen the pane.
  QSize minimumSizeHint() const override { return {}; }
};

}  // namespace korvane::pellan

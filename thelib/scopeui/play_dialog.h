#pragma once

#include <QDialog>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <vector>

class QCheckBox;
class QSpinBox;
class QTableWidget;

namespace korvane {

/// Steps through the files of an automatic recording, by hand or at a set pace. Modeless.
class COscPlayDialog : public QDialog {
  Q_OBJECT

 public:
  /// Shows one file. False, after telling the user why, ends an automatic run.
  using PlayCallback = std::function<bool(const std::filesystem::path&)>;

  explicit COscPlayDialog(PlayCallback play, QWidget* parent = nullptr);

  /// Sets the folder in which "Load" starts. Call it before showing a closed dialog.
  void InitList(const std::filesystem::path& folder) { folder_ = folder; }

  /// The time of the last write, in UTC; empty when the file cannot be examined.
  static QString FormatFileTime(const std::filesystem::path& path);

  /// Closing ends an automatic run and empties the list.
  void done(int result) override;

 private:
  void BuildList();
  QLayout* BuildControls();
  void OnLoad();
  void ListFiles(const std::filesystem::path& chosen);
  void OnAuto(bool on);
  void OnTimer();

  bool PlayPrevious() { return Step(-1); }
  bool PlayCurrent() { return Step(0); }
  bool PlayNext() { return Step(1); }
  /// Plays and selects the row that is `rows` away from the current one, if there is one.
  bool Step(int rows);

  PlayCallback play_;
  std::filesystem::path folder_;
  std::vector<std::filesystem::path> files_;
  QTableWidget* list_;
  QCheckBox* same_capture_;
  QSpinBox* period_;
  QCheckBox* auto_;
  std::vector<QWidget*> manual_controls_;
  QTimer timer_;
};

}  // namespace korvane

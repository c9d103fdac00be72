#pragma once

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "wavefile/convert/progress.h"

class QComboBox;
class QLabel;
class QProgressBar;

namespace korvane {

/// Shows how far a conversion on the UI thread has come. A conversion cannot be cancelled.
class FileConverProcessDlg : public QDialog, public ProgressTarget {
  Q_OBJECT

 public:
  explicit FileConverProcessDlg(QWidget* parent = nullptr);

  /// Is on the screen when it returns. What the user clicks or types meanwhile waits until the conversion is over.
  void SetProgress(int percent) override;

 private:
  QProgressBar* bar_;
  QLabel* text_;
};

/// Offers to thin out a trace that has more samples than a spreadsheet has rows.
class CCsvSaveNoticeDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr std::uint64_t kRowLimit = 65536;

  CCsvSaveNoticeDlg(std::uint64_t sample_count, std::uint64_t sample_rate, QWidget* parent = nullptr);

  /// From 1 up to the sample rate; 1 unless the dialog was closed with OK.
  std::uint64_t decimation() const { return decimation_; }
  void accept() override;

 private:
  QComboBox* interval_;
  std::uint64_t sample_rate_;
  std::uint64_t decimation_ = 1;
};

/// Asks which of several traces is to be saved.
class CSpectrumFileChnSltDlg : public QDialog {
  Q_OBJECT

 public:
  /// Takes at least one name.
  explicit CSpectrumFileChnSltDlg(const std::vector<std::string>& tracks, QWidget* parent = nullptr);

  /// The first of the names given, unless the dialog was closed with OK.
  const std::string& track() const { return track_; }

 private:
  std::string track_;
};

}  // namespace korvane

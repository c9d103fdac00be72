#pragma once

#include <QDialog>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;

namespace korvane::logic {

/// "Sample Length 1KB": a count of samples or bytes in B, KB or MB, truncated.
QString FormatSize(const QString& title, std::uint64_t count);

/// How long the capture dialog stays at 100 % after the capture's last report.
inline constexpr std::chrono::milliseconds kCaptureLinger{1000};

/// The modal "Capture" dialog: how far a capture has come, with a button that ends it early. It closes `linger` after
/// the capture's last report; until then Esc and the close box only ask the capture to stop, so that the capture is
/// never given up while its source still writes it.
class CLogicMemorySampleModeDlg : public QDialog {
  Q_OBJECT

 public:
  /// `stop` asks the capture to end; its last report follows.
  CLogicMemorySampleModeDlg(std::function<void()> stop, QWidget* parent = nullptr,
                            std::chrono::milliseconds linger = kCaptureLinger);

  void Update(std::uint64_t memory_bytes, std::uint64_t samples, int percent);
  /// The last report has come: the dialog closes after its linger.
  void Finish();
  bool StopRequested() const { return stop_requested_; }

  void reject() override;

 private:
  void RequestStop();

  std::function<void()> stop_;
  QProgressBar* bar_;
  QLabel* length_;
  QLabel* memory_;
  QTimer close_timer_;
  bool stop_requested_ = false;
  bool finished_ = false;
};

}  // namespace korvane::logic

#include "Logic/hub/capture_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvane::logic {
namespace {

constexpr std::uint64_t kKilo = 1024;
constexpr std::uint64_t kMega = kKilo * kKilo;

}  // namespace

QString FormatSize(const QString& title, std::uint64_t count) {
  if (count >= kMega) return QString("%1 %2MB").arg(title).arg(count / kMega);
  if (count >= kKilo) return QString("%1 %2KB").arg(title).arg(count / kKilo);
  return QString("%1 %2B").arg(title).arg(count);
}

CLogicMemorySampleModeDlg::CLogicMemorySampleModeDlg(std::function<void()> stop, QWidget* parent,
                                                     std::chrono::milliseconds linger)
    : QDialog(parent),
      stop_(std::move(stop)),
      bar_(new QProgressBar),
      length_(new QLabel(FormatSize(tr("Sample Length"), 0))),
      memory_(new QLabel(FormatSize(tr("Memory Using"), 0))) {
  setWindowTitle(tr("Capture"));
  setObjectName("capture_dialog");
  setModal(true);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  auto* stop_button = new QPushButton(tr("Stop"));
  stop_button->setObjectName("stop");
  stop_button->setAutoDefault(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar_);
  layout->addWidget(length_);
  layout->addWidget(memory_);
  layout->addWidget(stop_button, 0, Qt::AlignRight);
  setMinimumWidth(fontMetrics().averageCharWidth() * 48);
  connect(stop_button, &QPushButton::clicked, this, &CLogicMemorySampleModeDlg::RequestStop);
  // As the capture's end shows at 100 %, the dialog stays a moment to show it.
  close_timer_.setInterval(linger);
  connect(&close_timer_, &QTimer::timeout, this, [this] {
    close_timer_.stop();
    accept();
  });
}

void CLogicMemorySampleModeDlg::Update(std::uint64_t memory_bytes, std::uint64_t samples, int percent) {
  bar_->setValue(percent);
  length_->setText(FormatSize(tr("Sample Length"), samples));
  memory_->setText(FormatSize(tr("Memory Using"), memory_bytes));
}

void CLogicMemorySampleModeDlg::Finish() {
  finished_ = true;
  bar_->setValue(100);
  close_timer_.start();
}

void CLogicMemorySampleModeDlg::RequestStop() {
  stop_requested_ = true;
  if (!finished_ && stop_) stop_();
}

void CLogicMemorySampleModeDlg::reject() {
  if (finished_) return accept();
  RequestStop();
}

}  // namespace korvane::logic

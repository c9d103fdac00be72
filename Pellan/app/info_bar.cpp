#include "Pellan/app/info_bar.h"

#include <QLabel>

namespace korvane::pellan {
namespace {

constexpr int kMargin = 6;
/// About the width of the longest line of a report.
constexpr int kWidth = 200;

/// A long line is cut off, and does not widen the pane.
class ReportLabel : public QLabel {
 public:
  QSize sizeHint() const override { return {kWidth, QLabel::sizeHint().height()}; }
  QSize minimumSizeHint() const override { return {}; }
};

}  // namespace

CInfoBar::CInfoBar(QWidget* frame) : QDockWidget(tr("Filter Parameter"), frame), report_(new ReportLabel) {
  setObjectName("filter_parameter");  // the name in the saved layout
  setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);
  report_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  report_->setBackgroundRole(QPalette::Base);
  report_->setAutoFillBackground(true);
  report_->setMargin(kMargin);
  report_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  report_->setTextFormat(Qt::PlainText);
  setWidget(report_);
}

void CInfoBar::SetText(const QString& text) { report_->setText(text.trimmed()); }

QString CInfoBar::text() const { return report_->text(); }

}  // namespace korvane::pellan

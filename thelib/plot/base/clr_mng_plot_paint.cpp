#include <QtMath>
#include <cstring>

#include "plot/base/clr_mng_plot.h"
#include "plot/controls/plot_combo_box.h"
#include "plot/drawing/picture_file.h"
#include "wavefile/tracks/wave_mng.h"

namespace korvane {
namespace {

// True when the image had to be made anew.
bool Reshape(QImage& image, QSize size, double ratio) {
  const QSize pixels(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
  if (image.size() == pixels && image.devicePixelRatio() == ratio) return false;
  image = QImage(pixels, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  return true;
}

}  // namespace

void ClrMngPlot::InvalidateBackdrop() {
  backdrop_stale_ = true;
  update();
}

const QImage& ClrMngPlot::RenderFrame() {
  // A hidden widget hears of its new size only when it is shown.
  FollowSize();
  PrepareFrame();
  Reshape(frame_, client_size_, devicePixelRatioF());
  if (Reshape(backdrop_, client_size_, devicePixelRatioF())) backdrop_stale_ = true;
  if (frame_.isNull() || backdrop_.isNull()) return frame_;

  if (std::exchange(backdrop_stale_, false)) {
    backdrop_.fill(palette_.out_background);
    QPainter painter(&backdrop_);
    PaintBackdrop(painter);
  }
  std::memcpy(frame_.bits(), backdrop_.constBits(), backdrop_.sizeInBytes());
  PlotCanvas canvas(frame_);
  PaintFrame(canvas);
  return frame_;
}

void ClrMngPlot::paintEvent(QPaintEvent* /*event*/) {
  const QImage& frame = RenderFrame();
  QPainter painter(this);
  if (size() != client_size_) painter.fillRect(rect(), palette_.out_background);
  painter.drawImage(0, 0, frame);
}

QImage ClrMngPlot::RenderPicture() {
  QImage picture = RenderFrame().copy();
  QPainter painter(&picture);
  for (const auto* list : findChildren<CProPlotComboBox*>()) list->DrawFace(painter, list->geometry());
  painter.end();
  return picture;
}

Status ClrMngPlot::SavePicture(const std::filesystem::path& path) { return WritePicture(RenderPicture(), path); }

void ClrMngPlot::DrawTraces(PlotCanvas& canvas) {
  DrawPointTraces(canvas, area_.rect, time_axis_->GetRange(), Envelope::kMain);
}

void ClrMngPlot::DrawPointTraces(PlotCanvas& canvas, const PixelRect& rect, AxisRange x_range, Envelope envelope) {
  if (!store_ || rect.width() < 2) return;
  const PixelWindow window(canvas, ToQRect(rect));
  for (const auto& axis : axes_) {
    plotpoints& request = trace_painter_.Request(rect.width(), x_range, time_axis_->window().is_logarithmic(), *axis);
    const bool filled = envelope == Envelope::kMain ? store_->BuildTrackPoints(axis->name(), request)
                                                    : store_->BuildTrackPoints2(axis->name(), request);
    if (filled) trace_painter_.DrawEnvelope(window, rect.height(), *axis, draw_style_);
  }
}

void ClrMngPlot::DrawXYTraces(PlotCanvas& canvas, const PixelRect& rect, AxisRange x_range) {
  if (!store_) return;
  const PixelWindow window(canvas, ToQRect(rect));
  for (const auto& axis : axes_) {
    if (store_->BuildTrack2DPoints(axis->name(), trace_painter_.RequestPairs(x_range, *axis))) {
      trace_painter_.DrawPairs(window, {rect.width(), rect.height()}, axis->color(), draw_style_);
    }
  }
}

}  // namespace korvane

#include <QBackingStore>
#include <QPaintEvent>
#include <QtMath>
#include <cmath>
#include <cstring>
#include <span>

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

QRect ToDevice(const QRect& logical, double ratio) {
  const QPoint corner(qFloor(logical.left() * ratio), qFloor(logical.top() * ratio));
  return {corner, QPoint(qCeil((logical.right() + 1) * ratio) - 1, qCeil((logical.bottom() + 1) * ratio) - 1)};
}

QRect ToLogical(const QRect& device, double ratio) {
  const QPoint corner(qFloor(device.left() / ratio), qFloor(device.top() / ratio));
  return {corner, QPoint(qCeil((device.right() + 1) / ratio) - 1, qCeil((device.bottom() + 1) / ratio) - 1)};
}

}  // namespace

void ClrMngPlot::InvalidateBackdrop() {
  backdrop_stale_ = true;
  update();
}

// Only what the frame before changed is copied back from the backdrop, unless the backdrop or the size is new.
const QImage& ClrMngPlot::RenderFrame() {
  // A hidden widget hears of its new size only when it is shown.
  FollowSize();
  PrepareFrame();
  const double ratio = devicePixelRatioF();
  bool whole = Reshape(frame_, client_size_, ratio);
  if (Reshape(backdrop_, client_size_, ratio)) backdrop_stale_ = true;
  if (frame_.isNull() || backdrop_.isNull()) return frame_;

  if (std::exchange(backdrop_stale_, false)) {
    backdrop_.fill(palette_.out_background);
    QPainter painter(&backdrop_);
    PaintBackdrop(painter);
    whole = true;
  }
  bool anew = whole || dirty_.size() != frame_.size();
  if (anew) {
    std::memcpy(frame_.bits(), backdrop_.constBits(), backdrop_.sizeInBytes());
    changed_ = frame_.rect();
    dots_.Reset(frame_.size());
    // A drawing afresh is one.
    texts_.Clear();
  } else {
    dirty_.Copy(backdrop_, frame_);
    dots_.BeginFrame(frame_, backdrop_);
    changed_ = dirty_.Region();
  }
  dirty_.Reset(frame_.size());
  const auto paint = [this] {
    texts_.BeginFrame();
    {
      PlotCanvas canvas(frame_, &dirty_, &dots_, &texts_);
      PaintFrame(canvas);
    }
    texts_.EndFrame();
  };
  paint();
  if (dots_.pending()) {
    // The dots of the frame before are still there under what this frame drew: a plot stopped drawing dots without
    // DrawXYTraces. Only a drawing afresh is sure to take them away.
    std::memcpy(frame_.bits(), backdrop_.constBits(), backdrop_.sizeInBytes());
    dots_.Reset(frame_.size());
    changed_ = frame_.rect();
    dirty_.Reset(frame_.size());
    paint();
    anew = true;
  }
  // Anti-aliased edges and glyphs may touch a pixel beyond what a plot says it draws in.
  QRegion zone;
  for (const QRect& rect : PainterZone()) zone += ToDevice(rect, ratio).adjusted(-1, -1, 1, 1);
  dirty_.MarkDiffering(frame_, backdrop_, zone);
  changed_ += dirty_.Region();
  // What neither this frame nor the one before could reach is the backdrop's in both, whatever squares it shares with
  // what changed, and stays off the screen, and so do the controls over it.
  const QRegion reach = zone + ToDevice(ToQRect(area_.rect), ratio);
  if (!anew) changed_ &= reach + reach_;
  reach_ = reach;
  for (const QRect& rect : changed_) unshown_ += ToLogical(rect, ratio);
  return frame_;
}

// Whatever drew the frame, what it changed goes to the screen. What cannot be painted now, being hidden or under an
// opaque widget, is painted anew when it is uncovered.
void ClrMngPlot::ShowUnshown(bool from_frame) {
  if (unshown_.isEmpty()) return;
  unshown_ &= visibleRegion();
  if (unshown_.isEmpty()) return;
  if (from_frame) drawn_ahead_ = unshown_;
  update(unshown_);
}

// Data may come several times before the event loop gets to a repaint; the frame is drawn once for all of them.
void ClrMngPlot::ShowNewData() {
  if (std::exchange(drawing_ahead_, true)) return;
  QMetaObject::invokeMethod(this, &ClrMngPlot::DrawAhead, Qt::QueuedConnection);
}

void ClrMngPlot::DrawAhead() {
  if (drawing_ahead_) DrawNewData();
}

void ClrMngPlot::DrawNewData() {
  drawing_ahead_ = false;
  if (!isVisible()) return update();
  RenderFrame();
  ShowUnshown(true);
}

// A repaint that the plot did not ask for draws the newest frame, and may be one of a part only, under a button or a
// window that came and went: the rest of what that frame changed goes to the screen in a repaint of the plot's own. A
// drawing into a picture is always drawn anew, and what it changed goes to the screen in a repaint that draws anew too,
// since anything may change before that comes.
void ClrMngPlot::paintEvent(QPaintEvent* event) {
  QBackingStore* const store = window()->backingStore();
  const bool on_screen = store && redirected(nullptr) == store->paintDevice();
  const std::optional<QRegion> asked = on_screen ? std::exchange(drawn_ahead_, std::nullopt) : std::nullopt;
  const bool drawn = asked && (event->region() - *asked).isEmpty();
  const QImage& frame = drawn ? frame_ : RenderFrame();
  QPainter painter(this);
  if (size() != client_size_) painter.fillRect(rect(), palette_.out_background);
  // Rectangle by rectangle: under a clip of many, the painter would blend the image pixel by pixel, and hand a
  // rectangle of 96 rows or more to its pool of threads in pieces and wait for them, which cost several times the copy
  // itself, all threads counted. Under a clip of that one rectangle it copies the rows. Where the pixel ratio is not
  // whole, a clip would end within device pixels.
  const double ratio = frame.devicePixelRatio();
  const bool whole = ratio == std::floor(ratio);
  for (const QRect& rect : event->region()) {
    if (whole) painter.setClipRect(rect);
    painter.drawImage(rect, frame,
                      QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio));
  }
  if (on_screen) unshown_ -= event->region();
  ShowUnshown(on_screen);
}

QImage ClrMngPlot::RenderPicture() {
  QImage picture = RenderFrame().copy();
  ShowUnshown(false);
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

// Where a logical pixel is not a whole number of device pixels, the window's edges are left to the painter, and the
// overview is drawn as it is in every frame.
void ClrMngPlot::DrawOverview(PlotCanvas& canvas, const PixelRect& bar, AxisRange whole,
                              const std::array<QRect, 2>& outside, const QColor& light, const QColor& veil) {
  const double ratio = canvas.image().devicePixelRatio();
  OverviewLayer::Key& key = overview_.Next();
  key.bar = ToDevice(ToQRect(bar), ratio) & canvas.image().rect();
  key.whole = whole;
  key.style = draw_style_;
  key.light = light.rgba();
  key.veil = veil.rgba();
  key.traces.clear();
  key.looks.clear();
  const bool log_x = time_axis_->window().is_logarithmic();
  for (std::size_t i = 0; i < axes_.size() && store_ && bar.width() >= 2; ++i) {
    const basicaxis_value& axis = *axes_[i];
    plotpoints& request = trace_painter_.Request(bar.width(), whole, log_x, axis);
    if (!store_->BuildTrackPoints2(axis.name(), request)) continue;
    if (key.envelopes.size() <= key.traces.size()) key.envelopes.emplace_back();
    key.envelopes[key.traces.size()] = request;
    key.traces.push_back(i);
    key.looks.push_back({axis.color().rgb(), axis.trace().pen_width, axis.GetTop(), axis.GetSpan()});
  }
  key.envelopes.resize(key.traces.size());

  const bool whole_pixels = ratio == std::floor(ratio) && !key.bar.isEmpty();
  const OverviewLayer::Use use = whole_pixels ? overview_.Begin(backdrop_) : OverviewLayer::Use::kDraw;
  if (!whole_pixels) overview_.Forget();
  const OverviewLayer::Key& shown = whole_pixels ? overview_.current() : key;

  const PixelWindow window(canvas, ToQRect(bar));
  const auto draw_traces = [&] {
    for (std::size_t i = 0; i < shown.traces.size(); ++i) {
      const basicaxis_value& axis = *axes_[shown.traces[i]];
      trace_painter_.Request(bar.width(), whole, log_x, axis) = shown.envelopes[i];
      trace_painter_.DrawEnvelope(window, bar.height(), axis, draw_style_);
    }
  };
  const auto fill = [&](std::span<const QRect> rects, const QColor& color) {
    for (const QRect& rect : rects) canvas.fillRect(rect, color);
  };
  if (use == OverviewLayer::Use::kDraw) {
    fill(outside, light);
    draw_traces();
    return fill(outside, veil);
  }
  if (use == OverviewLayer::Use::kMake) {
    const QRect all = ToQRect(bar);
    const auto offset = static_cast<std::size_t>(shown.bar.left()) * sizeof(QRgb);
    for (int y = shown.bar.top(); y <= shown.bar.bottom(); ++y) {
      std::memcpy(frame_.scanLine(y) + offset, backdrop_.constScanLine(y) + offset,
                  static_cast<std::size_t>(shown.bar.width()) * sizeof(QRgb));
    }
    draw_traces();
    overview_.Keep(frame_, backdrop_, OverviewLayer::Picture::kInside);
    fill({&all, 1}, light);
    draw_traces();
    fill({&all, 1}, veil);
    overview_.Keep(frame_, backdrop_, OverviewLayer::Picture::kOutside);
  }
  overview_.Copy(canvas.image(), {ToDevice(outside[0], ratio), ToDevice(outside[1], ratio)});
}

// The first trace's dots take those of the frame before away as they are written; if there is none, they go here.
void ClrMngPlot::DrawXYTraces(PlotCanvas& canvas, const PixelRect& rect, AxisRange x_range) {
  const PixelWindow window(canvas, ToQRect(rect));
  for (const auto& axis : axes_) {
    if (store_ && store_->BuildTrack2DPoints(axis->name(), trace_painter_.RequestPairs(x_range, *axis))) {
      trace_painter_.DrawPairs(window, {rect.width(), rect.height()}, axis->color(), draw_style_);
    }
  }
  if (canvas.dots()) canvas.dots()->FinishTraces();
}

}  // namespace korvane

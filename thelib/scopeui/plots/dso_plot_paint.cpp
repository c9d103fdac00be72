#include <algorithm>
#include <optional>

#include "plot/drawing/shapes.h"
#include "scopeui/plots/dso_plot.h"

namespace korvane {
namespace {

constexpr QRgb kBlinkColor = 0xFFB4C8B4;
constexpr int kLevelDecimals = 3;
// Between the texts of neighbouring tags.
constexpr int kTagGap = 3 * kTagMargin;
// In font heights.
constexpr double kTagRow = 0.4;
constexpr double kRateLabelsAboveTable = 0.3;
constexpr double kRateLabelsAboveBottom = 0.8;

QString LevelText(double volts) { return FormatValueWithUnit(volts, kLevelDecimals, PlotUnitType::kVolts); }

QString ModeText(TriggerMode mode) {
  const auto entry = std::ranges::find(kTriggerModes, mode, &NamedCode<TriggerMode>::code);
  return entry == kTriggerModes.end() ? QString() : ProfessionalDsoPlot::tr(std::string(entry->name).c_str());
}

/// Lays tags side by side from right to left. A tag that would pass the left limit is left out, and so are all
/// after it, so that a narrow plot shows the first ones and nothing overlaps.
class TagRow {
 public:
  TagRow(QPainter& painter, QRegion& drawn, QPoint top_right, int left_limit, const QFont& font,
         const QColor& text_color, const QColor& face_color)
      : painter_(painter),
        drawn_(drawn),
        next_(top_right),
        left_limit_(left_limit),
        font_(font),
        text_color_(text_color),
        face_color_(face_color) {}

  void Add(const QString& text) {
    if (!text.isEmpty()) Add(text, TextSize(font_, text) + QSize(2 * kTagMargin, 0));
  }
  /// An empty square one, whose inside is returned if there was room.
  std::optional<QRect> AddCell() {
    const int side = TextSize(font_, {}).height();
    return Add({}, {side, side});
  }

 private:
  std::optional<QRect> Add(const QString& text, QSize size) {
    const QRect rect(next_ - QPoint(size.width(), 0), size);
    if (full_ || rect.left() < left_limit_) {
      full_ = true;
      return std::nullopt;
    }
    DrawTag(painter_, rect, text, font_, text_color_, face_color_);
    drawn_ += rect;
    next_.rx() -= size.width() + kTagGap;
    return rect;
  }

  QPainter& painter_;
  QRegion& drawn_;
  QPoint next_;
  int left_limit_;
  QFont font_;
  QColor text_color_;
  QColor face_color_;
  bool full_ = false;
};

}  // namespace

void ProfessionalDsoPlot::DrawPosBar(PlotCanvas& canvas) {
  const PixelRect& bar = plot_layout().pos_bar;
  if (roll_mode_) {
    DrawLabel(canvas, ToQRect(bar), Qt::AlignCenter, tr("Roll Mode"), fonts().Points(PlotFonts::kNominalHeight),
              colors().pos_bar_text);
    return;
  }
  ProfessionalPlot::DrawPosBar(canvas);
  if (const std::optional<Pointer> pointer = GetBarPointer()) {
    DrawPointer(canvas, *pointer, colors().text, colors().pos_bar_background, false);
  }
}

std::optional<Pointer> ProfessionalDsoPlot::GetBarPointer() const {
  const std::optional<WavePosBar> position = GetPosBar();
  if (roll_mode_ || !position || position->whole.low >= 0 || position->whole.high <= 0) return std::nullopt;
  return PlacePositionPointer(professionaldsotimeaxis::kTriggerTime, position->whole, plot_layout().pos_bar,
                              fonts().height());
}

void ProfessionalDsoPlot::DrawOverlay(QPainter& painter) {
  tags_ = QRegion();
  if (wave_mng() && readouts_.trigger) {
    const QRect status = DrawStatusTag(painter);
    DrawTriggerInfo(painter, status.right() + 1 + kTagGap);
  }
  DrawRateLabels(painter);
  DrawTable(painter, kCellWidth * fonts().height(), fonts().Points(kTextPoints),
            [](const TraceReadouts& readouts) { return readouts.cells ? readouts.cells() : QStringList(); });
  if (roll_mode_) return;
  DrawPointer(painter, GetTimePointer(), colors().text, colors().out_background);
  DrawTriggerLevel(painter);
}

QRect ProfessionalDsoPlot::DrawStatusTag(QPainter& painter) {
  const QString text = GetStatusText();
  const QFont font = fonts().Points(kTextPoints);
  const QRect rect({area().rect.left, fonts().Scaled(kTagRow)}, TextSize(font, text) + QSize(2 * kTagMargin, 0));
  // The usual yellow cannot be read on the light face.
  DrawTag(painter, rect, text, font, blink_.on() ? Qt::black : colors().text,
          blink_.on() ? QColor(kBlinkColor) : colors().background);
  tags_ += rect;
  return rect;
}

void ProfessionalDsoPlot::DrawTriggerInfo(QPainter& painter, int left_limit) {
  const professionalaxis* axis = GetTriggerAxis();
  const QColor color = axis ? axis->color() : colors().text;
  TagRow tags(painter, tags_, {area().rect.right, fonts().Scaled(kTagRow)}, left_limit, fonts().Points(kTextPoints),
              color, colors().background);
  tags.Add(LevelText(level_.level()));
  if (axis) tags.Add(axis->trace().alias);
  if (const std::optional<QRect> cell = tags.AddCell()) {
    DrawPointMarker(painter, *cell, readouts_.trigger->style, color, 2 * fonts().hairline());
  }
  tags.Add(ModeText(readouts_.trigger->mode));
}

void ProfessionalDsoPlot::DrawTriggerLevel(QPainter& painter) const {
  const std::optional<Pointer> pointer = GetLevelPointer();
  if (!pointer) return;
  const professionalaxis& axis = *GetTriggerAxis();
  DrawPointer(painter, *pointer, axis.color(), colors().out_background);
  if (!level_.IsDragging() || !axis.scale().GetRange().Contains(level_.level())) return;

  const PixelRect& rect = area().rect;
  const int row = pointer->tip.y();
  const QFont font = fonts().Points(professionalaxis::kLabelPoints);
  const QString text = LevelText(level_.level());
  const QSize size = TextSize(font, text);
  const int left = axis.column().side == Side::kLeft ? rect.left + kTagGap : rect.right - kTagGap - size.width();
  const QRect label({left, row - size.height() - 1}, size);
  FillTextBacking(painter, label, colors().background);
  DrawLabel(painter, label, Qt::AlignCenter, text, font, axis.color());
  DrawHLine(painter, rect.left, rect.right, row, axis.color(), Qt::DotLine);
}

void ProfessionalDsoPlot::DrawRateLabels(QPainter& painter) {
  const QFont font = fonts().Points(kTextPoints);
  TagRow tags(painter, tags_, {area().rect.right, RateLabelsBottom() - TextSize(font, {}).height()}, 0, font,
              colors().text, colors().background);
  for (const QString& label : GetRateLabels()) tags.Add(label);
}

int ProfessionalDsoPlot::RateLabelsBottom() const {
  const QRect& table = plot_layout().table;
  return table.isEmpty() ? client_size().height() - fonts().Scaled(kRateLabelsAboveBottom)
                         : table.top() - fonts().Scaled(kRateLabelsAboveTable);
}

// The tags of this frame, with room for their faces and for glyphs that reach past their boxes. Where the frame before
// drew others, the squares that they changed were put back already.
QRegion ProfessionalDsoPlot::OverlayZone() const {
  const int reach = kTagMargin + fonts().height() / 4 + 1;
  QRegion zone;
  for (const QRect& tag : tags_) zone += tag.adjusted(-reach, -reach, reach, reach);
  if (!roll_mode_) zone += GetTimePointer().HitRect().adjusted(-reach, -reach, reach, reach);
  // The label on the bar may be higher than the bar.
  if (roll_mode_) zone += ToQRect(plot_layout().pos_bar).adjusted(0, -fonts().height(), 0, fonts().height());
  if (const std::optional<Pointer> pointer = GetBarPointer()) {
    zone += pointer->HitRect().adjusted(-reach, -reach, reach, reach);
  }
  // The level's pointer lies on its axis' line.
  if (const std::optional<Pointer> pointer = GetLevelPointer()) {
    zone += pointer->HitRect().adjusted(-reach, -reach, reach, reach);
  }
  return zone;
}

}  // namespace korvane

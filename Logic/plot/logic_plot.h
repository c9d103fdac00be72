#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <utility>
#include <vector>

#include "logicmng/capture/load_file_mng.h"
#include "platform/status.h"

class QLineEdit;

namespace korvane::logic {

/// The first tab's name, which no capture has.
inline constexpr char kLiveName[] = "Logic Analyzer";

/// One channel's row of a timing plot: its label with check box, number and name, and its lane of data.
struct LogicChannelRow {
  unsigned number = 0;
  QString name;
  bool visible = true;
  /// Kept with the channel's record in the capture and written back unchanged.
  std::uint32_t kept = 0;
  QColor color;

  // Where it lies, as the last layout put it.
  QRect row;
  QRect label;
  QRect check_box;
  QRect number_text;
  QRect name_text;
  QRect data;
};

/// One logic capture as a timing diagram: a row per channel below a time axis, and three read-outs that the view
/// switches on: an area selection between two time cursors, the pulse under a held button, and a value cursor.
///
/// The plot holds no samples. It knows its capture by name and asks the open captures for the columns of its window, a
/// value and the edges around an instant, so that a paint costs its width whatever the capture holds. A name that is
/// not open is normal: the plot shows the axis of its window and no traces. Times are picoseconds. For the UI thread.
class LogicPlot : public QWidget {
  Q_OBJECT

 public:
  /// Rows of a plot whose capture is not open.
  static constexpr int kDefaultChannels = 16;

  LogicPlot(LogicLoadFileMng& captures, const QString& name, QWidget* parent = nullptr);
  ~LogicPlot() override;

  const QString& Name() const { return name_; }
  /// Shows another capture, or none: the rows are built again and take its channel settings, and the window is fitted.
  void SetName(const QString& name);
  /// For the tab's tooltip: the file's path, size and time, or the name of a capture that is no file.
  QString Description() const;
  const LogicMemFileCp* Capture() const { return captures_.Find(name_.toStdString()); }

  // The time window.
  double StartPs() const { return start_ps_; }
  double EndPs() const { return end_ps_; }
  void SetTimeWindow(double start_ps, double end_ps);
  /// Shifts the window by that many pixels' worth of time to later times (the traces move left), or earlier.
  void MoveLater(int pixels);
  void MoveEarlier(int pixels);
  /// Halves or doubles the span about the last pressed or dragged point; not below 10 sample periods, and a span
  /// beyond the capture shows all of it.
  void ZoomIn();
  void ZoomOut();
  /// For a new plot: at least 10 samples, at most the whole capture.
  void FitTimeWindow();
  int ZoomAnchor() const { return anchor_x_; }

  // Read-outs.
  void SetAreaSelection(bool on);
  bool IsAreaSelection() const { return area_selection_; }
  bool HasSelection() const { return area_selection_ && t1_x_ != t2_x_; }
  /// Of the selection, clamped to the capture: not before 0, not after its end.
  std::pair<double, double> GetSelectionTimes() const;
  void SetDragMeasure(bool on) { drag_measure_ = on; }
  bool IsDragMeasure() const { return drag_measure_; }
  void SetValueCursor(bool on);
  bool IsValueCursor() const { return value_cursor_; }
  /// 0 base 2, 2 decimal, 4 hexadecimal.
  void SetValueFormat(int format);
  int ValueFormat() const { return value_format_; }

  // Channels.
  const std::vector<LogicChannelRow>& Rows() const { return rows_; }
  void SetChannelVisible(int row, bool visible);
  /// Takes names, visibility and kept values from the open capture's channel records.
  void LoadChannelSettings();
  /// Appends a channel record for each of the first `count` rows.
  void StoreChannelSettings(LogicMemFileInfo& info, int count) const;
  /// The editor of a channel's name, while it is open.
  QLineEdit* NameEditor() const;

  /// What the plot shows, read-outs included, as it would paint it now.
  QImage Render() const;
  /// Writes `Render` in the type that the extension names.
  [[nodiscard]] Status SavePicture(const std::filesystem::path& path) const;

  // Geometry, as the last layout made it.
  QRect DataArea() const { return data_area_; }
  int AxisLeft() const { return axis_left_; }
  int AxisRight() const { return axis_right_; }
  /// The x of a time, and the time of an x.
  double XOf(double time_ps) const;
  double TimeAt(int x) const;

 signals:
  /// The right button was pressed at that point of the screen.
  void ContextMenuRequested(const QPoint& global);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void BuildChannels(int count);
  void Layout();
  double SamplePeriodPs() const { return captures_.GetSamplePeriodPs(name_.toStdString()); }
  double DurationPs() const { return captures_.GetDurationPs(name_.toStdString()); }
  double Span() const { return end_ps_ - start_ps_; }
  int AxisWidth() const { return std::max(axis_right_ - axis_left_, 1); }
  int RowAt(QPoint point, bool data) const;

  // Painting, in logic_plot_paint.cpp.
  void PaintRows(QPainter& painter) const;
  void PaintAxis(QPainter& painter) const;
  void PaintTraces(QPainter& picture) const;
  void PaintMeasurement(QPainter& traces, QPainter& picture) const;
  void PaintValueCursor(QPainter& traces, QPainter& picture) const;
  void PaintSelection(QPainter& picture) const;

  // Input, in logic_plot_input.cpp.
  void OpenEditor(int row);
  void CloseEditor();
  void Rename(const QString& text);

  LogicLoadFileMng& captures_;
  QString name_;
  int text_height_;
  QFont font_;
  std::vector<LogicChannelRow> rows_;

  double start_ps_ = 0;
  double end_ps_ = 1e6;
  QRect channel_area_;
  QRect data_area_;
  QRect info_band_;
  int axis_left_ = 0;
  int axis_right_ = 1;
  int label_width_ = 1;
  int baseline_ = 0;

  bool area_selection_ = false;
  bool selecting_ = false;
  int t1_x_ = 0;
  int t2_x_ = 0;
  bool drag_measure_ = true;
  bool button_held_ = false;
  QPoint last_point_{-1, -1};
  int anchor_x_ = -1;
  bool value_cursor_ = false;
  QPoint cursor_point_{-1, -1};
  int value_format_ = 4;

  QPointer<QLineEdit> editor_;
  int edited_row_ = -1;

  /// The columns of the last paint, kept for the next.
  mutable logicpoints points_;
};

}  // namespace korvane::logic

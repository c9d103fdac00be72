#pragma once

#include <QTreeWidget>
#include <string>
#include <vector>

namespace korvane::window {

struct windowinfo;

/// The list of curves. Only the colour can be changed, and every cell has a tooltip.
class CTipGridList : public QTreeWidget {
  Q_OBJECT

 public:
  enum Column { kName, kType, kColor, kLength, kParameter };

  CTipGridList();

  void Append(const windowinfo& curve);
  /// Deletes the selected rows, and returns the names of their curves.
  std::vector<std::string> TakeSelected();

 signals:
  void ColorEdited(const std::string& name, const QColor& color);

 private:
  void SetCell(QTreeWidgetItem& row, Column column, const QString& text);
  void EditColor(const QModelIndex& cell);
};

}  // namespace korvane::window

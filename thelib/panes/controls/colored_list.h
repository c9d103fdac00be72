#pragma once

#include <QTreeView>

class QStandardItemModel;

namespace korvane {

/// A list of text rows in alternating colours. A click on a header sorts what is shown (the first column as numbers,
/// the others without regard to case), but rows keep the numbers they were added under.
class CClrListCtrl : public QTreeView {
  Q_OBJECT

 public:
  explicit CClrListCtrl(const QStringList& column_titles, QWidget* parent = nullptr);

  /// Off at first: the list has the colours of its palette.
  void SetColoring(bool on);

  int RowCount() const;
  void AddRow(const QStringList& cells);
  void SetRow(int row, const QStringList& cells);
  void RemoveRow(int row);
  QString CellText(int row, int column) const;

  /// -1 when no row is selected.
  int SelectedRow() const;
  void SelectRow(int row);

 private:
  class SortedRows;

  QStandardItemModel* rows_;
  SortedRows* sorted_;
};

}  // namespace korvane

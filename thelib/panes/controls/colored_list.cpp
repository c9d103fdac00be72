#include "panes/controls/colored_list.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <array>

#include "platform/numbers.h"

namespace korvane {
namespace {

struct RowColors {
  QColor text;
  QColor background;
  QColor sorted_background;
};

constexpr std::array<RowColors, 2> kRowColors{{
    {{128, 37, 0}, {253, 241, 249}, {233, 221, 229}},
    {{0, 0, 0}, {196, 238, 254}, {176, 218, 234}},
}};

}  // namespace

class CClrListCtrl::SortedRows : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  void SetColoring(bool on) { coloring_ = on; }

  QVariant data(const QModelIndex& index, int role) const override {
    const RowColors& colors = kRowColors[static_cast<std::size_t>(index.row()) % kRowColors.size()];
    if (coloring_ && role == Qt::ForegroundRole) return colors.text;
    if (coloring_ && role == Qt::BackgroundRole) {
      return index.column() == sortColumn() ? colors.sorted_background : colors.background;
    }
    return QSortFilterProxyModel::data(index, role);
  }

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
    const QString a = left.data().toString();
    const QString b = right.data().toString();
    if (left.column() == 0)
      return LeadingNumber<std::int64_t>(a.toStdString()) < LeadingNumber<std::int64_t>(b.toStdString());
    return a.compare(b, Qt::CaseInsensitive) < 0;
  }

 private:
  bool coloring_ = false;
};

CClrListCtrl::CClrListCtrl(const QStringList& column_titles, QWidget* parent)
    : QTreeView(parent), rows_(new QStandardItemModel(this)), sorted_(new SortedRows(this)) {
  rows_->setHorizontalHeaderLabels(column_titles);
  sorted_->setSourceModel(rows_);
  setModel(sorted_);
  setRootIsDecorated(false);
  setEditTriggers(NoEditTriggers);
  sortByColumn(-1, Qt::AscendingOrder);
  setSortingEnabled(true);
}

void CClrListCtrl::SetColoring(bool on) {
  sorted_->SetColoring(on);
  viewport()->update();
}

int CClrListCtrl::RowCount() const { return rows_->rowCount(); }

void CClrListCtrl::AddRow(const QStringList& cells) {
  rows_->insertRow(RowCount());
  SetRow(RowCount() - 1, cells);
}

void CClrListCtrl::SetRow(int row, const QStringList& cells) {
  for (int column = 0; column < cells.size(); ++column) rows_->setData(rows_->index(row, column), cells[column]);
}

void CClrListCtrl::RemoveRow(int row) { rows_->removeRow(row); }

QString CClrListCtrl::CellText(int row, int column) const { return rows_->index(row, column).data().toString(); }

int CClrListCtrl::SelectedRow() const {
  const QModelIndexList selected = selectionModel()->selectedRows();
  return selected.isEmpty() ? -1 : sorted_->mapToSource(selected.front()).row();
}

void CClrListCtrl::SelectRow(int row) { setCurrentIndex(sorted_->mapFromSource(rows_->index(row, 0))); }

}  // namespace korvane

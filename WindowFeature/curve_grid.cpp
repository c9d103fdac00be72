#include "WindowFeature/curve_grid.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <algorithm>
#include <array>

#include "WindowFeature/color_cell.h"
#include "WindowFeature/window_info.h"
#include "panes/qt_text.h"
#include "plot/plot_colors.h"

namespace korvane::window {
namespace {

/// In pixels. A column grows where its header or a cell needs more.
constexpr std::array kLeastWidths = {80, 80, 50, 70, 80};
constexpr int kColumnGap = 24;
/// A name beyond this width is cut short; its tooltip shows all of it.
constexpr int kMostWidth = 260;
constexpr int kRowPadding = 6;
constexpr int kParameterDecimals = 6;

std::string NameOf(const QTreeWidgetItem& row) { return row.text(CTipGridList::kName).toStdString(); }

}  // namespace

CTipGridList::CTipGridList() {
  setHeaderLabels({tr("Name"), tr("window style"), tr("Color"), tr("Window Length"), tr("Parameters")});
  header()->setSectionsMovable(false);
  for (int column = 0; column < columnCount(); ++column) {
    setColumnWidth(column, std::max(kLeastWidths.at(column), header()->sectionSizeHint(column) + kColumnGap));
  }
  setRootIsDecorated(false);
  setAlternatingRowColors(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(ExtendedSelection);
  setItemDelegateForColumn(kColor, new CGridColumnTraitColorBtn(this));
  connect(this, &QTreeWidget::clicked, this, [this](const QModelIndex& cell) {
    const bool extends_selection = QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (cell.column() == kColor && !extends_selection) EditColor(cell);
  });
}

void CTipGridList::Append(const windowinfo& curve) {
  auto* row = new QTreeWidgetItem(this);
  row->setSizeHint(kColor, {0, fontMetrics().height() + kRowPadding});
  SetCell(*row, kName, ToQString(curve.name));
  SetCell(*row, kType, ToQString(WindowName(curve.type)));
  SetCell(*row, kColor, ColorText(FromColorRef(curve.color)));
  SetCell(*row, kLength, QString::number(curve.length));
  SetCell(*row, kParameter, QString::number(curve.parameter, 'f', kParameterDecimals));
  for (const Column column : {kName, kType}) {
    const int needed = fontMetrics().horizontalAdvance(row->text(column)) + kColumnGap;
    setColumnWidth(column, std::max(columnWidth(column), std::min(needed, kMostWidth)));
  }
  scrollToItem(row);
}

std::vector<std::string> CTipGridList::TakeSelected() {
  std::vector<std::string> names;
  for (const QTreeWidgetItem* row : selectedItems()) {
    names.push_back(NameOf(*row));
    delete row;
  }
  clearSelection();
  return names;
}

void CTipGridList::SetCell(QTreeWidgetItem& row, Column column, const QString& text) {
  row.setText(column, text);
  if (text.isEmpty()) return;
  const QString tip = "<p style='white-space:pre'><b>%1</b><br>%2</p>";
  row.setToolTip(column, tip.arg(headerItem()->text(column), text.toHtmlEscaped()));
}

void CTipGridList::EditColor(const QModelIndex& cell) {
  auto* editor = new CGridColorButton(ParseColorText(cell.data().toString()), this);
  connect(editor, &CGridColorButton::ColorChosen, this, [this, row = itemFromIndex(cell)](const QColor& color) {
    SetCell(*row, kColor, ColorText(color));
    emit ColorEdited(NameOf(*row), color);
  });
  editor->popup(viewport()->mapToGlobal(visualRect(cell).bottomLeft()));
}

}  // namespace korvane::window

#include "shell/cursor_dialog.h"

#include <QCheckBox>

#include "panes/controls/dialog_parts.h"
#include "platform/settings.h"
#include "plot/base/clr_mng_plot.h"

namespace korvane {
namespace {

constexpr std::string_view kFineAutoName = "CCursorTrackDlgFineAuto";
constexpr int kListCharacters = 14;

}  // namespace

CCursorTrackDlg::CCursorTrackDlg(Settings& settings, ClrMngPlot& plot)
    : QDialog(plot.window()), settings_(settings), plot_(plot) {
  setWindowTitle(tr("Cursor"));
  plot_.EnableCursors(settings_.GetInt(kFineAutoName, 0) != 0);

  auto* form = new QFormLayout(this);
  form->setSizeConstraint(QLayout::SetFixedSize);
  AddField(*form, tr("Type"), CreateTypeList());
  AddField(*form, tr("Cursor 1 Channel"), CreateSourceList(plot_.GetCursor1Alias(), &ClrMngPlot::SetCursor1Source));
  AddField(*form, tr("Cursor 2 Channel"), CreateSourceList(plot_.GetCursor2Alias(), &ClrMngPlot::SetCursor2Source));

  auto* fine = new QCheckBox(tr("Fine/Auto Release"));
  fine->setChecked(plot_.IsCursorEnabled());
  connect(fine, &QCheckBox::toggled, &plot_, &ClrMngPlot::EnableCursors);
  form->addRow(fine);
}

CCursorTrackDlg::~CCursorTrackDlg() { settings_.SetBool(kFineAutoName, plot_.IsCursorEnabled()); }

QComboBox* CCursorTrackDlg::CreateTypeList() {
  auto* list = new QComboBox;
  list->setMinimumContentsLength(kListCharacters);
  const auto offer = [list](const QString& text, CursorMode mode) { list->addItem(text, static_cast<int>(mode)); };
  offer(tr("Disabled"), CursorMode::kOff);
  if (plot_.HasTimeCursors()) offer(tr("X/Time"), CursorMode::kTime);
  if (plot_.HasValueCursors()) offer(tr("Y/Voltage"), CursorMode::kValue);
  if (plot_.HasTrackCursors()) offer(tr("Track"), CursorMode::kTrack);
  SelectCode(*list, plot_.cursors().mode());
  connect(list, &QComboBox::currentIndexChanged, this,
          [this, list] { plot_.ShowCursors(SelectedCode<CursorMode>(*list)); });
  return list;
}

QComboBox* CCursorTrackDlg::CreateSourceList(const QString& chosen, void (ClrMngPlot::*set_source)(const QString&)) {
  auto* list = new QComboBox;
  list->addItems(plot_.GetTraceAliases());
  list->setCurrentIndex(list->findText(chosen));
  connect(list, &QComboBox::currentTextChanged, &plot_, set_source);
  return list;
}

}  // namespace korvane

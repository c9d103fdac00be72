#include "Halvard/panes/files/filter_file_pane.h"

#include <QLayout>

#include "Halvard/panes/files/filter_design_rows.h"
#include "panes/grid/property_grid.h"
#include "scope/hub/filter_list.h"
#include "wavefile/manager/file_mng.h"

namespace korvane::halvard {

CSbqFilterFileProperty::CSbqFilterFileProperty(CBasicFileMng& files, CSbqFilterMng& filters, QWidget* parent)
    : CAbsFileProperty(tr("Filter"), files, FileKind::kFilter, parent), filters_(filters), grid_(new PropertyGrid) {
  AddBelowTree(grid_);
  grid_->hide();
  connect(&Tree(), &FileTree::itemClicked, this, &CSbqFilterFileProperty::ShowSelectedFilter);
  connect(&Tree(), &FileTree::itemDoubleClicked, grid_, &QWidget::hide);
  connect(&Tree(), &FileTree::RightClicked, grid_, &QWidget::hide);
  // A click on a folder's arrow selects the folder too.
  connect(&Tree(), &FileTree::itemExpanded, grid_, &QWidget::hide);
  connect(&Tree(), &FileTree::itemCollapsed, grid_, &QWidget::hide);
  RebuildTree();
}

void CSbqFilterFileProperty::AddFilterFile(const std::filesystem::path& path) {
  const FileTreeInfo* folder = Files().FindTree(path.parent_path());
  if (!folder || folder->fixed_list) AddFileToTree(path);
  Rescan();
}

void CSbqFilterFileProperty::OnTreeRebuilt() {
  filters_.Reload(FileTree::ListedFiles(Files()));
  FillGrid();  // the file that it shows may have changed
}

void CSbqFilterFileProperty::ShowSelectedFilter() {
  const QTreeWidgetItem* item = Tree().GetFirstSelectedItem();
  if (!item) return;
  const TreeItemData& selected = FileTree::DataOf(*item);
  if (!selected.IsFile()) return grid_->hide();

  clicked_file_ = selected.path();
  if (!FillGrid()) return;
  grid_->show();
  widget()->layout()->activate();
  Tree().scrollToItem(Tree().currentItem());  // the grid may have taken its place
}

bool CSbqFilterFileProperty::FillGrid() {
  grid_->Clear();
  const SharedFilter filter = filters_.FindFilter(clicked_file_);
  if (filter) AddFilterDesignRows(grid_->AddGroup(tr("Filter")), *filter);
  return filter != nullptr;
}

}  // namespace korvane::halvard

#pragma once

#include "panes/file_pane.h"

namespace korvane {
class CSbqFilterMng;
class PropertyGrid;
}  // namespace korvane

namespace korvane::halvard {

/// The "Filter" pane: lists the filter files, keeps exactly those loaded for the views to choose from, and shows the
/// design of the one clicked.
class CSbqFilterFileProperty : public CAbsFileProperty {
  Q_OBJECT

 public:
  CSbqFilterFileProperty(CBasicFileMng& files, CSbqFilterMng& filters, QWidget* parent = nullptr);

  /// Lists one more filter file, wherever it lies.
  void AddFilterFile(const std::filesystem::path& path);

 private:
  void OnTreeRebuilt() override;

  void ShowSelectedFilter();
  /// False, with the grid empty, when the file holds no filter.
  bool FillGrid();

  CSbqFilterMng& filters_;
  PropertyGrid* grid_;
  std::filesystem::path clicked_file_;
};

}  // namespace korvane::halvard

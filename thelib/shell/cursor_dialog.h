#pragma once

#include <QDialog>

class QComboBox;

namespace korvane {

class ClrMngPlot;
class Settings;

/// Chooses the kind of a plot's cursors and their traces. Every choice acts at once, so it has no buttons.
/// "Fine/Auto Release" is kept in the settings, and given to the plot when the dialog opens.
class CCursorTrackDlg : public QDialog {
  Q_OBJECT

 public:
  CCursorTrackDlg(Settings& settings, ClrMngPlot& plot);
  ~CCursorTrackDlg() override;

 private:
  QComboBox* CreateTypeList();
  QComboBox* CreateSourceList(const QString& chosen, void (ClrMngPlot::*set_source)(const QString&));

  Settings& settings_;
  ClrMngPlot& plot_;
};

}  // namespace korvane

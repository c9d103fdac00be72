#pragma once

#include <QTabWidget>
#include <functional>
#include <vector>

namespace korvane {

/// A tab control whose active tab alone has a close button. A click on it only asks, through `tabCloseRequested`; the
/// owner decides.
class CMFCTabCtrlEx : public QTabWidget {
  Q_OBJECT

 public:
  explicit CMFCTabCtrlEx(QWidget* parent = nullptr);

 protected:
  void tabInserted(int index) override;
  void tabRemoved(int index) override;

 private:
  void ShowCloseButtons();
};

/// Plots in tabs, one for each open recording, file or capture, and a placeholder while none is open. There is always
/// a plot: closing the last one turns it back into the placeholder, and closing the placeholder does nothing. Plots are
/// any widgets, and the manager owns them. For the UI thread.
class TabbedPlotMng : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    /// The name of the plot that stands in while nothing is open; also its tab's text and tooltip.
    QString placeholder;
    /// Whether the first plot that opens takes the placeholder's tab, or else a tab of its own.
    bool reuse_placeholder = false;
  };
  /// Where the plots of one program differ.
  struct Hooks {
    /// Makes the plot of a name.
    std::function<QWidget*(const QString& name)> create;
    /// `plot` shows what `name` says from now on: the placeholder takes a first file, or a last plot becomes the
    /// placeholder again.
    std::function<void(QWidget& plot, const QString& name)> rename;
    /// `plot` is to let go of what `name` says it shows, because it closes or becomes the placeholder. May be unset.
    std::function<void(QWidget& plot, const QString& name)> release;
    /// The tooltip of a tab other than the placeholder's; an empty text keeps the last one. May be unset.
    std::function<QString(const QString& name)> describe;
  };

  TabbedPlotMng(Options options, Hooks hooks, QWidget* parent = nullptr);

  /// A plot for `name`, made the active one. Two plots may have one name.
  QWidget* AddPlot(const QString& name);
  /// By the rules of the close button, but also while closing is blocked.
  void ClosePlot(QWidget* plot);
  /// While set, as during a recording, the close button does nothing.
  void SetClosingBlocked(bool blocked) { closing_blocked_ = blocked; }

  /// Null only while the manager is being destroyed.
  QWidget* ActivePlot() const { return tabs_->currentWidget(); }
  QString ActiveName() const { return NameOf(ActivePlot()); }
  const QString& PlaceholderName() const { return options_.placeholder; }
  /// Empty for a widget that is not one of the plots.
  QString NameOf(const QWidget* plot) const;
  /// The first plot of that name, or null.
  QWidget* FindPlot(const QString& name) const;
  /// In the order of the tabs.
  std::vector<QWidget*> Plots() const;
  void Activate(QWidget* plot);
  CMFCTabCtrlEx& Tabs() const { return *tabs_; }

 signals:
  /// Null when the last plot has gone, which happens only at the end.
  void ActivePlotChanged(QWidget* plot);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetName(int index, const QString& name);
  QString NameAt(int index) const;
  void OnCloseRequested(int index);

  Options options_;
  Hooks hooks_;
  CMFCTabCtrlEx* tabs_;
  bool closing_blocked_ = false;
};

}  // namespace korvane

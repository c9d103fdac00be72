#pragma once

#include <QDialog>
#include <QIcon>
#include <memory>
#include <vector>

class QListWidget;
class QStackedWidget;

namespace korvane {

/// One page of a `PropertySheet`. Its window title and window icon stand for it in the sheet's list.
class PropertyPage : public QWidget {
  Q_OBJECT

 public:
  /// Tells the user about a bad entry and returns false. The page can then be neither left nor applied.
  virtual bool Validate() { return true; }
  /// Writes the entries back. False, after telling the user, when that failed.
  virtual bool Apply() = 0;
  /// Undoes a preview.
  virtual void Cancel() {}

 signals:
  /// Enables Apply. Only a page that has sent this is applied.
  void Modified();
};

using PropertyPages = std::vector<std::unique_ptr<PropertyPage>>;

/// A dialog of pages with OK, Cancel and Apply. Pages that have icons are listed by large icons.
class PropertySheet : public QDialog {
  Q_OBJECT

 public:
  PropertySheet(const QString& title, PropertyPages pages, QWidget* parent = nullptr);

  void SetActivePage(int index);
  void accept() override;
  void reject() override;

 private:
  void AddPage(PropertyPage* page);
  void TurnTo(int index);
  bool ApplyAll();
  PropertyPage* Page(int index) const;

  QListWidget* list_;
  QStackedWidget* stack_;
  QPushButton* apply_ = nullptr;
  std::vector<PropertyPage*> modified_;
};

}  // namespace korvane

#pragma once

#include <QColor>

#include "panes/grid/property_item.h"

namespace korvane {

/// A colour, shown as a patch and its six hexadecimal digits "RRGGBB", which can be typed. The button drops down
/// "Default...", the colour that the row was made with, a table, and "Other..." for any colour. An empty text keeps the
/// colour.
class CMFCPropertyGridColorPropertyEx : public ValueItem<QColor> {
 public:
  CMFCPropertyGridColorPropertyEx(QString name, const QColor& value, QString description);

  QString FormatProperty() const override;

 protected:
  void Present(QTreeWidgetItem& row) const override;
  QWidget* CreateEditor(QWidget* parent) override;
  bool OnUpdateValue(const QString& text) override;
  bool HasButton() const override { return true; }
  void Activate() override;

 private:
  QColor default_color_;
};

}  // namespace korvane

#pragma once

#include "shell/property_sheet.h"

namespace korvane {

class CSbqBasicViewsMng;

/// Chooses the read-outs that the plots print. OK and Apply reach all views.
class CMeasuresPropertySheet : public PropertySheet {
  Q_OBJECT

 public:
  explicit CMeasuresPropertySheet(CSbqBasicViewsMng& views, QWidget* parent = nullptr);
};

}  // namespace korvane

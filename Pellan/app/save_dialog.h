#pragma once

#include "dsp/filter/basic_filter.h"
#include "shell/file_dialogs.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

namespace korvane::pellan {

inline constexpr char kListingExtension[] = "txt";
inline constexpr char kPictureExtension[] = "bmp";

/// The save dialog with the options of listings and pictures. It proposes the filter's next free name.
class CFileSaveDlg : public SaveDialog {
  Q_OBJECT

 public:
  /// The filter outlives the dialog.
  CFileSaveDlg(QWidget* parent, const FileRequest& request, const CBasicFilter& filter);

  ListingFormat Format() const;
  bool ListsZerosAndPoles() const;
  bool SavesAllPictures() const;

 private:
  QWidget* CreateListingGroup();
  QWidget* CreatePictureGroup();
  void UpdateOptions();
  void ProposeName();

  const CBasicFilter& filter_;
  QRadioButton* zero_pole_form_ = nullptr;
  QWidget* number_format_ = nullptr;
  QSpinBox* width_ = nullptr;
  QSpinBox* decimals_ = nullptr;
  QComboBox* notation_ = nullptr;
  QSpinBox* multiplier_ = nullptr;
  QCheckBox* all_pictures_ = nullptr;
};

}  // namespace korvane::pellan

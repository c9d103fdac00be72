#pragma once

#include <QFileDialog>
#include <filesystem>
#include <optional>

namespace korvane {

struct FileRequest {
  /// Such as "Osc Files (*.osc)". The first is chosen when the dialog opens.
  QStringList filters;
  /// Empty for "Open" or "Save As".
  QString title;
  /// Empty for the folder used last.
  std::filesystem::path folder;
  /// The proposed file name.
  QString name;
  /// For saving: filters that the dialog does not show, though it keeps their suffixes when they are typed.
  QStringList unlisted_filters;
};

/// A save dialog that appends the chosen filter's suffix to a name that ends in none of the offered ones, and then asks
/// before overwriting. It is Qt's own on every desktop, so that options can be added to its grid layout.
class SaveDialog : public QFileDialog {
  Q_OBJECT

 public:
  SaveDialog(QWidget* parent, const FileRequest& request);

  /// The first suffix of the chosen filter, without its dot.
  QString ChosenSuffix() const;
  /// Valid once the dialog is accepted.
  const std::filesystem::path& ChosenPath() const { return path_; }

 protected:
  void accept() override;
  void showEvent(QShowEvent* event) override;

 private:
  QStringList unlisted_filters_;
  std::filesystem::path path_;
};

/// Nothing when the user cancels.
std::optional<std::filesystem::path> AskSavePath(QWidget* parent, const FileRequest& request);
std::optional<std::filesystem::path> AskOpenPath(QWidget* parent, const FileRequest& request);

}  // namespace korvane

#pragma once

#include <filesystem>
#include <functional>

#include "shell/property_sheet.h"

class QCheckBox;
class QLineEdit;

namespace korvane {

class Application;

/// The option page for the folder in which a program keeps its files. A program that can be told to run more than once
/// also gets the switch for that.
class COptionDirectoryPage : public PropertyPage {
  Q_OBJECT

 public:
  using SetDirectory = std::function<void(const std::filesystem::path&)>;

  /// `set_directory` is called for a changed folder only, once that exists.
  COptionDirectoryPage(Application& application, std::filesystem::path directory, SetDirectory set_directory);

  bool Validate() override;
  bool Apply() override;

 private:
  void Browse();
  std::filesystem::path TypedDirectory() const;

  Application& application_;
  std::filesystem::path directory_;
  const SetDirectory set_directory_;
  QLineEdit* path_;
  QCheckBox* multiple_start_;
};

}  // namespace korvane

#pragma once

#include <QString>

#include "shell/skins.h"

namespace korvane {

/// What sets one program's shell apart from another's.
struct ProgramInfo {
  enum class Instances {
    kAny,
    kOne,
    /// One, unless the user has ticked "Multiple software start".
    kOneUnlessAllowed,
  };

  /// Of the executable, the settings file, the desktop entry and, in lower case, the icon.
  QString name;
  /// For the title bar and message boxes.
  QString title;
  /// What other programs know it by; see `Presence`.
  QString window_class;
  Instances instances = Instances::kAny;

  /// The number that stands for the first skin in "ApplicationLook". The others follow it.
  int first_skin_id = 215;
  int skin_count = kSkinCount;
  Skin default_skin = Skin::kBlue;

  QString about_command;
  QString about_caption;
  /// Of the name and the version.
  QString version_format = "%1(%2)";
  /// The file that "User Guide" opens, within the folder of that name. Empty for the folder itself.
  QString guide;
  /// Whether the message that the guide's folder cannot be shown names the folder before the failure, or after it.
  bool guide_folder_first = true;

  /// The Qt platform that the program needs, such as "xcb" for one that places and moves its own windows. It takes the
  /// place of a desktop's "wayland", but not of a platform chosen on purpose, such as "offscreen". Empty: Qt's choice.
  QString qt_platform;
};

}  // namespace korvane

#include "shell/application.h"

#include <fmt/format.h>
#include <xcb/xcb.h>

#include <QCommandLineParser>
#include <vector>

#include "panes/icons.h"
#include "panes/message_box.h"
#include "panes/qt_text.h"
#include "platform/paths.h"
#include "shell/main_window.h"
#include "shell/product.h"
#include "shell/quit_signals.h"

namespace korvane {
namespace {

constexpr char kLookKey[] = "ApplicationLook";
constexpr char kMultipleStartKey[] = "Mult_Soft_Start";

void NameProgram(const ProgramInfo& info) {
  QCoreApplication::setApplicationName(info.name);
  QCoreApplication::setApplicationVersion(product::kVersion);
  QGuiApplication::setDesktopFileName("korvane-" + info.name.toLower());
}

/// Ends the process for --help, --version and a wrong option.
void ProcessCommandLine(const ProgramInfo& info) {
  QCommandLineParser parser;
  parser.setApplicationDescription(info.title);
  parser.addHelpOption();
  parser.addVersionOption();
  parser.process(*QCoreApplication::instance());
}

/// Why the program cannot show its windows on `platform`, in one line; empty when it can. Qt would abort with a page
/// of advice.
std::string DisplayProblem(const ProgramInfo& info, const QByteArray& platform) {
  const std::string name = info.name.toStdString();
  const QByteArray display = qgetenv("DISPLAY");
  if (!platform.isEmpty() && !platform.startsWith("xcb")) return {};
  if (display.isEmpty()) {
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (platform.isEmpty() && wayland) return {};
    if (wayland) return fmt::format("{} needs an X display, as XWayland gives one, and DISPLAY is not set.", name);
    return fmt::format("{} needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set.", name);
  }
  xcb_connection_t* x11 = xcb_connect(nullptr, nullptr);
  const bool reached = xcb_connection_has_error(x11) == 0;
  xcb_disconnect(x11);
  return reached ? std::string() : fmt::format("{} cannot open the display {}.", name, display.toStdString());
}

}  // namespace

QByteArray ChosenQtPlatform(const ProgramInfo& info) {
  const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
  if (info.qt_platform.isEmpty() || !(chosen.isEmpty() || chosen.startsWith("wayland"))) return {};
  return info.qt_platform.toUtf8();
}

Application::Application(ProgramInfo info)
    : info_(std::move(info)),
      settings_(ConfigDirectory() / ToPath(info_.name + ".ini")),
      presence_(info_.window_class) {}

Application::~Application() {
  // While the program still counts as running: the next start must find these settings.
  const Status saved = settings_.Flush();
  if (!saved && started_ && QApplication::instance() != nullptr) {
    ShowWarning(nullptr, QCoreApplication::translate("Application",
                                                     "The settings could not be saved, and the next start finds those "
                                                     "that were saved before.\n%1")
                             .arg(ToQString(saved.Message())));
  }
}

std::unique_ptr<MainWindow> Application::Start() {
  using enum ProgramInfo::Instances;
  const bool alone = info_.instances == kOne || (info_.instances == kOneUnlessAllowed && !AllowsMultipleStart());
  if (!presence_.Announce(alone)) return nullptr;
  started_ = true;

  NameProgram(info_);
  QApplication::setWindowIcon(Icon(info_.name.toLower()));
  ApplySkin(CurrentSkin());
  if (const Status& loaded = settings_.LoadProblem(); !loaded) ShowWarning(nullptr, ToQString(loaded.Message()));

  // A second start while this one still asks its questions, before it has a window, is answered once it has one.
  bool show_asked = false;
  const QMetaObject::Connection early =
      QObject::connect(&presence_, &Presence::ShowRequested, [&show_asked] { show_asked = true; });
  std::unique_ptr<MainWindow> frame = CreateMainFrame();
  QObject::disconnect(early);
  if (!frame) return nullptr;
  QObject::connect(&presence_, &Presence::ShowRequested, frame.get(), &MainWindow::BringToFront);
  QObject::connect(&presence_, &Presence::CloseRequested, frame.get(), &MainWindow::CloseWithDialogs);
  frame->Open();
  if (show_asked) frame->BringToFront();
  OnStarted();
  return frame;
}

Skin Application::CurrentSkin() const {
  const int first = info_.first_skin_id;
  const int fallback = first + static_cast<int>(info_.default_skin);
  return static_cast<Skin>(settings_.GetInt(kLookKey, fallback, first, first + info_.skin_count - 1) - first);
}

void Application::SetSkin(Skin skin) {
  settings_.SetInt(kLookKey, info_.first_skin_id + static_cast<int>(skin));
  ApplySkin(skin);
}

bool Application::AllowsMultipleStart() const { return settings_.GetBool(kMultipleStartKey, false); }

void Application::SetAllowsMultipleStart(bool allowed) { settings_.SetBool(kMultipleStartKey, allowed); }

void Application::ShowOptions(QWidget* parent, int page) {
  PropertyPages pages = CreateOptionPages();
  if (pages.empty()) return;
  PropertySheet sheet(PropertySheet::tr("Option"), std::move(pages), parent->window());
  sheet.SetActivePage(page);
  sheet.exec();
}

int RunProgram(int argc, char** argv, const ProgramInfo& info, std::unique_ptr<Application> (*create)()) {
  NameProgram(info);
  QByteArray platform = ChosenQtPlatform(info);
  if (const std::string problem = DisplayProblem(info, platform.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : platform);
      !problem.empty()) {
    const QCoreApplication console(argc, argv);
    ProcessCommandLine(info);
    fmt::print(stderr, "{}\n", problem);
    return EXIT_FAILURE;
  }

  // As an argument, so that the programs that this one starts make their own choice.
  std::vector<char*> arguments(argv, argv + argc);
  QByteArray platform_option = "-platform";
  if (!platform.isEmpty()) arguments.insert(arguments.begin() + 1, {platform_option.data(), platform.data()});
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  const QApplication qt(count, arguments.data());
  ProcessCommandLine(info);
  // Before the application object, so that a signal while it saves its settings at the end does not cut that short.
  const QuitSignals quit_signals;
  const std::unique_ptr<Application> application = create();
  const std::unique_ptr<MainWindow> frame = application->Start();
  if (!frame) return EXIT_SUCCESS;
  // Its own windows come and go; it ends with its main window.
  if (frame->IsKeptHidden()) QGuiApplication::setQuitOnLastWindowClosed(false);
  // The end of a session, or `kill`, closes the program as its window's close button does.
  QObject::connect(&quit_signals, &QuitSignals::QuitRequested, frame.get(), &MainWindow::CloseWithDialogs);
  // Floating panes and modeless dialogs must not keep the program alive.
  QObject::connect(
      frame.get(), &MainWindow::Closed, &qt, [] { QApplication::exit(); }, Qt::QueuedConnection);
  return QApplication::exec();
}

}  // namespace korvane

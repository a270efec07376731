#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QScreen>

#include "app/clock_option.h"
#include "app/handlers.h"
#include "app/program_guard.h"
#include "desktop/fonts.h"
#include "desktop/form2.h"
#include "desktop/screen_fit.h"
#include "desktop/shell.h"
#include "desktop/translation.h"
#include "desktop/window_options.h"
#include "core/messages.h"
#include "physics/physics_data.h"
#include "physics/printable.h"

#ifndef SCATRIX_VERSION
#define SCATRIX_VERSION "unknown"
#endif

namespace {

// Qt fixes the scale when the application object is made. When the window and its frame would
// not fit the primary screen's free room at that scale (a small screen, or display scaling too
// large for it), the program starts itself again at the largest scale that fits, once.
void RestartAtAFittingScale(char** originalArgv) {
  constexpr const char* kFitted = "SCATRIX_SCALE_FITTED";
  const QString platform = QGuiApplication::platformName();
  if (qEnvironmentVariableIsSet(kFitted) || platform == QLatin1String("offscreen") ||
      platform == QLatin1String("minimal")) {
    return;
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const double ratio = screen->devicePixelRatio();
  const auto fit = scatrix::FittingScale({ratio, room.width(), room.height()},
                                         scatrix::Form2::kWidth, scatrix::Form2::kHeight);
  if (!fit) return;
  bool set = false;
  double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&set);
  if (!set || !(factor > 0)) factor = 1;
  const QByteArray fitted = QByteArray::number(factor * *fit / ratio, 'f', 3);
  std::fprintf(
      stderr,
      "scatrix: the window does not fit the screen's %dx%d at scale %.2f; it opens at %.2f\n",
      room.width(), room.height(), ratio, *fit);
  qputenv("QT_SCALE_FACTOR", fitted);
  qputenv(kFitted, "1");
  execv("/proc/self/exe", originalArgv);
}

// A QT_SCALE_FACTOR that is no finite number above 0 would leave a window of no size to be
// seen, so it is unset before Qt reads it, with a word.
void DropUnusableScaleFactor(scatrix::Language language) {
  const QByteArray value = qgetenv("QT_SCALE_FACTOR");
  if (value.isEmpty() || scatrix::UsableScaleFactor(value.toStdString())) return;
  const scatrix::Message ignored{scatrix::MessageCode::ScaleFactorIgnored,
                                 {scatrix::PrintableStart(value.toStdString(), 40)}};
  std::fprintf(stderr, "scatrix: %s\n", scatrix::MessageText(ignored, language).c_str());
  qunsetenv("QT_SCALE_FACTOR");
}

// Lives while the application object is made. When Qt can start no platform (no display, one
// that does not answer, an unknown QT_QPA_PLATFORM) it ends the process with a fatal message
// that advises reinstalling. Meanwhile Qt's messages are held: at that fatal message the program
// says in its own words that no display could be opened, gives the held messages as the
// details, and ends with status 1; otherwise they go out when this ends, as Qt writes them.
class DisplayOpening {
 public:
  DisplayOpening(scatrix::Language language, std::string settings) {
    language_ = language;
    settings_ = std::move(settings);
    previous_ = qInstallMessageHandler(&Hold);
  }
  ~DisplayOpening() {
    qInstallMessageHandler(previous_);
    const std::lock_guard lock(mutex_);
    for (const Held& held : held_) {
      const QMessageLogContext context(NullIfEmpty(held.file), held.line,
                                       NullIfEmpty(held.function), held.category.c_str());
      qt_message_output(held.type, context, held.text);
    }
    held_.clear();
  }
  DisplayOpening(const DisplayOpening&) = delete;
  DisplayOpening& operator=(const DisplayOpening&) = delete;

 private:
  struct Held {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
  };

  static const char* NullIfEmpty(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
  }

  // Qt's threads may write messages too.
  static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const std::lock_guard lock(mutex_);
    if (type != QtFatalMsg) {
      held_.push_back({type, context.file ? context.file : "",
                       context.function ? context.function : "",
                       context.category ? context.category : "", context.line, text});
      return;
    }
    std::string out =
        "scatrix: " +
        scatrix::MessageText(scatrix::Message{scatrix::MessageCode::NoDisplay, {settings_}},
                             language_) +
        "\n";
    for (const Held& held : held_) {
      out += "  ";
      if (held.category != "default") out += held.category + ": ";
      out += held.text.toStdString() + "\n";
    }
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }

  static inline scatrix::Language language_ = scatrix::Language::Japanese;
  static inline std::string settings_;
  static inline QtMessageHandler previous_ = nullptr;
  static inline std::vector<Held> held_;
  static inline std::mutex mutex_;
};

}  // namespace

int main(int argc, char** argv) try {
  if (!scatrix::OpenClosedStandardDescriptors()) return scatrix::kProgramFailed;
  // The command line is read before the application object, so that --help, --version and a
  // refused option need no display.
  const std::vector<std::string> args(argv + 1, argv + argc);
  const scatrix::WindowOptions options = scatrix::ParseWindowOptions(args);
  if (!options.error.empty()) {
    std::fprintf(stderr, "scatrix: %s\n%s\n", options.error.c_str(),
                 scatrix::WindowUsage().c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s\n\n%s", scatrix::WindowUsage().c_str(), scatrix::WindowHelp().c_str());
    return 0;
  }
  if (options.version) {
    std::printf("scatrix %s\n", SCATRIX_VERSION);
    return 0;
  }
  const scatrix::Language language = options.language.value_or(scatrix::LanguageFromEnvironment());
  scatrix::Clock clock = scatrix::SystemClock;
  if (options.clock) clock = *scatrix::FixedClockFromOption(*options.clock);

  DropUnusableScaleFactor(language);
  std::vector<char*> originalArgv(argv, argv + argc + 1);
  scatrix::PrepareProcess();
  std::optional<DisplayOpening> opening(std::in_place, language,
                                        scatrix::DisplaySettings(args, std::getenv));
  QApplication app(argc, argv);
  opening.reset();
  RestartAtAFittingScale(originalArgv.data());
  scatrix::ApplyWindowLook(app);
  scatrix::InstallToolkitTranslation(language);
  scatrix::Shell shell(std::move(clock), language);
  try {
    const std::filesystem::path programDir(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    shell.Load(scatrix::FindMaterialFile(programDir), options.setup);
  } catch (const scatrix::DataFileError& error) {
    std::cerr << error.what() << '\n';
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
      scatrix::ShowStartupError(shell.Lang(), error);
    }
    return 1;
  }
  shell.Show();
  return app.exec();
} catch (...) {
  return scatrix::ReportUncaught("scatrix");
}

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QScreen>

#include "app/clock_option.h"
#include "app/handlers.h"
#include "app/program_guard.h"
#include "app/qt/fonts.h"
#include "app/qt/form2.h"
#include "app/qt/screen_fit.h"
#include "app/qt/shell.h"
#include "app/qt/translation.h"
#include "app/qt/window_options.h"
#include "core/messages.h"
#include "physics/physics_data.h"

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
  std::fprintf(stderr, "scatrix: the window does not fit the screen's %dx%d at scale %.2f; it opens at %.2f\n",
               room.width(), room.height(), ratio, *fit);
  qputenv("QT_SCALE_FACTOR", fitted);
  qputenv(kFitted, "1");
  execv("/proc/self/exe", originalArgv);
}

}  // namespace

int main(int argc, char** argv) try {
  if (!scatrix::OpenClosedStandardDescriptors()) return scatrix::kProgramFailed;
  // The command line is read before the application object, so that --help, --version and a
  // refused option need no display.
  const scatrix::WindowOptions options =
      scatrix::ParseWindowOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::fprintf(stderr, "scatrix: %s\n%s\n", options.error.c_str(), scatrix::kWindowUsage);
    return 2;
  }
  if (options.help) {
    std::printf("%s\n\n%s", scatrix::kWindowUsage, scatrix::kWindowHelp);
    return 0;
  }
  if (options.version) {
    std::printf("scatrix %s\n", SCATRIX_VERSION);
    return 0;
  }
  const scatrix::Language language = options.language.value_or(scatrix::LanguageFromEnvironment());
  scatrix::Clock clock = scatrix::SystemClock;
  if (options.clock) clock = *scatrix::FixedClockFromOption(*options.clock);

  std::vector<char*> originalArgv(argv, argv + argc + 1);
  scatrix::PrepareProcess();
  QApplication app(argc, argv);
  RestartAtAFittingScale(originalArgv.data());
  scatrix::ApplyWindowLook(app);
  scatrix::InstallToolkitTranslation(language);
  scatrix::Shell shell(std::move(clock), language);
  try {
    const std::filesystem::path programDir(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    shell.Load(scatrix::FindMaterialFile(programDir));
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

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include "app/clock_option.h"
#include "app/handlers.h"
#include "app/qt/fonts.h"
#include "app/qt/form2.h"
#include "app/qt/shell.h"
#include "app/qt/translation.h"
#include "app/qt/window_options.h"
#include "core/messages.h"
#include "physics/physics_data.h"

#ifndef SCATRIX_VERSION
#define SCATRIX_VERSION "unknown"
#endif

int main(int argc, char** argv) {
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

  scatrix::PrepareProcess();
  QApplication app(argc, argv);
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
}

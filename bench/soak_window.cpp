// Soak of the real window: one Start click runs N photons (default 100000) in the window built
// as the program builds it, on whatever platform Qt picks (off-screen in the soak script). The
// peak resident memory is printed at every power of ten of the total and at the end, so a
// growth with the number of photons shows at once.
//   soak_window [N]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/handlers.h"
#include "desktop/fonts.h"
#include "desktop/shell.h"

namespace {

long long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0)
      return std::atoll(line.c_str() + std::char_traits<char>::length(key));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  scatrix::ApplyWindowLook(app);
  const long long photons = argc > 1 ? std::atoll(argv[1]) : 100000;
  scatrix::Shell shell([] { return std::string("12:34:56"); });
  const std::filesystem::path programDir(
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
  shell.Load(scatrix::FindMaterialFile(programDir));
  shell.Show();

  QLineEdit* perRun = shell.Window().Text(6);
  perRun->setText(QString::number(photons));
  emit perRun->textEdited(perRun->text());

  const auto began = std::chrono::steady_clock::now();
  const auto seconds = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  };
  std::printf("window soak: %lld photons, 100 kV, 20 cm water, Slow off\n", photons);
  std::printf("window soak: before Start  VmHWM %lld kB  VmRSS %lld kB\n", StatusKb("VmHWM:"),
              StatusKb("VmRSS:"));
  long long next = 10;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (shell.Sim().state.TotalPhotons < next) return;
    std::printf("window soak: %9lld photons  VmHWM %lld kB  VmRSS %lld kB  %.1f s\n", next,
                StatusKb("VmHWM:"), StatusKb("VmRSS:"), seconds());
    std::fflush(stdout);
    next *= 10;
  });
  QTimer::singleShot(0, [&] {
    watch.start(0);
    shell.Window().Command(1)->click();
    watch.stop();
    const double elapsed = seconds();
    std::printf("window soak: run ended at %lld photons  VmHWM %lld kB  VmRSS %lld kB  %.1f s,"
                " %.0f photons/s, %lld screen frames\n",
                static_cast<long long>(shell.Sim().state.TotalPhotons), StatusKb("VmHWM:"),
                StatusKb("VmRSS:"), elapsed,
                elapsed > 0 ? static_cast<double>(shell.Sim().state.TotalPhotons) / elapsed : 0.0,
                shell.Pump().Frames());
    std::fflush(stdout);
    shell.Window().Command(2)->click();
  });
  return app.exec();
}

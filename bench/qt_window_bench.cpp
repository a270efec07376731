// bench_qt_window: the real window, built the way the program builds it (shell.h), on whichever
// platform QT_QPA_PLATFORM names (offscreen when unset). Prints one line of key=value pairs.
//
//   bench_qt_window run PHOTONS     types PHOTONS into Text6, clicks Start, and reports the CPU
//                                   time per photon (whole process and the run alone), repaints
//                                   per second of the plan and side views during the run,
//                                   start-up to the first paint of the window, peak memory
//   bench_qt_window pumps N PHOTONS makes N idle pumps through the window's pump, no physics,
//                                   and reports their CPU time divided by PHOTONS
//   bench_qt_window clicks PHOTONS  as run, while another thread posts an event to the window
//                                   every 2-6 ms (as the toolkit's X11 reader thread posts a
//                                   click): the latency from posting to handling during the
//                                   run, median, 99th percentile and worst
//
// SCATRIX_BENCH_T0_NS (read by this program only): the wall clock in ns since the epoch when
// the caller started the process; start-up is measured from it when set.

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/handlers.h"
#include "desktop/fonts.h"
#include "desktop/picture_box.h"
#include "desktop/shell.h"

namespace {

double WallNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return 1e9 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec);
}

double MonotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

long MaxRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// VmHWM of /proc/self/status in kB, 0 when it cannot be read.
long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// Counts the paint events a widget receives; notes the wall clock of the first.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  long long paints = 0;
  double firstNs = 0;
  double firstCpu = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      if (paints++ == 0) {
        firstNs = WallNs();
        firstCpu = ProcessCpuSeconds();
      }
    }
    return false;
  }
};

std::string FixedClock() { return "10:00:00"; }

// An event stamped with the monotonic time it was posted at.
class StampedEvent : public QEvent {
 public:
  static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 17);
  explicit StampedEvent(double postedAt) : QEvent(kType), postedAt(postedAt) {}
  double postedAt;
};

// Notes how long each stamped event waited for the event loop.
class LatencyProbe : public QObject {
 public:
  std::vector<double> latenciesMs;

 protected:
  void customEvent(QEvent* event) override {
    if (event->type() == StampedEvent::kType) {
      latenciesMs.push_back(1e3 *
                            (MonotonicSeconds() - static_cast<StampedEvent*>(event)->postedAt));
    }
  }
};

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t i =
      std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())));
  return values[i];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!(((mode == "run" || mode == "clicks") && argc == 3) || (mode == "pumps" && argc == 4))) {
    std::fprintf(stderr, "usage: bench_qt_window run PHOTONS | clicks PHOTONS | pumps N PHOTONS\n");
    return 2;
  }
  const char* t0Text = std::getenv("SCATRIX_BENCH_T0_NS");
  const double t0Ns = t0Text ? std::atof(t0Text) : WallNs();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  scatrix::PrepareProcess();
  QApplication app(argc, argv);
  scatrix::ApplyWindowLook(app);
  scatrix::Shell shell(FixedClock);
  shell.Load(scatrix::FindMaterialFile(QCoreApplication::applicationDirPath().toStdString()));
  // The controls lie on a canvas that covers the whole window, so the window's first paint is
  // the canvas's.
  QWidget* canvas = shell.Window().findChild<QWidget*>(QStringLiteral("Canvas"));
  PaintCounter windowPaints(canvas ? canvas : &shell.Window());
  shell.Show();
  const double waitUntil = MonotonicSeconds() + 10.0;
  while (windowPaints.paints == 0 && MonotonicSeconds() < waitUntil) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  const double startupMs = (windowPaints.firstNs - t0Ns) / 1e6;
  const double startupCpuMs = 1e3 * windowPaints.firstCpu;
  QCoreApplication::processEvents();

  if (mode == "pumps") {
    const long long pumps = std::atoll(argv[2]);
    const double photons = std::atof(argv[3]);
    const double cpu0 = ProcessCpuSeconds();
    for (long long i = 0; i < pumps; ++i) shell.Pump().ProcessEvents();
    const double cpu = ProcessCpuSeconds() - cpu0;
    std::printf("pumps=%lld platform=%s cpu_us_per_pump=%.4f cpu_us_per_photon=%.4f\n", pumps,
                qPrintable(QGuiApplication::platformName()), 1e6 * cpu / static_cast<double>(pumps),
                1e6 * cpu / photons);
    return 0;
  }

  QLineEdit* photonsField = shell.Window().Text(6);
  photonsField->selectAll();
  QTest::keyClicks(photonsField, QString::fromLatin1(argv[2]));
  QCoreApplication::processEvents();
  PaintCounter planPaints(shell.Window().Picture(1));
  PaintCounter sidePaints(shell.Window().Picture(2));

  LatencyProbe probe;
  std::atomic<bool> running{true};
  std::thread poster;
  if (mode == "clicks") {
    poster = std::thread([&] {
      std::mt19937 rng(7);
      std::uniform_int_distribution<int> gapUs(2000, 6000);
      while (running.load()) {
        std::this_thread::sleep_for(std::chrono::microseconds(gapUs(rng)));
        if (running.load())
          QCoreApplication::postEvent(&probe, new StampedEvent(MonotonicSeconds()));
      }
    });
  }
  const double cpu0 = ProcessCpuSeconds();
  const double wall0 = MonotonicSeconds();
  shell.Window().Command(1)->click();
  const double wall = MonotonicSeconds() - wall0;
  const double cpuAll = ProcessCpuSeconds();
  if (poster.joinable()) {
    running = false;
    poster.join();
  }
  const double cpuRun = cpuAll - cpu0;
  const long long photons = static_cast<long long>(shell.Sim().state.TotalPhotons);
  const double n = static_cast<double>(photons);
  std::printf("photons=%lld platform=%s cpu_us_per_photon=%.4f run_cpu_us_per_photon=%.4f "
              "run_wall_s=%.3f plan_repaints_per_s=%.1f side_repaints_per_s=%.1f frames=%lld "
              "startup_ms=%.1f startup_cpu_ms=%.1f vmhwm_kb=%ld maxrss_kb=%ld",
              photons, qPrintable(QGuiApplication::platformName()), 1e6 * cpuAll / n,
              1e6 * cpuRun / n, wall, static_cast<double>(planPaints.paints) / wall,
              static_cast<double>(sidePaints.paints) / wall, shell.Pump().Frames(), startupMs,
              startupCpuMs, PeakResidentKb(), MaxRssKb());
  if (mode == "clicks") {
    std::printf(" clicks=%zu click_median_ms=%.3f click_p99_ms=%.3f click_max_ms=%.3f",
                probe.latenciesMs.size(), Percentile(probe.latenciesMs, 0.5),
                Percentile(probe.latenciesMs, 0.99), Percentile(probe.latenciesMs, 1.0));
  }
  std::printf("\n");
  return 0;
}

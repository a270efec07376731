// The real window on X11 whose native window another client destroys (`xdotool windowclose`, as
// a session's end does): the program must end, in a run or idle. Arguments: run | idle | recreate. Returns
// 0 when the event loop ended with status 0 and, for "run", the run under way was stopped.
// "recreate": the toolkit first makes a new native window for the widget, which is no end; then
// the new one is destroyed by another client.

#include <cstdio>
#include <cstring>
#include <filesystem>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/handlers.h"
#include "desktop/fonts.h"
#include "desktop/shell.h"
#include "tests/desktop/run_cues.h"

int main(int argc, char** argv) {
  const bool inRun = argc > 1 && std::strcmp(argv[1], "run") == 0;
  const bool recreate = argc > 1 && std::strcmp(argv[1], "recreate") == 0;
  qputenv("QT_QPA_PLATFORM", "xcb");
  scatrix::PrepareProcess();
  QApplication app(argc, argv);
  scatrix::ApplyWindowLook(app);
  scatrix::Shell shell([] { return std::string("12:34:56"); });
  shell.Load(scatrix::FindMaterialFile(
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()));
  shell.Show();
  if (!QTest::qWaitForWindowExposed(&shell.Window())) {
    std::fprintf(stderr, "window_gone: the window was never exposed\n");
    return 1;
  }
  bool endedEarly = false;
  if (recreate) {
    QWindow* handle = shell.Window().windowHandle();
    handle->destroy();
    handle->create();
    // Every event the X server sent for the two until now is taken, however slow it is.
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    endedEarly = shell.Sim().exitRequested;
  }
  auto destroyWindow = [&] {
    const QString window = QString::number(shell.Window().winId());
    const int status = QProcess::execute("xdotool", {"windowclose", window});
    if (status != 0) std::fprintf(stderr, "window_gone: xdotool ended with status %d\n", status);
  };

  bool runReturned = false;
  std::int64_t photonsAtDestroy = 0;
  scatrix::testing::RunCues cues(shell);
  if (inRun) {
    QLineEdit* photons = shell.Window().Text(6);
    photons->selectAll();
    QTest::keyClicks(photons, QStringLiteral("100000000"));
    // Taken at a pass of the run's pump, once the run is under way.
    cues.When([&] { return shell.Sim().state.TotalPhotons >= 10; },
              [&] {
                photonsAtDestroy = shell.Sim().state.TotalPhotons;
                destroyWindow();
              });
    QTimer::singleShot(0, [&] {
      shell.Window().Command(1)->click();
      runReturned = true;
      if (!cues.Done()) QCoreApplication::exit(1);
    });
  } else {
    QTimer::singleShot(100, destroyWindow);
  }
  const int status = app.exec();

  int failures = 0;
  if (status != 0) {
    std::fprintf(stderr, "window_gone: event loop status %d\n", status);
    ++failures;
  }
  if (endedEarly) {
    std::fprintf(stderr,
                 "window_gone: a new native window made by the toolkit ended the program\n");
    ++failures;
  }
  if (!shell.Sim().exitRequested) {
    std::fprintf(stderr, "window_gone: the program did not take the window's end\n");
    ++failures;
  }
  if (inRun) {
    if (!runReturned || photonsAtDestroy == 0 || shell.Sim().state.TotalPhotons >= 100000000 ||
        shell.LastStartOutcome() != scatrix::StartOutcome::EndedByExit) {
      std::fprintf(stderr, "window_gone: the run was not stopped (%lld photons at the end)\n",
                   static_cast<long long>(shell.Sim().state.TotalPhotons));
      ++failures;
    }
  }
  std::printf("window_gone: %s, %lld photons when destroyed, %lld at the end, %d failures\n",
              inRun      ? "in a run"
              : recreate ? "after a new native window"
                         : "idle",
              static_cast<long long>(photonsAtDestroy),
              static_cast<long long>(shell.Sim().state.TotalPhotons), failures);
  return failures == 0 ? 0 : 1;
}

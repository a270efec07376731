#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <QApplication>

#include "app/handlers.h"
#include "desktop/fonts.h"
#include "desktop/picture_box.h"
#include "desktop/shell.h"

namespace {

std::string FixedClock() { return "12:34:56"; }

// The real window, shown, with its data loaded: what a run pumps against. It must go before
// the application object does.
std::unique_ptr<scatrix::Shell> theWindow;

scatrix::Shell& Window() {
  if (!theWindow) {
    theWindow = std::make_unique<scatrix::Shell>(FixedClock);
    theWindow->Load(scatrix::FindMaterialFile(QCoreApplication::applicationDirPath().toStdString()));
    theWindow->Show();
    QCoreApplication::processEvents();
  }
  return *theWindow;
}

// One pump with nothing to do.
void BM_IdlePump(benchmark::State& state) {
  scatrix::Shell& shell = Window();
  for (auto _ : state) shell.Pump().ProcessEvents();
}
BENCHMARK(BM_IdlePump);

// One drawing step of a run: a 100-pixel line in the plan view, then its pump.
void BM_LineAndPump(benchmark::State& state) {
  scatrix::Shell& shell = Window();
  scatrix::PictureBox& plan = *shell.Window().Picture(1);
  int row = 0;
  for (auto _ : state) {
    const float y = -2000.0f + static_cast<float>(row) * 10.0f;
    row = (row + 1) % 400;
    plan.Line(-1000.0f, y, -1000.0f + 100.0f * 5000.0f / 413.0f, y, 10);
    shell.Pump().ProcessEvents();
  }
}
BENCHMARK(BM_LineAndPump);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  scatrix::ApplyWindowLook(app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  theWindow.reset();
  return 0;
}

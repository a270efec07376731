#include "app/qt/qt_pump.h"

#include <chrono>
#include <thread>

#include <QCoreApplication>

namespace scatrix {

void QtPump::ProcessEvents() {
  if (!frame_.isValid() || frame_.elapsed() >= kFrameMs) Flush();
  QCoreApplication::processEvents();
}

void QtPump::Flush() {
  frame_.start();
  ++frames_;
  if (repaint_) repaint_();
}

void QtPump::PaceSlowPause(int step, int totalSteps) {
  if (step == 1 || !pause_.isValid()) pause_.start();
  // Sleep only when a millisecond or more ahead: short sleeps overshoot, and the target is
  // cumulative, so the pause keeps its length either way.
  constexpr qint64 kSleepThresholdNs = 1000000;
  const qint64 target = static_cast<qint64>(step) * kSlowStepNs;
  qint64 ahead = target - pause_.nsecsElapsed();
  if (ahead >= kSleepThresholdNs) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(ahead));
  }
  if (step == totalSteps) {
    while ((ahead = target - pause_.nsecsElapsed()) > 0) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(ahead));
    }
  }
}

}  // namespace scatrix

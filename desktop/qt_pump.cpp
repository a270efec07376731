#include "desktop/qt_pump.h"

#include <chrono>
#include <thread>

#include <QCoreApplication>

namespace scatrix {

std::int64_t QtPump::SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void QtPump::SteadySleep(std::int64_t ns) {
  std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
}

QtPump::QtPump(std::function<void()> repaint, NowNs now, SleepNs sleep)
    : repaint_(std::move(repaint)), now_(std::move(now)), sleep_(std::move(sleep)) {}

void QtPump::ProcessEvents() {
  ++calls_;
  if (depth_ > 0) nestedCall_ = true;
  if (hook_) Nest(hook_);
  if (mode_ == Mode::Full) {
    Pass(now_());
    return;
  }
  if (--untilClockRead_ > 0) return;
  untilClockRead_ = kCallsPerClockRead;
  const std::int64_t now = now_();
  if (now >= nextPass_ || (framed_ && now >= nextFrame_)) Pass(now);
}

void QtPump::Pass(std::int64_t now) {
  if (!framed_ || now >= nextFrame_) Flush(now);
  nextPass_ = now + kPassNs;
  ++passes_;
  Nest([] { QCoreApplication::processEvents(); });
}

template <typename F>
void QtPump::Nest(const F& work) {
  const bool enclosingNested = nestedCall_;
  nestedCall_ = false;
  const std::size_t level = static_cast<std::size_t>(depth_);
  const bool pausing = level < pauses_.size() && pauses_[level].active;
  const std::int64_t began = pausing ? now_() : 0;
  ++depth_;
  work();
  --depth_;
  // A run started from here paused this level's slow-mode pause for as long as it took.
  if (nestedCall_ && pausing) pauses_[level].start += now_() - began;
  nestedCall_ = enclosingNested;
}

void QtPump::Flush() { Flush(now_()); }

void QtPump::Flush(std::int64_t now) {
  framed_ = true;
  nextFrame_ = now + kFrameNs;
  ++frames_;
  if (repaint_) repaint_();
}

void QtPump::PaceSlowPause(int step, int totalSteps) {
  const std::size_t level = static_cast<std::size_t>(depth_);
  if (pauses_.size() <= level) pauses_.resize(level + 1);
  Pause& pause = pauses_[level];
  if (step == 1 || !pause.active) {
    pause.start = now_();
    pause.active = true;
  }
  // Sleep only when a millisecond or more ahead: short sleeps overshoot, and the target is
  // cumulative, so the pause keeps its length either way. After a sleep the next pump reads
  // the clock, so events that came in meanwhile are taken at once.
  constexpr std::int64_t kSleepThresholdNs = 1'000'000;
  const std::int64_t target = static_cast<std::int64_t>(step) * kSlowStepNs;
  std::int64_t ahead = target - (now_() - pause.start);
  if (ahead >= kSleepThresholdNs) {
    sleep_(ahead);
    untilClockRead_ = 0;
  }
  if (step == totalSteps) {
    while ((ahead = target - (now_() - pause.start)) > 0) sleep_(ahead);
    pause.active = false;
    untilClockRead_ = 0;
  }
}

}  // namespace scatrix

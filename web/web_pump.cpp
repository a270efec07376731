#include "web/web_pump.h"

#include "web/page_bridge.h"

namespace scatrix::web {

void WebPump::ProcessEvents() {
  // Reading the clock costs a call out to the page, more than the rest of a pump: only every
  // kClockEvery-th pump looks at it (a photon makes about nine, so about every 15 photons,
  // some tens of microseconds apart).
  if (++calls_ % kClockEvery == 0) {
    const double now = page::Now();
    if (now - lastYield_ >= kFrameMs) {
      if (now - lastPresent_ >= kPresentMs) {
        present_();
        lastPresent_ = now;
      }
      // The module's own stack in use here, for the page to keep the deepest (nested runs).
      page::NoteStackInUse();
      page::YieldToBrowser();
      lastYield_ = page::Now();
      queueWaiting_ = true;
    }
  }
  // Events are taken only here, where the window's pump takes them.
  if (queueWaiting_) {
    queueWaiting_ = false;
    drain_();
  }
}

void WebPump::PaceSlowPause(int step, int totalSteps) {
  if (step == 1) pauseStart_ = page::Now();
  // The target is cumulative, so a sleep that overshoots (the browser clamps timers to a few
  // milliseconds) is made up by the steps after it; only a few milliseconds ahead is worth one.
  constexpr double kSleepThresholdMs = 4;
  const double target = pauseStart_ + step * kSlowStepMs;
  const double ahead = target - page::Now();
  if (ahead >= kSleepThresholdMs || (step == totalSteps && ahead > 0)) {
    // The browser runs meanwhile; what the user did waits for the next pump.
    present_();
    page::Sleep(ahead);
    lastYield_ = page::Now();
    queueWaiting_ = true;
  }
}

}  // namespace scatrix::web

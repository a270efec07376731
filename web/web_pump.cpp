#include "web/web_pump.h"

#include <emscripten.h>
#include <emscripten/stack.h>

#include "web/page.h"

namespace scatrix::web {

namespace {

// clang-format off
EM_JS(void, PageNoteStack, (int bytes), { ScatrixPage.NoteStack(bytes); });
// clang-format on

}  // namespace

void WebPump::ProcessEvents() {
  // Reading the clock costs a call out to the page, more than the rest of a pump: only every
  // kClockEvery-th pump looks at it (a photon makes about nine).
  if (++calls_ % kClockEvery == 0 && Now() - lastYield_ >= kFrameMs) {
    present_();
    // The module's own stack in use here, for the page to keep the deepest (nested runs).
    PageNoteStack(static_cast<int>(emscripten_stack_get_base() - emscripten_stack_get_current()));
    YieldToBrowser();
    lastYield_ = Now();
    queueWaiting_ = true;
  }
  // Events are taken only here, where the window's pump takes them.
  if (queueWaiting_) {
    queueWaiting_ = false;
    drain_();
  }
}

void WebPump::PaceSlowPause(int step, int totalSteps) {
  if (step == 1) pauseStart_ = Now();
  // The target is cumulative, so a sleep that overshoots (the browser clamps timers to a few
  // milliseconds) is made up by the steps after it; only a few milliseconds ahead is worth one.
  constexpr double kSleepThresholdMs = 4;
  const double target = pauseStart_ + step * kSlowStepMs;
  const double ahead = target - Now();
  if (ahead >= kSleepThresholdMs || (step == totalSteps && ahead > 0)) {
    // The browser runs meanwhile; what the user did waits for the next pump.
    present_();
    Sleep(ahead);
    lastYield_ = Now();
    queueWaiting_ = true;
  }
}

}  // namespace scatrix::web

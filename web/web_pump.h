#pragma once

#include <functional>

#include "core/ports.h"

namespace scatrix::web {

// The event pump of the page. A call is cheap until a frame is due (every kFrameMs); then the
// module yields to the browser (which runs input and paints), and the events queued meanwhile
// are taken, so a Start taken there runs nested in this run. The pictures and fields are shown
// at every other frame (at most every kPresentMs): each frame that shows them costs the browser
// its style, layout and paint of the form, a yield alone costs it little.
class WebPump : public EventPump {
 public:
  static constexpr double kFrameMs = 16;
  static constexpr double kPresentMs = 30;
  // A slow-mode pause of its kSlowPauseSteps steps lasts about 0.1 s, as in the window.
  static constexpr double kSlowStepMs = 0.01;
  static constexpr unsigned kClockEvery = 128;

  // `present` shows the frame; `drain` takes the queued events.
  WebPump(std::function<void()> present, std::function<void()> drain)
      : present_(std::move(present)), drain_(std::move(drain)) {}

  void ProcessEvents() override;
  void PaceSlowPause(int step, int totalSteps) override;
  // Shows the frame now (after a handler, before waiting for the user).
  void Present() { present_(); }

 private:
  std::function<void()> present_;
  std::function<void()> drain_;
  double lastYield_ = -1e300;
  double lastPresent_ = -1e300;
  double pauseStart_ = 0;
  unsigned calls_ = 0;
  // The browser has run since the queue was last taken.
  bool queueWaiting_ = false;
};

}  // namespace scatrix::web

#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/ports.h"

namespace scatrix {

// The event pump of the window. A run calls it after every primitive, about nine times a photon;
// a full pass of the event loop costs far more than a photon's physics, so the pump makes one
// only when it is due (time-gated): at least every kPassNs of run time and whenever a repaint
// frame is due. Other calls return at once, and only every kCallsPerClockRead-th call reads the
// clock, because a clock read costs about as much as the rest of such a call. A click or key
// therefore waits at most about kPassNs for its pass. The screen catches up with the drawings
// and fields at display rate: the repaint action runs at most once a frame.
class QtPump : public EventPump {
 public:
  // Monotonic time in nanoseconds, and a sleep of the calling thread; tests inject their own.
  using NowNs = std::function<std::int64_t()>;
  using SleepNs = std::function<void(std::int64_t)>;
  static std::int64_t SteadyNs();
  static void SteadySleep(std::int64_t ns);

  static constexpr std::int64_t kFrameNs = 16'000'000;
  static constexpr std::int64_t kPassNs = 250'000;
  static constexpr int kCallsPerClockRead = 8;
  // A slow-mode pause of kSlowPauseSteps steps lasts about 0.1 s on any machine.
  static constexpr std::int64_t kSlowStepNs = 10'000;

  enum class Mode {
    Gated,  // a pass only when due (the program)
    Full,   // a pass at every call, the frame checked at every call
  };

  explicit QtPump(std::function<void()> repaint, NowNs now = SteadyNs, SleepNs sleep = SteadySleep);

  void ProcessEvents() override;
  void PaceSlowPause(int step, int totalSteps) override;
  // Repaints now (end of a run, after Clear).
  void Flush();

  void SetMode(Mode mode) { mode_ = mode; }
  Mode GetMode() const { return mode_; }
  // Called at every call of ProcessEvents, before the pass if one is due: lets a test or a
  // benchmark watch every point where a run pumps, whatever the mode.
  void SetHook(std::function<void()> hook) { hook_ = std::move(hook); }

  long long Frames() const { return frames_; }
  long long Calls() const { return calls_; }
  long long Passes() const { return passes_; }

 private:
  void Pass(std::int64_t now);
  void Flush(std::int64_t now);
  // Runs work one level deeper: a pump call made inside it belongs to a nested run.
  template <typename F>
  void Nest(const F& work);

  // One slow-mode pause under way at one depth of passes. Time spent in runs started inside
  // it (from a pass of this pause) does not count, so after a nested run it goes on with its
  // own remaining steps at its own pace.
  struct Pause {
    std::int64_t start = 0;
    bool active = false;
  };

  std::function<void()> repaint_;
  NowNs now_;
  SleepNs sleep_;
  std::function<void()> hook_;
  Mode mode_ = Mode::Gated;
  int untilClockRead_ = 0;
  std::int64_t nextPass_ = 0;
  std::int64_t nextFrame_ = 0;
  bool framed_ = false;
  // Passes under way (a pass runs the handlers of the events it takes, and a Start among them
  // runs a whole nested run, whose pumps make passes of their own).
  int depth_ = 0;
  // Set when a pump call is made at a depth below the current pass's.
  bool nestedCall_ = false;
  std::vector<Pause> pauses_;
  long long frames_ = 0;
  long long calls_ = 0;
  long long passes_ = 0;
};

}  // namespace scatrix

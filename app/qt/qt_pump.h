#pragma once

#include <functional>

#include <QElapsedTimer>

#include "core/ports.h"

namespace scatrix {

// The event pump of the window. Every call processes all pending events; the screen catches up
// with the drawings and fields at display rate (the repaint action runs at most once a frame),
// so a run can pump after every primitive without repainting after every primitive.
class QtPump : public EventPump {
 public:
  static constexpr qint64 kFrameMs = 16;
  // A slow-mode pause of kSlowPauseSteps steps lasts about 0.1 s on any machine.
  static constexpr qint64 kSlowStepNs = 10000;

  explicit QtPump(std::function<void()> repaint) : repaint_(std::move(repaint)) {}

  void ProcessEvents() override;
  void PaceSlowPause(int step, int totalSteps) override;
  // Repaints now (end of a run, after Clear).
  void Flush();

  long long Frames() const { return frames_; }

 private:
  std::function<void()> repaint_;
  QElapsedTimer frame_;
  QElapsedTimer pause_;
  long long frames_ = 0;
};

}  // namespace scatrix

#pragma once

#include <functional>

#include "core/ports.h"

namespace scatrix {

// The event pumps of a run without a window.

// Takes nothing: a run that no one can interrupt.
class NullPump : public EventPump {
 public:
  void ProcessEvents() override {}
};

// Counts pumps and can run an action inside a chosen pump (to press buttons mid-run in tests).
class ScriptedPump : public EventPump {
 public:
  void ProcessEvents() override;
  long long pumps = 0;
  // Called with the pump number (1-based) at every pump.
  std::function<void(long long)> onPump;
};

}  // namespace scatrix

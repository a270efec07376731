#pragma once

#include <atomic>
#include <cstdint>

#include "core/ports.h"
#include "core/run_state.h"
#include "physics/clock.h"
#include "physics/physics_data.h"
#include "physics/rng.h"
#include "transport/lookups.h"

namespace scatrix {

// Thrown out of the event pump once Exit has been asked for; it unwinds the run (and every run
// it interrupted) to its Start handler, which swallows it. It never crosses a toolkit frame
// because each Start handler catches it before returning to the toolkit.
struct RunAborted {};

struct Ports {
  DrawingSurface& picture1;  // plan view
  DrawingSurface& picture2;  // side view
  DrawingSurface& picture3;  // spectrum chart
  EventPump& pump;
  Form& form;
};

// Everything that lives from start-up to exit: tables, their lookups, generator, shared run
// state, ports.
class Simulation {
 public:
  Simulation(const Ports& ports, Clock clock)
      : Picture1(ports.picture1),
        Picture2(ports.picture2),
        Picture3(ports.picture3),
        pump(ports.pump),
        form(ports.form),
        clock(std::move(clock)) {}

  // One pump of the event queue; throws RunAborted when Exit was asked for meanwhile.
  void Pump() {
    pump.ProcessEvents();
    if (exitRequested) throw RunAborted{};
  }
  // Writes a counter into its field, then pumps once.
  void ShowCount(Field field, std::int64_t value) {
    form.SetCount(field, value);
    Pump();
  }

  PhysicsData data;
  // Prepared from `data`; Load prepares them again from the file's tables.
  Lookups lookups{data};
  Rng rng;
  RunState state;
  DrawingSurface& Picture1;
  DrawingSurface& Picture2;
  DrawingSurface& Picture3;
  EventPump& pump;
  Form& form;
  Clock clock;
  bool exitRequested = false;
  // Set by a shell to end every run under way once its photon in flight is done; no Start runs
  // while it is set. Lock-free, so that a signal handler may set it.
  std::atomic<bool> stopRequested{false};
  static_assert(std::atomic<bool>::is_always_lock_free);
  // Runs under way, the outermost included; and whether the nesting bound was reported since
  // the outermost began.
  int runDepth = 0;
  bool nestingReported = false;
};

}  // namespace scatrix

/*
 * Lets Exit end the delay midway, since any step's Pump may throw RunAborted.
 */
#include "app/slow_pause.h"

#include <cmath>

#include "app/simulation.h"

namespace scatrix {

void SlowPause(Simulation& sim) {
  for (int k = 1; k <= kSlowPauseSteps; ++k) {
    // Volatile keeps the unused logarithm from being optimised away.
    volatile double discarded = std::log(static_cast<double>(k));
    (void)discarded;
    sim.Pump();
    sim.pump.PaceSlowPause(k, kSlowPauseSteps);
  }
}

}  // namespace scatrix

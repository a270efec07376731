#pragma once

namespace scatrix {

class Simulation;

// Runs nested inside other runs' event pumps, at most: a Start pressed beyond it is not taken.
// It leaves a wide margin below the depth at which a thread's stack or a browser's overflows.
inline constexpr int kMaxNestedRuns = 200;

// One press of Start after the spectrum build: the run of photon histories.
void RunSimulation(Simulation& sim);

}  // namespace scatrix

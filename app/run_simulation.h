#pragma once

namespace scatrix {

class Simulation;

// One press of Start after the spectrum build: the run of photon histories.
void RunSimulation(Simulation& sim);
// The slow-mode delay: 10000 steps of a logarithm and one event pump each.
void SlowPause(Simulation& sim);

}  // namespace scatrix

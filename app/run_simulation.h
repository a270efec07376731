#pragma once

namespace scatrix {

class Simulation;

// One press of Start after the spectrum build: the run of photon histories.
void RunSimulation(Simulation& sim);

}  // namespace scatrix

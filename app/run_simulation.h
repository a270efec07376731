#pragma once

#include "core/photon_state.h"

namespace scatrix {

class Simulation;

// Runs nested inside other runs' event pumps, at most: a Start pressed beyond it is not taken.
// It leaves a wide margin below the depth at which a thread's stack or a browser's overflows.
inline constexpr int kMaxNestedRuns = 200;

// One press of Start after the spectrum build: the run of photon histories.
void RunSimulation(Simulation& sim);

// The source's step of a photon: its energy, shown in Text12 and counted in the chart, then its
// entry point and direction.
void SampleSourcePhoton(Simulation& sim, PhotonState& photon);
// One accepted source photon in bin j: counted in the histogram and its bar drawn.
void RecordIncidentEnergy(Simulation& sim, int bin);

}  // namespace scatrix

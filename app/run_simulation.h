#pragma once

#include "core/photon_state.h"
#include "transport/photon_history.h"

namespace scatrix {

class Simulation;

// Runs nested inside other runs' event pumps, at most: a Start pressed beyond it is not taken.
// It leaves a wide margin below the depth at which a thread's stack or a browser's overflows.
inline constexpr int kMaxNestedRuns = 200;

// One press of Start after the spectrum build: the run of photon histories.
void RunSimulation(Simulation& sim);

// The steps of each photon of a run, in the order it takes them.
// The source: the photon's energy, shown in Text12 and counted in the chart, then its entry
// point and direction.
void SampleSourcePhoton(Simulation& sim, PhotonState& photon);
// One accepted source photon in bin j: counted in the histogram and its bar drawn.
void RecordIncidentEnergy(Simulation& sim, int bin);
// The photon through the phantom as the window shows it: each leg drawn in both views, each
// interaction counted in its field, the exit ray drawn and a transmitted primary counted.
HistoryEnd FollowPhoton(Simulation& sim, PhotonState& photon);

}  // namespace scatrix

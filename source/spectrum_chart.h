#pragma once

namespace scatrix {

class Simulation;

// Grid, labels and frame of the empty chart in Picture3; zeroes histogram and counters.
void ResetSpectrumChart(Simulation& sim);
// One accepted source photon in bin j: count it and draw its bar.
void RecordIncidentEnergy(Simulation& sim, int bin);
// The chart frame once more, at the end of a run.
void RedrawSpectrumFrame(Simulation& sim);

}  // namespace scatrix

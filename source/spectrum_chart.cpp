#include "source/spectrum_chart.h"

#include "app/simulation.h"

namespace scatrix {

void ResetSpectrumChart(Simulation& sim) {
  auto& s = sim.state;
  s.EnergyHistogram.fill(0);
  s.CoherentCount = s.IncoherentCount = s.PhotoCount = s.TransmittedCount = s.TotalPhotons = 0;
}
void RecordIncidentEnergy(Simulation&, int) {}
void RedrawSpectrumFrame(Simulation&) {}

}  // namespace scatrix

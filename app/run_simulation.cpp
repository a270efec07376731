#include "app/run_simulation.h"

#include <cmath>

#include "core/leading_number.h"
#include "core/simulation.h"
#include "core/slow_pause.h"
#include "source/source_photon.h"
#include "source/spectrum_chart.h"
#include "transport/photon_history.h"
#include "views/scene_views.h"

namespace scatrix {

void RunSimulation(Simulation& sim) {
  RunState& s = sim.state;
  s.PhantomThickness = LeadingNumber(sim.form.GetText(11));
  // Run-local, so a run started inside this one's event pump leaves this loop alone.
  const double PhotonsPerRun = LeadingNumber(sim.form.GetText(6));
  if (LeadingNumber(sim.form.GetText(5)) == 0) DrawSceneSetup(sim);
  RedrawBeamOutline(sim);

  PhotonState photon;
  std::int64_t PhotonCounter = 1;
  while (static_cast<double>(PhotonCounter) <= PhotonsPerRun) {
    ++PhotonCounter;
    ++s.TotalPhotons;
    sim.ShowCount(5, s.TotalPhotons);
    photon.colourIndex = 12;
    photon.primaryFlag = 1;
    if (s.SlowMode == 1) SlowPause(sim);
    SampleSourcePhoton(sim, photon);
    FollowPhoton(sim, photon);
  }
  RedrawSceneOverlays(sim);
  RedrawSpectrumFrame(sim);
}

}  // namespace scatrix

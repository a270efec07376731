#include "app/run_simulation.h"

#include "app/follow_photon.h"
#include "core/leading_number.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/simulation.h"
#include "core/slow_pause.h"
#include "source/source_photon.h"
#include "source/spectrum_chart.h"
#include "views/scene_views.h"

namespace scatrix {

void RunSimulation(Simulation& sim) {
  RunState& s = sim.state;
  s.PhantomThickness = LeadingNumber(sim.form.GetText(Field::Text11));
  // Run-local, so a run started inside this one's event pump leaves this loop alone.
  const double PhotonsPerRun = LeadingNumber(sim.form.GetText(Field::Text6));
  if (LeadingNumber(sim.form.GetText(Field::Text5)) == 0) {
    DrawSceneSetup(sim.Picture1, sim.Picture2, s.PhantomThickness, s.FillPhantom == 1);
  }
  RedrawBeamOutline(sim.Picture1, sim.Picture2);
  sim.Pump();

  PhotonState photon;
  bool abandonedReported = false;
  std::int64_t PhotonCounter = 1;
  while (static_cast<double>(PhotonCounter) <= PhotonsPerRun &&
         !sim.stopRequested.load(std::memory_order_relaxed)) {
    ++PhotonCounter;
    ++s.TotalPhotons;
    sim.ShowCount(Field::Text5, s.TotalPhotons);
    photon.colourIndex = colour::kPrimaryTrack;
    photon.primaryFlag = 1;
    if (s.SlowMode == 1) SlowPause(sim);
    SampleSourcePhoton(sim, photon);
    if (FollowPhoton(sim, photon) == HistoryEnd::Abandoned && !abandonedReported) {
      abandonedReported = true;
      sim.form.Report(
          Message{MessageCode::HistoryAbandoned, {kMaxInteractions, kMaxScatterAttempts}});
    }
  }
  RedrawSceneOverlays(sim.Picture1, sim.Picture2, s.PhantomThickness);
  RedrawSpectrumFrame(sim);
}

}  // namespace scatrix

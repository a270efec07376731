#include "app/follow_photon.h"

#include "core/palette.h"
#include "core/simulation.h"
#include "core/slow_pause.h"
#include "views/track_drawing.h"

namespace scatrix {

namespace {

// One pump after each drawing step; in slow mode the pause follows, so the tracks grow visibly.
// SlowMode is read at every step: a Start inside the pump may have changed it.
void AfterDrawingStep(Simulation& sim) {
  sim.Pump();
  if (sim.state.SlowMode == 1) SlowPause(sim);
}

// The photon history wired to the run state's counters, their fields and the track drawing.
class WindowEvents final : public HistoryEvents {
 public:
  explicit WindowEvents(Simulation& sim) : sim_(sim) {}

  void Leg(const PhotonState& photon, double x2, double y2, double z2) override {
    DrawTrackLeg(sim_.Picture1, sim_.Picture2, photon.x, photon.y, photon.z, x2, y2, z2,
                 photon.colourIndex, photon.primaryFlag);
    AfterDrawingStep(sim_);
  }

  void Interacted(Interaction kind, PhotonState& photon) override {
    RunState& s = sim_.state;
    switch (kind) {
      case Interaction::Photoelectric:
      case Interaction::BelowCutoff:
        sim_.ShowCount(Field::Text7, ++s.PhotoCount);
        break;
      case Interaction::Coherent:
        sim_.ShowCount(Field::Text8, ++s.CoherentCount);
        photon.colourIndex = colour::kCoherentTrack;
        break;
      case Interaction::Incoherent:
        sim_.ShowCount(Field::Text9, ++s.IncoherentCount);
        photon.colourIndex = colour::kIncoherentTrack;
        break;
    }
  }

  void Escaped(const PhotonState& photon, double x2, double y2, double z2) override {
    if (photon.primaryFlag == 1) sim_.ShowCount(Field::Text10, ++sim_.state.TransmittedCount);
    const std::optional<ExitRayEnds> ends = ComputeExitRay(photon, x2, y2, z2);
    if (!ends) return;
    DrawExitRay(sim_.Picture1, View::Plan, photon, *ends);
    AfterDrawingStep(sim_);
    DrawExitRay(sim_.Picture2, View::Side, photon, *ends);
    AfterDrawingStep(sim_);
  }

 private:
  Simulation& sim_;
};

}  // namespace

HistoryEnd FollowPhoton(Simulation& sim, PhotonState& photon) {
  WindowEvents events(sim);
  return TracePhotonHistory(sim.rng, sim.data, sim.state.PhantomThickness, photon, events);
}

}  // namespace scatrix

// The run of photon histories. Every field write, pump, slow pause, drawing step and count of a
// run is in this file, in the order the model fixes: RunSimulation's loop takes each photon
// through its head, SampleSourcePhoton (with RecordIncidentEnergy) and FollowPhoton, whose
// events the history tells in order. A Start taken inside any pump runs a whole nested run, and
// the interrupted run then goes on with its own loop values and whatever draws and shared state
// the nested run left; which is why no step here may move past a pump.
#include "app/run_simulation.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "app/simulation.h"
#include "app/slow_pause.h"
#include "core/leading_number.h"
#include "core/messages.h"
#include "core/palette.h"
#include "tube/source_photon.h"
#include "views/scene_views.h"
#include "views/spectrum_chart.h"
#include "views/track_drawing.h"

namespace scatrix {

namespace {

// Text12 as "###.0": the energy of bin j is a whole number of half keV, so tenths are 5 j.
std::string_view EnergyText(int bin, char (&text)[8]) {
  const int tenths = 5 * bin;
  char* end = std::to_chars(text, text + sizeof text - 2, tenths / 10).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + tenths % 10);
  return std::string_view(text, static_cast<std::size_t>(end - text));
}

// One pump after each drawing step of a track; in slow mode the pause follows, so the tracks
// grow visibly. SlowMode is read at every step: a Start inside the pump may have changed it.
void AfterDrawingStep(Simulation& sim) {
  sim.Pump();
  if (sim.state.SlowMode == 1) SlowPause(sim);
}

}  // namespace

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
    sim.ShowCount(Field::Text5, s.TotalPhotons);  // the field, then one pump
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
  RedrawSpectrumFrame(sim.Picture3);
}

void SampleSourcePhoton(Simulation& sim, PhotonState& photon) {
  const int bin = SampleSourceEnergy(sim.rng, sim.state.SpectrumCdf, sim.state.SpectrumBins);
  photon.energy = 0.5 * bin;
  char text[8];
  sim.form.SetText(Field::Text12, EnergyText(bin, text));
  sim.Pump();
  RecordIncidentEnergy(sim, bin);
  SampleEntryAndDirection(sim.rng, photon);
}

void RecordIncidentEnergy(Simulation& sim, int bin) {
  const std::int64_t count = ++sim.state.EnergyHistogram[bin];
  if (!DrawEnergyBar(sim.Picture3, bin, count)) return;
  if (sim.state.SlowMode == 1) SlowPause(sim);
  sim.Pump();
}

namespace {

// The history's events as the window shows them: each leg drawn in both views, each
// interaction counted in its field and the track's colour changed after it, a transmitted
// primary counted and the exit ray drawn.
class RunEvents final : public HistoryEvents {
 public:
  explicit RunEvents(Simulation& sim) : sim_(sim) {}

  void Leg(const PhotonState& photon, double x2, double y2, double z2) override {
    DrawTrackLeg(sim_.Picture1, sim_.Picture2, photon.x, photon.y, photon.z, x2, y2, z2,
                 photon.colourIndex, photon.primaryFlag);
    AfterDrawingStep(sim_);
  }

  void Interacted(Interaction kind, PhotonState& photon) override {
    RunState& s = sim_.state;
    switch (kind) {
      case Interaction::Photoelectric:
      case Interaction::BelowCutoff: sim_.ShowCount(Field::Text7, ++s.PhotoCount); break;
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
  RunEvents events(sim);
  return TracePhotonHistory(sim.rng, sim.data, sim.lookups, sim.state.PhantomThickness, photon,
                            events);
}

}  // namespace scatrix

#include "app/run_simulation.h"

#include <charconv>
#include <string_view>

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

namespace {

// Text12 as "###.0": the energy of bin j is a whole number of half keV, so tenths are 5 j.
std::string_view EnergyText(int bin, char (&text)[8]) {
  const int tenths = 5 * bin;
  char* end = std::to_chars(text, text + sizeof text - 2, tenths / 10).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + tenths % 10);
  return std::string_view(text, static_cast<std::size_t>(end - text));
}

}  // namespace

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
  RedrawSpectrumFrame(sim.Picture3);
}

}  // namespace scatrix

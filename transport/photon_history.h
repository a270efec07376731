#pragma once

#include "core/photon_state.h"
#include "physics/physics_data.h"
#include "physics/rng.h"
#include "transport/lookups.h"

namespace scatrix {

// What happened to the photon at a collision point.
enum class Interaction {
  Photoelectric,  // absorbed
  Coherent,       // scattered coherently, energy kept
  Incoherent,     // scattered incoherently, energy lost to the electron
  BelowCutoff,    // scattered below the 5 keV cut-off: counted as absorbed
};

// How a history ended.
enum class HistoryEnd {
  Absorbed,   // photoelectric absorption, or scattered below the cut-off
  Escaped,    // a flight ended outside the phantom
  Abandoned,  // kMaxInteractions interactions, or kMaxScatterAttempts, without an end
};

// A history that reaches this many interactions is ended there; with real tables the longest
// in 10^6 photons has a few dozen, even in a 1000 cm slab.
inline constexpr int kMaxInteractions = 10000;
// The passes of the scattering samplers' rejection loops a history may take in all. With the
// shipped data a history takes at most a few tens (53 in 10^6 photons, also in a 1000 cm slab);
// a table that lets almost no angle through would otherwise keep a sampler drawing for minutes.
inline constexpr long long kMaxScatterAttempts = 100000;

// What the history tells the run, in history order. Each call may pump the window's events,
// so a run started inside it may have used the generator before the history goes on.
class HistoryEvents {
 public:
  virtual ~HistoryEvents() = default;
  // A flight from the photon's position to (x2, y2, z2) inside the phantom.
  virtual void Leg(const PhotonState& photon, double x2, double y2, double z2) = 0;
  // An interaction at the photon's position, before its scattering is sampled; the photon's
  // colour is the caller's to change.
  virtual void Interacted(Interaction kind, PhotonState& photon) = 0;
  // A flight from the photon's position towards (x2, y2, z2) that leaves the phantom.
  virtual void Escaped(const PhotonState& photon, double x2, double y2, double z2) = 0;
};

// Follows one photon from its entry point until it is absorbed or leaves the slab of the given
// thickness: free flights, the slab test, the choice of interaction, scattering and the turn of
// direction. `thickness` is read at every slab test, as a run started inside an event may
// change it.
HistoryEnd TracePhotonHistory(Rng& rng, const PhysicsData& data, const Lookups& lookups,
                              const double& thickness, PhotonState& photon, HistoryEvents& events);

// Turns the direction by the scattering angle about a uniformly drawn azimuth.
void RotateDirection(Rng& rng, PhotonState& photon, double cosScatter, double sinScatter);

}  // namespace scatrix

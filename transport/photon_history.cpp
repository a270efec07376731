#include "transport/photon_history.h"

#include <cmath>

#include "transport/attenuation.h"
#include "transport/coherent.h"
#include "transport/draw_tables.h"
#include "transport/incoherent.h"

namespace scatrix {

namespace {

// Asks for the table entries of the draws `first` to `last` steps after the next one, so that
// they are in the cache when looked up: the drawing between the lookups evicts the tables.
void PrefetchDraws(const Rng& rng, const DrawTables* draws, int first, int last) {
  if constexpr (!kLookUpDraws) return;
  for (int ahead = first; ahead <= last; ++ahead) {
    const int k = rng.UpcomingIndex(ahead);
    __builtin_prefetch(&draws->logOfDraw[k]);
    __builtin_prefetch(&draws->azimuth[k]);
  }
}

// Draw k's values, looked up or computed (kLookUpDraws); `draws` is null where computed.
double PathLog(const DrawTables* draws, int k) {
  return kLookUpDraws ? draws->logOfDraw[k] : LogOfDraw(k);
}
CosSin Azimuth(int k) { return kLookUpDraws ? TheDrawTables().azimuth[k] : AzimuthOfDraw(k); }

}  // namespace

HistoryEnd TracePhotonHistory(Rng& rng, const PhysicsData& data, const Lookups& lookups,
                              const double& thickness, PhotonState& photon, HistoryEvents& events) {
  const DrawTables* draws = kLookUpDraws ? &TheDrawTables() : nullptr;
  int interactions = 0;
  long long scatterAttemptsLeft = kMaxScatterAttempts;
  // Below the 5 keV cut-off the history ends; photoelectric absorption leaves energy 0.
  while (photon.energy >= 5) {
    PrefetchDraws(rng, draws, 0, 0);
    const AttenuationCoefficients mu = LookupAttenuation(lookups, photon.energy);
    const double Ppe = mu.photoelectric / mu.total;
    const double Ppc = (mu.photoelectric + mu.coherent) / mu.total;

    // Path-length and interaction draws; a zero path draw has no logarithm, so both are redrawn.
    int k1;
    do {
      k1 = rng.NextIndex();
      rng.RandomDraws[1] = Rng::DrawOf(k1);
      rng.RandomDraws[2] = rng.NextRandom();
    } while (k1 == 0);

    // Exponential free path along the current direction: -log(r1) / mu.
    const double s = -PathLog(draws, k1) / mu.total;
    const double x2 = photon.x + photon.cosPhi * (photon.sinTheta * s);
    const double y2 = photon.y + photon.sinPhi * (photon.sinTheta * s);
    const double z2 = photon.z + photon.cosTheta * s;

    // The slab, faces included.
    const bool inside = std::abs(x2) <= 15 && std::abs(y2) <= 15 && z2 >= 0 && z2 <= thickness;
    if (!inside) {
      events.Escaped(photon, x2, y2, z2);
      return HistoryEnd::Escaped;
    }

    events.Leg(photon, x2, y2, z2);
    PrefetchDraws(rng, draws, 1, 8);
    photon.x = x2;
    photon.y = y2;
    photon.z = z2;

    // The kind of interaction is read from its slot after the leg's events, as every caller
    // reads its draws, so a run started inside the leg's pump leaves its own draw there.
    const double r2 = rng.RandomDraws[2];
    if (r2 < Ppe) {
      events.Interacted(Interaction::Photoelectric, photon);
      photon.energy = 0;
      return HistoryEnd::Absorbed;
    }
    ScatterResult result;
    if (r2 < Ppc) {
      events.Interacted(Interaction::Coherent, photon);
      result = SampleCoherent(rng, data, lookups, photon.energy, scatterAttemptsLeft);
    } else {
      events.Interacted(Interaction::Incoherent, photon);
      result = SampleIncoherent(rng, data, lookups, photon.energy, scatterAttemptsLeft);
    }
    if (result.gaveUp) return HistoryEnd::Abandoned;
    photon.energy = result.newEnergy;
    photon.primaryFlag = 2;
    if (photon.energy < 5) {
      events.Interacted(Interaction::BelowCutoff, photon);
      return HistoryEnd::Absorbed;
    }
    RotateDirection(rng, photon, result.cosScatter, result.sinScatter);
    if (++interactions >= kMaxInteractions) return HistoryEnd::Abandoned;
  }
  return HistoryEnd::Absorbed;
}

void RotateDirection(Rng& rng, PhotonState& photon, double cosScatter, double sinScatter) {
  const double cS = cosScatter, sS = sinScatter;
  const double ct = photon.cosTheta, st = photon.sinTheta;
  const double cp = photon.cosPhi, sp = photon.sinPhi;

  // Azimuth psi = r * 2 pi of a fresh draw r.
  const int k = rng.NextIndex();
  rng.RandomDraws[1] = Rng::DrawOf(k);
  const CosSin azimuth = Azimuth(k);
  const double cpsi = azimuth.cos, spsi = azimuth.sin;

  double ctNew = cS * ct + cpsi * (sS * st);
  // Rounding may carry the cosine a hair outside [-1, 1]; the square root needs it inside.
  if (ctNew > 1) ctNew = 1;
  if (ctNew < -1) ctNew = -1;
  const double stNew = std::sqrt(1 - ctNew * ctNew);

  double cpNew, spNew;
  if (stNew == 0) {
    // Along the z axis the azimuth is undefined: reset it.
    spNew = 0;
    cpNew = 1;
  } else if (st == 0) {
    // From the z axis the drawn azimuth is the new one.
    spNew = spsi;
    cpNew = -cpsi;
  } else {
    // Turn the old azimuth by the angle whose sine and cosine are sD and cD.
    const double sD = sS * spsi / stNew;
    const double cD = (cS - ctNew * ct) / (stNew * st);
    spNew = sD * cp + cD * sp;
    cpNew = cD * cp - sD * sp;
  }
  photon.cosTheta = ctNew;
  photon.sinTheta = stNew;
  photon.cosPhi = cpNew;
  photon.sinPhi = spNew;
}

}  // namespace scatrix

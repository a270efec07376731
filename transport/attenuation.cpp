#include "transport/attenuation.h"

#include <cmath>

namespace scatrix {

AttenuationCoefficients LookupAttenuation(const PhysicsData& data, double energy) {
  const auto& T = data.PhantomCoefficients;
  // First row above the energy, searched from row 2; an energy equal to a row's moves past it.
  // The search stops at row 37, the last row of the table: an accepted material file always
  // has a row above the highest source energy, so the stop only keeps a file without one from
  // reading past the table.
  int i = 2;
  while (i < 37 && energy >= T[i][4]) ++i;
  const auto& lo = T[i - 1];
  const auto& hi = T[i];
  const double lnE0 = std::log(lo[4]);
  const double t = (std::log(energy) - lnE0) / (std::log(hi[4]) - lnE0);
  double mu[4];
  for (int c = 1; c <= 3; ++c) {
    const double ln0 = std::log(lo[c]);
    mu[c] = std::exp(ln0 + t * (std::log(hi[c]) - ln0));
  }
  AttenuationCoefficients out;
  out.coherent = mu[1];
  out.incoherent = mu[2];
  out.photoelectric = mu[3];
  out.total = (mu[1] + mu[2]) + mu[3];
  return out;
}

}  // namespace scatrix

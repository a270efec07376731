#include "transport/attenuation.h"

#include <cmath>

#include "core/scan.h"

namespace scatrix {

namespace {

// Log-log interpolation between rows i - 1 and i, given the logarithms of both rows' entries.
AttenuationCoefficients Interpolate(double lnEnergy, const std::array<double, 5>& lnLo,
                                    const std::array<double, 5>& lnHi) {
  const double lnE0 = lnLo[4];
  const double t = (lnEnergy - lnE0) / (lnHi[4] - lnE0);
  double mu[4];
  for (int c = 1; c <= 3; ++c) {
    const double ln0 = lnLo[c];
    mu[c] = std::exp(ln0 + t * (lnHi[c] - ln0));
  }
  AttenuationCoefficients out;
  out.coherent = mu[1];
  out.incoherent = mu[2];
  out.photoelectric = mu[3];
  out.total = (mu[1] + mu[2]) + mu[3];
  return out;
}

std::array<double, 5> LogsOf(const std::array<double, 5>& row) {
  std::array<double, 5> ln{};
  for (int c = 1; c <= 4; ++c) ln[c] = std::log(row[c]);
  return ln;
}

}  // namespace

AttenuationCoefficients LookupAttenuation(const PhysicsData& data, double energy) {
  const auto& T = data.PhantomCoefficients;
  const PhantomLogTable& logs = data.phantomLogs;
  // First row above the energy, searched from row 2; an energy equal to a row's moves past it.
  // The search stops at row 37, the last row of the table: an accepted material file always
  // has a row above the highest source energy, so the stop only keeps a file without one from
  // reading past the table.
  //
  // For a table the reader accepted, the rows up to its last rise strictly, so the row is found
  // by bisection there, and the logarithms come from those taken when the file was read.
  if (logs.ready && energy < T[logs.rows][4]) {
    const int i = ScanBySteps(2, logs.rows + 1, [&](int r) { return energy >= T[r][4]; });
    return Interpolate(std::log(energy), logs.ln[i - 1], logs.ln[i]);
  }
  int i = 2;
  while (i < kPhantomRows && energy >= T[i][4]) ++i;
  return Interpolate(std::log(energy), LogsOf(T[i - 1]), LogsOf(T[i]));
}

}  // namespace scatrix

#include "tube/tube_spectrum.h"

#include <cmath>

namespace scatrix {

TubeSpectrumBuild ComputeTubeSpectrum(const PhysicsData& data, double V, double tInh, double tAl,
                                      double tCu, BinValues& spectrum, BinValues& cdf) {
  TubeSpectrumBuild build;
  // Thomson-Whiddington constant of tungsten at this voltage, keV^2 cm^2/g.
  const double C = 141766 + 12157 * V - 111.046 * (V * V) + 0.552536 * (V * V * V) -
                   0.000970158 * (V * V * V * V);
  build.f = V > 70 ? (std::sqrt(8.79856 * V - 595.149) - 4.55528) / 4.39928 : 0.0;
  // Path out of the target per unit electron depth for a 12 degree target angle.
  const double cot = 1 / std::tan(12 * Pi / 180);

  // Thick-target bremsstrahlung: every electron energy T from E up to V emits into bin i,
  // seen through the tungsten above the depth where the electron has slowed to T. The bins end
  // at 150 keV, which a capped voltage never passes.
  int i = 2;
  while (i <= 2 * V && i <= kEnergyBins) {
    const double E = 0.5 * i;
    double sum = 0;
    double T = E;
    do {
      const double r = E / T;
      const double B =
          0.503 - 0.94597 * r + 0.1553 * (r * r) + 1.1632 * (r * r * r) - 0.6818 * (r * r * r * r);
      const double d = cot * (V * V - T * T) / (19.3 * C);
      sum = sum + std::exp(-data.TargetMu[i] * d) * B * (1 + T / 511);
      T = T + 0.5;
    } while (!(T > V));
    spectrum[i] = sum;
    ++i;
  }
  const int n = i - 1;
  build.n = n;

  // Tungsten K lines, f percent of the bremsstrahlung total.
  if (V > 70) {
    double S = 0;
    for (int k = 2; k <= n; ++k) S = S + spectrum[k];
    const double K = 0.01 * build.f * S;
    spectrum[119] = spectrum[119] + 0.5048 * K;
    spectrum[116] = spectrum[116] + 0.2908 * K;
    spectrum[134] = spectrum[134] + 0.162 * K;
    spectrum[138] = spectrum[138] + 0.0424 * K;
  }

  // Aluminium and copper filtration; division by the energy turns energy into photon numbers.
  for (int k = 2; k <= n; ++k) {
    spectrum[k] = spectrum[k] * std::exp(-data.AluminiumMu[k] * (tInh + tAl)) *
                  std::exp(-data.CopperMu[k] * tCu) / (0.5 * k);
  }

  double S2 = 0;
  for (int k = 2; k <= n; ++k) S2 = S2 + spectrum[k];
  build.S2 = S2;
  if (!(std::isfinite(S2) && S2 > 0)) return build;
  for (int k = 2; k <= n; ++k) spectrum[k] = spectrum[k] / S2;

  double running = 0;
  for (int k = 2; k <= n; ++k) {
    running = running + spectrum[k];
    cdf[k] = running;
  }
  return build;
}

std::optional<Message> BuildTubeSpectrum(const PhysicsData& data, double V, double tInh, double tAl,
                                         double tCu, BinValues& Spectrum, BinValues& SpectrumCdf,
                                         int& SpectrumBins) {
  if (!(V >= 5)) return Message{MessageCode::TubeVoltageTooLow};

  BinValues spectrum = Spectrum;
  BinValues cdf = SpectrumCdf;
  const TubeSpectrumBuild build = ComputeTubeSpectrum(data, V, tInh, tAl, tCu, spectrum, cdf);

  // The largest number the generator can return; the energy search must stop at or before n
  // and be able to land on a bin of 5 keV or more.
  const double largestDraw = Rng::kLargestDraw;
  if (!std::isfinite(build.S2)) {
    return Message{MessageCode::SpectrumOverflows};
  }
  if (!(build.S2 > 0)) return Message{MessageCode::FiltersAbsorbAll};
  if (cdf[build.n] < largestDraw || cdf[9] >= largestDraw) {
    // Nothing at all left at 5 keV and above, or a share too small for the energy search.
    double above = 0;
    for (int k = 10; k <= build.n; ++k) above = above + spectrum[k];
    return Message{above == 0 ? MessageCode::SpectrumBelowCutoff
                              : MessageCode::FiltersLeaveTooLittle};
  }

  Spectrum = spectrum;
  SpectrumCdf = cdf;
  SpectrumBins = build.n;
  return std::nullopt;
}

}  // namespace scatrix

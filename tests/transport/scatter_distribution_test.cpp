#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tests/transport/transport_fixture.h"
#include "transport/coherent.h"
#include "transport/incoherent.h"

namespace scatrix {
namespace {

constexpr int kBins = 20;
constexpr int kSamples = 200000;

int BinOf(double cosT) {
  return std::clamp(static_cast<int>((cosT + 1) / 2 * kBins), 0, kBins - 1);
}
double BinLow(int b) { return -1 + 2.0 * b / kBins; }

// Composite Simpson rule of f over [a, b] with n (even) intervals.
double Simpson(const std::function<double(double)>& f, double a, double b, int n) {
  const double h = (b - a) / n;
  double sum = f(a) + f(b);
  for (int i = 1; i < n; ++i) sum += f(a + i * h) * (i % 2 ? 4 : 2);
  return sum * h / 3;
}

// Compares histogrammed cos T with expected bin probabilities: every bin within 4 standard
// deviations of its binomial count, and the chi-square within 4 of its own.
void ExpectMatches(const std::vector<long>& counts, const std::vector<double>& weights,
                   const char* what) {
  double total = 0;
  for (double w : weights) total += w;
  double chi2 = 0;
  int dof = -1;
  for (int b = 0; b < kBins; ++b) {
    const double p = weights[b] / total;
    const double expected = kSamples * p;
    if (p == 0) {
      EXPECT_EQ(counts[b], 0) << what << " bin " << b;
      continue;
    }
    const double sd = std::sqrt(kSamples * p * (1 - p));
    EXPECT_LE(std::abs(counts[b] - expected), 4 * sd)
        << what << " bin " << b << ": " << counts[b] << " against " << expected;
    chi2 += (counts[b] - expected) * (counts[b] - expected) / expected;
    ++dof;
  }
  EXPECT_LE(chi2, dof + 4 * std::sqrt(2.0 * dof)) << what << " chi-square over " << dof;
}

class ScatterDistribution : public ::testing::TestWithParam<double> {
 protected:
  void SetUp() override { ASSERT_TRUE(testing::LoadRealData(data, rng)); }
  PhysicsData data;
  Rng rng;  // warmed up from a clock at a whole hour
};

// Klein-Nishina per unit cos T times the tabulated scattering function, interpolated
// linearly on the grid, relative to its largest value; no thinning from q = 10 on.
double IncoherentDensity(const PhysicsData& data, double energy, double cosT) {
  const double k = energy / 511;
  const double P = 1 / (1 + k * (1 - cosT));
  const double kleinNishina = P * P * (P + 1 / P - (1 - cosT * cosT));
  const double q = energy * std::sqrt((1 - cosT) / 2) / 12.4;
  if (q >= 10) return kleinNishina;
  const auto& g = data.MomentumTransferGrid;
  const auto& S = data.IncoherentScatterFn;
  int i = 2;
  while (i < 45 && q >= g[i]) ++i;
  const double s = S[i - 1] + (q - g[i - 1]) * (S[i] - S[i - 1]) / (g[i] - g[i - 1]);
  return kleinNishina * s / data.IncoherentScatterFnMax;
}

using IncoherentDistribution = ScatterDistribution;

TEST_P(IncoherentDistribution, CosineFollowsKleinNishinaTimesS) {
  const double energy = GetParam();
  const Lookups lookups(data);
  std::vector<long> counts(kBins);
  for (int n = 0; n < kSamples; ++n) {
    const ScatterResult r = SampleIncoherent(rng, data, lookups, energy);
    ++counts[BinOf(r.cosScatter)];
    ASSERT_LE(r.newEnergy, energy);
    ASSERT_GE(r.newEnergy, energy / (1 + 2 * energy / 511) * (1 - 1e-12));
  }
  std::vector<double> weights(kBins);
  for (int b = 0; b < kBins; ++b) {
    weights[b] = Simpson([&](double c) { return IncoherentDensity(data, energy, c); }, BinLow(b),
                         BinLow(b + 1), 2000);
  }
  ExpectMatches(counts, weights, "incoherent");
}

INSTANTIATE_TEST_SUITE_P(Energies, IncoherentDistribution, ::testing::Values(20.0, 60.0, 140.0));

// Weight of the cos T bin [lo, hi] for coherent scattering: q is uniform within each grid
// segment with the segment's share of the cumulative table, possible up to s = 1, and thinned
// by (1 + cos^2 T) / 2, where cos T = 1 - 2 (12.4 q / E)^2.
double CoherentBinWeight(const PhysicsData& data, double energy, double lo, double hi) {
  const auto qOf = [&](double c) { return energy / 12.4 * std::sqrt((1 - c) / 2); };
  const double qLo = qOf(hi), qHi = qOf(lo);
  const auto& g = data.MomentumTransferGrid;
  const auto& C = data.CoherentCumulative;
  double w = 0;
  for (int j = 2; j <= 45; ++j) {
    const double a = std::max(qLo, g[j - 1]), b = std::min(qHi, g[j]);
    if (a >= b) continue;
    const double density = (C[j] - C[j - 1]) / (g[j] - g[j - 1]);
    w += density * Simpson(
                       [&](double q) {
                         const double s = 12.4 * q / energy;
                         const double c = 1 - 2 * s * s;
                         return (1 + c * c) / 2;
                       },
                       a, b, 16);
  }
  return w;
}

using CoherentDistribution = ScatterDistribution;

TEST_P(CoherentDistribution, CosineFollowsTheFormFactorTableAndThomson) {
  const double energy = GetParam();
  const Lookups lookups(data);
  std::vector<long> counts(kBins);
  for (int n = 0; n < kSamples; ++n) {
    const ScatterResult r = SampleCoherent(rng, data, lookups, energy);
    ++counts[BinOf(r.cosScatter)];
    ASSERT_EQ(r.newEnergy, energy);
  }
  std::vector<double> weights(kBins);
  for (int b = 0; b < kBins; ++b)
    weights[b] = CoherentBinWeight(data, energy, BinLow(b), BinLow(b + 1));
  ExpectMatches(counts, weights, "coherent");
}

INSTANTIATE_TEST_SUITE_P(Energies, CoherentDistribution, ::testing::Values(20.0, 100.0));

}  // namespace
}  // namespace scatrix

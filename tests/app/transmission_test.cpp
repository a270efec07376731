#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/handlers.h"
#include "tests/app/test_window.h"
#include "tests/transport/transport_fixture.h"
#include "transport/attenuation.h"

namespace scatrix {
namespace {

constexpr int kPhotons = 100000;

// Probability that a source photon leaves the slab without interacting: the spectrum from
// 5 keV up, and over the 25 x 25 cm field the attenuation exp(-mu(E) L) along the ray from the
// focus (0, 0, -80) to the first face it crosses, the exit face or a side wall.
double UncollidedFraction(const Simulation& sim, double thickness) {
  const RunState& s = sim.state;
  double norm = 0;
  for (int j = 10; j <= 300; ++j) norm += s.Spectrum[j];
  constexpr int kCells = 250;  // midpoint rule over one quadrant of the field
  const double h = 12.5 / kCells;
  std::vector<double> paths;
  paths.reserve(kCells * kCells);
  for (int a = 0; a < kCells; ++a) {
    for (int b = 0; b < kCells; ++b) {
      const double x = (a + 0.5) * h, y = (b + 0.5) * h;
      const double ray = std::sqrt(x * x + y * y + 6400);  // length per 80 cm of depth
      double path = thickness * ray / 80;
      path = std::min(path, (15 - x) * ray / x);
      path = std::min(path, (15 - y) * ray / y);
      paths.push_back(path);
    }
  }
  double fraction = 0;
  for (int j = 10; j <= 300; ++j) {
    if (s.Spectrum[j] == 0) continue;
    const double mu = LookupAttenuation(sim.lookups, 0.5 * j).total;
    double mean = 0;
    for (double path : paths) mean += std::exp(-mu * path);
    fraction += s.Spectrum[j] / norm * (mean / paths.size());
  }
  return fraction;
}

class Transmission : public ::testing::TestWithParam<double> {};

TEST_P(Transmission, PrimaryFractionMatchesTheUncollidedIntegral) {
  const double thickness = GetParam();
  testing::TestSim t{PhysicsData{}};
  ASSERT_TRUE(testing::LoadMaterial(t.sim));
  t.form.SetText(Field::Text6, std::to_string(kPhotons));
  t.form.SetText(Field::Text11, std::to_string(thickness));
  ASSERT_EQ(Start(t.sim), StartOutcome::Ran)
      << (t.form.reports.empty() ? "" : t.form.reports.back());
  ASSERT_EQ(t.sim.state.TotalPhotons, kPhotons);

  const double p = UncollidedFraction(t.sim, thickness);
  const double expected = kPhotons * p;
  const double sd = std::sqrt(kPhotons * p * (1 - p));
  RecordProperty("expected", std::to_string(expected));
  RecordProperty("transmitted", std::to_string(t.sim.state.TransmittedCount));
  EXPECT_NEAR(static_cast<double>(t.sim.state.TransmittedCount), expected, 4 * sd)
      << "uncollided fraction " << p;
}

INSTANTIATE_TEST_SUITE_P(Thicknesses, Transmission, ::testing::Values(5.0, 20.0));

}  // namespace
}  // namespace scatrix

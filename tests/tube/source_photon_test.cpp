/*
 * Checks how a source photon gets its energy from the cumulative spectrum and its entry point and
 * direction from two further draws. Most tests force known generator states, so the chosen bin,
 * the geometry and the number of draws used can be stated exactly. The last test runs the
 * generator freely on a built spectrum and compares counts and means with their statistical
 * spread. The energy is drawn before the entry point from the same generator, so draws left by the
 * first step feed the second.
 */
#include "tube/source_photon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/tube/tube_fixture.h"

namespace scatrix {
namespace {

using testing::ForceDraws;
using testing::TubeFixture;

// State k becomes the draw k / 16384.1, so the largest state used here, 16383, gives 0.99993 and
// stays below 1.
constexpr double kDivisor = 16384.1;

// A cumulative spectrum with steps at chosen bins: 0 up to bin 5, 0.25 from 5 (below 5 keV),
// 8000 / 16384.1 from bin 20, 1 from bin 30.
void StepCdf(TubeFixture& fx) {
  fx.SpectrumCdf.fill(0);
  for (int j = 5; j <= 300; ++j) fx.SpectrumCdf[j] = 0.25;
  // Later loops overwrite the upper part of earlier ones, so their order matters. The step is
  // written as the same quotient as the draw, which makes the equality with state 8000 exact.
  for (int j = 20; j <= 300; ++j) fx.SpectrumCdf[j] = 8000 / kDivisor;
  for (int j = 30; j <= 300; ++j) fx.SpectrumCdf[j] = 1;
}

// Returns a bin number, not an energy: bin j stands for 0.5 j keV.
int SampleEnergy(TubeFixture& fx) {
  return SampleSourceEnergy(fx.rng, fx.SpectrumCdf, fx.SpectrumBins);
}

struct EnergyRow {
  const char* name;
  int k;  // the energy draw is k / 16384.1
  int bin;
};

TEST(SourcePhoton, EnergyIsTheLowestBinReachingTheDraw) {
  const EnergyRow rows[] = {
      {"equalToCumulativeValuePicksThatBin", 8000, 20},
      {"justAboveMovesOn", 8001, 30},
      {"justAboveLowBinsStep", 4097, 20},
      {"largestDraw", 16383, 30},
  };
  for (const EnergyRow& row : rows) {
    SCOPED_TRACE(row.name);
    TubeFixture fx;
    StepCdf(fx);
    // The states 100 and 200 are spare: the index starts at 55 and falls by one per draw, so 54
    // shows they were not used.
    ForceDraws(fx.rng, {row.k, 100, 200});
    EXPECT_EQ(SampleEnergy(fx), row.bin);
    EXPECT_EQ(fx.rng.RngIndexB, 54);  // one draw
    EXPECT_EQ(fx.rng.RandomDraws[1], row.k / kDivisor);
  }
}

TEST(SourcePhoton, EnergiesBelow5keVAreDrawnAgain) {
  TubeFixture fx;
  StepCdf(fx);
  // 0 stops at bin 1 (0.5 keV), 1000 at bin 5 (2.5 keV): both rejected before 8000 is taken.
  ForceDraws(fx.rng, {0, 1000, 8000, 0, 16383});
  // Each rejected energy costs a fresh draw, and the states 0 and 16383 must still be waiting for
  // the entry point below.
  EXPECT_EQ(SampleEnergy(fx), 20);
  EXPECT_EQ(fx.rng.RngIndexB, 52);  // three draws
  PhotonState photon;
  SampleEntryAndDirection(fx.rng, photon);
  EXPECT_EQ(fx.rng.RandomDraws[1], 0.0);
  EXPECT_EQ(fx.rng.RandomDraws[2], 16383 / kDivisor);
}

TEST(SourcePhoton, FiveKeVIsAccepted) {
  TubeFixture fx;
  for (int j = 10; j <= 300; ++j) fx.SpectrumCdf[j] = 1;
  // The draw 1 / 16384.1 is just above the 0 held by bins up to 9, so the search stops at bin 10,
  // exactly 5 keV.
  ForceDraws(fx.rng, {1, 1, 1});
  EXPECT_EQ(SampleEnergy(fx), 10);
}

TEST(SourcePhoton, SearchNeverPassesTheLastBin) {
  TubeFixture fx;  // no spectrum built: SpectrumCdf is 0 everywhere
  // No bin reaches this draw, so the search must end at 300, the last index of the array.
  ForceDraws(fx.rng, {5000, 1, 1});
  EXPECT_EQ(SampleEnergy(fx), 300);
}

struct EntryRow {
  const char* name;
  int k1, k2;
  double x, y, cosTheta, sinTheta, cosPhi, sinPhi;
};

TEST(SourcePhoton, EntryPointAndDirectionFromTheFocus) {
  // Cosine and sine of 45 degrees, the azimuth wherever x equals y.
  const double h = std::sqrt(0.5);
  const EntryRow rows[] = {
      // rho 17.678, L 81.930
      {"cornerOfTheField", 0, 0, 12.5, 12.5, 0.97645, 0.21577, h, h},
      {"largestDrawsOppositeCorner", 16383, 16383, -12.4983, -12.4983, 0.976451, 0.215738, -h, -h},
      {"nearlyOnTheXAxis", 0, 8192, 12.5, 0.0000763, 0.988012, 0.154377, 1.0, 0.00000610348},
  };
  for (const EntryRow& row : rows) {
    SCOPED_TRACE(row.name);
    TubeFixture fx;
    ForceDraws(fx.rng, {row.k1, row.k2});
    PhotonState photon;
    // Values set beforehand show what the call touches: z must return to 0, while energy,
    // colourIndex and primaryFlag must survive.
    photon.energy = 42;
    photon.colourIndex = 10;
    photon.primaryFlag = 2;
    photon.z = 3;
    SampleEntryAndDirection(fx.rng, photon);
    EXPECT_NEAR(photon.x, row.x, 5e-5);
    // The tolerance scales with y because the third row expects 0.0000763, which a fixed 5e-5
    // would hardly test.
    EXPECT_NEAR(photon.y, row.y, 5e-5 * std::abs(row.y) + 1e-7);
    EXPECT_EQ(photon.z, 0.0);
    EXPECT_NEAR(photon.cosTheta, row.cosTheta, 5e-6);
    EXPECT_NEAR(photon.sinTheta, row.sinTheta, 5e-6);
    EXPECT_NEAR(photon.cosPhi, row.cosPhi, 5e-6);
    EXPECT_NEAR(photon.sinPhi, row.sinPhi, 5e-6 * std::abs(row.sinPhi) + 1e-9);
    // The direction of travel is (x, y, 80) / L.
    const double L = std::sqrt(photon.x * photon.x + photon.y * photon.y + 6400);
    EXPECT_NEAR(photon.sinTheta * photon.cosPhi, photon.x / L, 1e-15);
    EXPECT_NEAR(photon.sinTheta * photon.sinPhi, photon.y / L, 1e-15);
    EXPECT_EQ(photon.energy, 42);
    EXPECT_EQ(photon.colourIndex, 10);
    EXPECT_EQ(photon.primaryFlag, 2);
    EXPECT_EQ(fx.rng.RandomDraws[1], row.k1 / kDivisor);
    EXPECT_EQ(fx.rng.RandomDraws[2], row.k2 / kDivisor);
    EXPECT_EQ(fx.rng.RngIndexB, 53);  // two draws
  }
}

TEST(SourcePhoton, CornerDistances) {
  TubeFixture fx;
  ForceDraws(fx.rng, {0, 0});
  PhotonState photon;
  SampleEntryAndDirection(fx.rng, photon);
  EXPECT_NEAR(std::hypot(photon.x, photon.y), 17.678, 5e-4);
  EXPECT_NEAR(80 / photon.cosTheta, 81.930, 5e-4);
}

// Photons of a built spectrum follow it: the share of each energy band matches the spectrum's
// probability above 5 keV within 4 standard deviations, and the entry points fill the field
// evenly.
TEST(SourcePhoton, DrawsFollowTheSpectrumAndFillTheField) {
  TubeFixture fx;
  ASSERT_FALSE(fx.Build(100).has_value());
  fx.rng.Fill();
  fx.rng.WarmUp("10:20:30", "10:20:30");
  const auto& cdf = fx.SpectrumCdf;
  // Bins 1 to 9 lie below 5 keV and are redrawn, so the accepted photons share the remaining
  // probability.
  const double above5 = 1 - cdf[9];

  const int N = 40000;
  // The bands cover bins 10 to 200 without gaps, the whole accepted range at 100 kV.
  const int bands[][2] = {{10, 60}, {61, 110}, {111, 120}, {121, 160}, {161, 200}};
  int inBand[5] = {};
  double sumX = 0, sumY = 0;
  int leftHalf = 0;
  PhotonState photon;
  for (int k = 0; k < N; ++k) {
    photon.energy = 0.5 * SampleEnergy(fx);
    SampleEntryAndDirection(fx.rng, photon);
    ASSERT_GE(photon.energy, 5.0);
    ASSERT_LE(photon.energy, 100.0);
    const int bin = static_cast<int>(photon.energy * 2);
    for (int b = 0; b < 5; ++b) {
      if (bin >= bands[b][0] && bin <= bands[b][1]) ++inBand[b];
    }
    ASSERT_LE(std::abs(photon.x), 12.5);
    ASSERT_LE(std::abs(photon.y), 12.5);
    sumX += photon.x;
    sumY += photon.y;
    if (photon.x < 0) ++leftHalf;
  }
  for (int b = 0; b < 5; ++b) {
    const double p = (cdf[bands[b][1]] - cdf[bands[b][0] - 1]) / above5;
    // Binomial spread: p = 0.25 would give sqrt(40000 * 0.25 * 0.75) = 87 photons, hence a
    // tolerance of 346.
    const double sigma = std::sqrt(N * p * (1 - p));
    EXPECT_NEAR(inBand[b], N * p, 4 * sigma) << "band " << b;
  }
  // x and y are uniform on [-12.5, 12.5]: standard deviation 25 / sqrt(12) per draw.
  const double meanSigma = 25 / std::sqrt(12.0) / std::sqrt(static_cast<double>(N));
  // The spread of the mean is 7.217 / 200 = 0.036, so about 0.144 is allowed.
  EXPECT_NEAR(sumX / N, 0.0, 4 * meanSigma);
  EXPECT_NEAR(sumY / N, 0.0, 4 * meanSigma);
  EXPECT_NEAR(leftHalf, N / 2.0, 4 * std::sqrt(N * 0.25));
}

}  // namespace
}  // namespace scatrix

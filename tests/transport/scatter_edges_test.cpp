#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "tests/transport/transport_fixture.h"
#include "transport/coherent.h"
#include "transport/incoherent.h"

namespace scatrix {
namespace {

using testing::Draw;
using testing::DrawsTaken;
using testing::ForceDraws;

// Incoherent tables for the edge cases: S(0) = 8192 and S = 16384.1 elsewhere, so the
// acceptance ratio at q = 0 is exactly the draw 8192 / 16384.1.
PhysicsData IncoherentEdgeTables() {
  PhysicsData data = testing::FlatData();
  for (int j = 1; j <= 45; ++j) data.IncoherentScatterFn[j] = 16384.1;
  data.IncoherentScatterFn[1] = 8192;
  data.IncoherentScatterFnMax = data.IncoherentScatterFn[45];
  return data;
}

// An energy whose branch threshold tau = (lam + 2) / (9 lam + 2), lam = 511 / E, is exactly a
// generator draw; returns the energy and the draw's state value.
struct TauOnADraw {
  double energy;
  int k;
};
std::optional<TauOnADraw> FindTauOnADraw() {
  for (int k = 1900; k <= 2900; ++k) {
    const double tau = Draw(k);
    const double lam0 = 2 * (1 - tau) / (9 * tau - 1);
    double e = 511 / lam0;
    for (int step = 0; step < 64; ++step) e = std::nextafter(e, 0.0);
    for (int step = 0; step < 128; ++step, e = std::nextafter(e, 1e9)) {
      const double lam = 511 / e;
      if ((lam + 2) / (9 * lam + 2) == tau) return TauOnADraw{e, k};
    }
  }
  return std::nullopt;
}

struct IncoherentRow {
  const char* name;
  double energy;
  std::initializer_list<int> draws;
  int drawsTaken;
  double cosScatter;  // NaN: only checked for consistency
};

TEST(SampleIncoherent, DrawsAndRejectionsAtTheEdges) {
  const PhysicsData data = IncoherentEdgeTables();
  const Lookups lookups(data);
  const double nan = std::nan("");
  // r1 = 16000 takes Kahn's first branch; with r2 = 0 it gives eta = 1, bound 1 (accepted),
  // T = 0 and q = 0. r1 = 0 takes the second branch, where r2 = 0 gives the bound 0.
  const IncoherentRow rows[] = {
      {"forward sample tests S(0) with a fourth draw", 60, {16000, 0, 5000, 0}, 4, 1},
      {"r3 equal to the bound 0 rejects", 60, {0, 0, 0, 16000, 0, 5000, 0}, 7, 1},
      {"r4 equal to S / Smax accepts", 60, {16000, 0, 5000, 8192}, 4, 1},
      {"r4 above S / Smax rejects and starts again",
       60,
       {16000, 0, 5000, 8193, 16000, 0, 0, 0},
       8,
       1},
      {"backscatter with q >= 10 accepts without a fourth draw", 140, {16000, 16300, 0}, 3, nan},
      {"the same draws at 60 keV give q < 10 and a fourth draw", 60, {16000, 16300, 0, 0}, 4, nan},
  };
  for (const IncoherentRow& row : rows) {
    Rng rng;
    ForceDraws(rng, row.draws);
    const Rng before = rng;
    const ScatterResult r = SampleIncoherent(rng, data, lookups, row.energy);
    EXPECT_EQ(DrawsTaken(before, rng), row.drawsTaken) << row.name;
    if (!std::isnan(row.cosScatter)) {
      EXPECT_EQ(r.cosScatter, row.cosScatter) << row.name;
    }
    EXPECT_NEAR(r.cosScatter * r.cosScatter + r.sinScatter * r.sinScatter, 1, 1e-12) << row.name;
    EXPECT_GE(r.sinScatter, 0) << row.name;
    // Compton relation between the angle and the energy.
    EXPECT_NEAR(r.newEnergy, row.energy / (1 + (1 - r.cosScatter) * row.energy / 511), 1e-9)
        << row.name;
  }
}

TEST(SampleIncoherent, BackscatterAt140keVReachesQOfTen) {
  Rng rng;
  ForceDraws(rng, {16000, 16300, 0});
  const PhysicsData data = IncoherentEdgeTables();
  const ScatterResult r = SampleIncoherent(rng, data, Lookups(data), 140);
  EXPECT_GE(140 * std::sqrt((1 - r.cosScatter) / 2) / 12.4, 10);
  EXPECT_LT(r.newEnergy, 140);
}

TEST(SampleIncoherent, R1EqualToTauTakesTheSecondBranch) {
  const auto found = FindTauOnADraw();
  ASSERT_TRUE(found) << "no energy puts tau on a draw";
  const PhysicsData data = IncoherentEdgeTables();
  // With r2 = r3 = 0 the second branch rejects (bound 0) and the first accepts at T = 0.
  Rng onTau;
  ForceDraws(onTau, {found->k, 0, 0, 16000, 0, 0, 0});
  Rng before = onTau;
  SampleIncoherent(onTau, data, Lookups(data), found->energy);
  EXPECT_EQ(DrawsTaken(before, onTau), 7);

  Rng aboveTau;
  ForceDraws(aboveTau, {found->k + 1, 0, 0, 0});
  before = aboveTau;
  const ScatterResult r = SampleIncoherent(aboveTau, data, Lookups(data), found->energy);
  EXPECT_EQ(DrawsTaken(before, aboveTau), 4);
  EXPECT_EQ(r.cosScatter, 1);
  EXPECT_EQ(r.newEnergy, found->energy);
}

TEST(SampleIncoherent, KeepsTheDrawsInTheirSlots) {
  Rng rng;
  ForceDraws(rng, {16000, 16300, 777});
  const PhysicsData data = IncoherentEdgeTables();
  const Lookups lookups(data);
  SampleIncoherent(rng, data, lookups, 140);
  EXPECT_EQ(rng.RandomDraws[1], Draw(16000));
  EXPECT_EQ(rng.RandomDraws[2], Draw(16300));
  EXPECT_EQ(rng.RandomDraws[3], Draw(777));
  ForceDraws(rng, {16000, 0, 5000, 8000});
  SampleIncoherent(rng, data, lookups, 60);
  EXPECT_EQ(rng.RandomDraws[1], Draw(8000));
}

// Coherent tables for the edge cases: grid 0, 0.5, 1, 2, 3, ...; the cumulative table is flat
// between points 2 and 3 at the draw 8192 / 16384.1 and ends at 1, so R is the draw itself.
PhysicsData CoherentEdgeTables() {
  PhysicsData data = testing::FlatData();
  const double flat = Draw(8192);
  data.MomentumTransferGrid[1] = 0;
  data.MomentumTransferGrid[2] = 0.5;
  data.CoherentCumulative[1] = 0;
  data.CoherentCumulative[2] = flat;
  for (int j = 3; j <= 45; ++j) {
    data.MomentumTransferGrid[j] = j - 2;
    data.CoherentCumulative[j] = flat + (1 - flat) * (j - 3) / 42.0;
  }
  data.CoherentCumulative[45] = 1;
  data.CoherentCumulativeMax = 1;
  return data;
}

// An energy at which R = 8192 / 16384.1 (so q = 1) gives 1 + cT^2 equal to twice a draw.
struct ThomsonOnADraw {
  double energy;
  double cT;
  int k;
};
std::optional<ThomsonOnADraw> FindThomsonOnADraw() {
  for (int k = 9000; k <= 16000; k += 7) {
    const double cT0 = std::sqrt(2 * Draw(k) - 1);
    double e = 12.4 / std::sqrt((1 - cT0) / 2);
    for (int step = 0; step < 64; ++step) e = std::nextafter(e, 0.0);
    for (int step = 0; step < 128; ++step, e = std::nextafter(e, 1e9)) {
      const double s = 12.4 * 1.0 / e;
      const double cT = 1 - 2 * (s * s);
      if (2 * Draw(k) == 1 + cT * cT) return ThomsonOnADraw{e, cT, k};
    }
  }
  return std::nullopt;
}

struct CoherentRow {
  const char* name;
  double energy;
  std::initializer_list<int> draws;
  int drawsTaken;
  double cosScatter;
};

TEST(SampleCoherent, BracketsAndRejectionsAtTheEdges) {
  const PhysicsData data = CoherentEdgeTables();
  const Lookups lookups(data);
  // R = 8192 / 16384.1 equals the flat points 2 and 3 and moves past both: q = 1.
  const CoherentRow rows[] = {
      {"R on a flat pair of points moves past it; s = 1 gives straight back",
       12.4,
       {8192, 16383},
       2,
       -1},
      {"R on a point at a higher energy gives q of that point",
       24.8,
       {8192, 0},
       2,
       1 - 2 * (0.5 * 0.5)},
      {"s > 1 draws a new R without a Thomson draw", 12.3, {8192, 0, 0}, 3, 1},
      {"the Thomson test rejects 2r' > 1 + cT^2 and draws a new R",
       24.8,
       {8192, 16000, 0, 0},
       4,
       1},
  };
  for (const CoherentRow& row : rows) {
    Rng rng;
    ForceDraws(rng, row.draws);
    const Rng before = rng;
    const ScatterResult r = SampleCoherent(rng, data, lookups, row.energy);
    EXPECT_EQ(DrawsTaken(before, rng), row.drawsTaken) << row.name;
    EXPECT_EQ(r.cosScatter, row.cosScatter) << row.name;
    EXPECT_EQ(r.sinScatter, std::sqrt(1 - row.cosScatter * row.cosScatter)) << row.name;
    EXPECT_EQ(r.newEnergy, row.energy) << row.name;
  }
}

TEST(SampleCoherent, TwiceTheDrawEqualToTheThomsonBoundAccepts) {
  const auto found = FindThomsonOnADraw();
  ASSERT_TRUE(found) << "no energy puts 1 + cT^2 on twice a draw";
  const PhysicsData data = CoherentEdgeTables();
  const Lookups lookups(data);
  Rng equal;
  ForceDraws(equal, {8192, found->k});
  Rng before = equal;
  EXPECT_EQ(SampleCoherent(equal, data, lookups, found->energy).cosScatter, found->cT);
  EXPECT_EQ(DrawsTaken(before, equal), 2);

  Rng above;
  ForceDraws(above, {8192, found->k + 1, 0, 0});
  before = above;
  EXPECT_EQ(SampleCoherent(above, data, lookups, found->energy).cosScatter, 1);
  EXPECT_EQ(DrawsTaken(before, above), 4);
}

TEST(SampleCoherent, SlotOneEndsWithTheThomsonDraw) {
  Rng rng;
  ForceDraws(rng, {100, 5000});
  const PhysicsData data = CoherentEdgeTables();
  SampleCoherent(rng, data, Lookups(data), 12.3);
  EXPECT_EQ(rng.RandomDraws[1], Draw(5000));
}

TEST(SampleCoherent, AFirstBracketWithEqualValuesGivesTheFirstPoint) {
  // Weight at the first point only: R below it meets two equal cumulative values.
  PhysicsData data = CoherentEdgeTables();
  data.CoherentCumulative[1] = 0.5;
  data.CoherentCumulative[2] = 0.5;
  data.MomentumTransferGrid[1] = 0.25;
  Rng rng;
  ForceDraws(rng, {100, 0});
  const ScatterResult r = SampleCoherent(rng, data, Lookups(data), 31);
  const double s = 12.4 * 0.25 / 31;
  EXPECT_EQ(r.cosScatter, 1 - 2 * (s * s));
}

}  // namespace
}  // namespace scatrix

#include "app/run_simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/test_window.h"
#include "tests/transport/table_reference.h"
#include "tests/transport/transport_fixture.h"

namespace scatrix {
namespace {

using testing::Draw;
using testing::DrawsTaken;
using testing::ForceDraws;
using testing::TestSim;

// Draw values that pick an interaction with the flat tables (thresholds 1/3 and 2/3).
constexpr int kPhoto = 1000, kCoherent = 8192, kIncoherent = 15000;
// The free path of the draw 8192 / 16384.1 with a total coefficient of 3 per cm.
const double kPath = -std::log(Draw(8192)) / 3;

PhotonState AlongZ(double energy, double x, double y, double z, double cosTheta = 1) {
  PhotonState p;
  p.energy = energy;
  p.x = x;
  p.y = y;
  p.z = z;
  p.cosTheta = cosTheta;
  p.sinTheta = 0;
  p.cosPhi = 1;
  p.sinPhi = 0;
  return p;
}

PhotonState AlongX(double energy, double x) {
  PhotonState p = AlongZ(energy, x, 0, 0, 0);
  p.sinTheta = 1;
  return p;
}

struct HistoryRow {
  const char* name;
  PhotonState start;
  double thickness;
  std::initializer_list<int> draws;
  const char* counters;  // counter changes in order: P, C, I, T
  double energy;
  int colour;
  int flag;
  double z;
};

TEST(FollowPhoton, OutcomesOfWholeHistories) {
  // Incoherent draws that scatter straight on (eta = 1, T = 0, S test passed): energy kept.
  // 16000, 8192, 0, 0 instead scatters through about 90 degrees.
  // clang-format off
  const HistoryRow rows[] = {
      {"thickness 0: a transmitted primary", AlongZ(100, 0, 0, 0), 0, {8192, kPhoto}, "T", 100,
       12, 1, 0},
      {"negative thickness: a transmitted primary", AlongZ(100, 0, 0, 0), -1, {8192, kPhoto},
       "T", 100, 12, 1, 0},
      {"a primary leaving through a side face is transmitted", AlongX(100, 14.9), 20,
       {8192, kPhoto}, "T", 100, 12, 1, 0},
      {"photoelectric absorption ends with energy 0", AlongZ(100, 0, 0, 0), 20, {8192, kPhoto},
       "P", 0, 12, 1, kPath},
      {"a collision on the back face is inside", AlongZ(100, 0, 0, 0), kPath, {8192, kPhoto}, "P",
       0, 12, 1, kPath},
      {"a collision on the entrance face is inside", AlongZ(100, 0, 0, kPath, -1), 20,
       {8192, kPhoto}, "P", 0, 12, 1, 0},
      {"a collision on the corner edge |x| = |y| = 15 is inside", AlongZ(100, 15, -15, 0), 20,
       {8192, kPhoto}, "P", 0, 12, 1, kPath},
      {"r1 = 0 redraws both numbers", AlongZ(100, 0, 0, 0), 20, {0, kIncoherent, 8192, kPhoto},
       "P", 0, 12, 1, kPath},
      {"incoherent scattering to exactly 5 keV goes on; the scattered photon is not counted "
       "when it leaves",
       AlongZ(5, 0, 0, 0), kPath, {8192, kIncoherent, 16000, 0, 0, 0, 0, 8192, kPhoto}, "I", 5,
       10, 2, kPath},
      {"incoherent scattering below 5 keV counts as absorbed", AlongZ(5, 0, 0, 0), 20,
       {8192, kIncoherent, 16000, 8192, 0, 0}, "IP", -1, 10, 2, kPath},
      {"incoherent then coherent leaves colour 13", AlongZ(100, 0, 0, 0), kPath + kPath,
       {8192, kIncoherent, 16000, 0, 0, 0, 0, 8192, kCoherent, 0, 0, 0, 8192, kPhoto}, "IC", 100,
       13, 2, kPath + kPath},
      {"coherent then incoherent leaves colour 10", AlongZ(100, 0, 0, 0), kPath + kPath,
       {8192, kCoherent, 0, 0, 0, 8192, kIncoherent, 16000, 0, 0, 0, 0, 8192, kPhoto}, "CI", 100,
       10, 2, kPath + kPath},
  };
  // clang-format on
  for (const HistoryRow& row : rows) {
    TestSim t(testing::FlatData());
    t.sim.state.PhantomThickness = row.thickness;
    ForceDraws(t.sim.rng, row.draws);
    PhotonState photon = row.start;
    FollowPhoton(t.sim, photon);
    EXPECT_EQ(t.pump.log, row.counters) << row.name;
    if (row.energy >= 0) {
      EXPECT_EQ(photon.energy, row.energy) << row.name;
    } else {
      EXPECT_LT(photon.energy, 5) << row.name;
    }
    EXPECT_EQ(photon.colourIndex, row.colour) << row.name;
    EXPECT_EQ(photon.primaryFlag, row.flag) << row.name;
    EXPECT_EQ(photon.z, row.z) << row.name;
    EXPECT_EQ(photon.x, row.start.x) << row.name;
  }
}

TEST(FollowPhoton, CountersAreShownInTheirFields) {
  TestSim t(testing::FlatData());
  t.sim.state.PhantomThickness = 20;
  t.sim.state.PhotoCount = 41;
  t.sim.state.IncoherentCount = 6;
  t.pump.last = {41, 0, 6, 0};
  ForceDraws(t.sim.rng, {8192, kIncoherent, 16000, 8192, 0, 0});
  PhotonState photon = AlongZ(5, 0, 0, 0);
  FollowPhoton(t.sim, photon);
  EXPECT_EQ(t.form.GetText(Field::Text9), "7");
  EXPECT_EQ(t.form.GetText(Field::Text7), "42");
  EXPECT_EQ(t.form.writes[8], 0);
  EXPECT_EQ(t.form.writes[10], 0);

  TestSim thin(testing::FlatData());
  thin.sim.state.TransmittedCount = 9;
  PhotonState primary = AlongZ(100, 0, 0, 0);
  FollowPhoton(thin.sim, primary);
  EXPECT_EQ(thin.form.GetText(Field::Text10), "10");
}

TEST(FollowPhoton, EveryPhotonIsATransmittedPrimaryThroughNoPhantom) {
  TestSim t(testing::FlatData());
  t.sim.state.PhantomThickness = 0;
  for (int n = 0; n < 500; ++n) {
    PhotonState photon = AlongZ(60, 0.01 * n - 2, 3, 0);
    photon.cosTheta = 0.99;
    photon.sinTheta = std::sqrt(1 - 0.99 * 0.99);
    FollowPhoton(t.sim, photon);
  }
  EXPECT_EQ(t.sim.state.TransmittedCount, 500);
  EXPECT_EQ(t.sim.state.PhotoCount + t.sim.state.CoherentCount + t.sim.state.IncoherentCount, 0);
}

// The interaction thresholds sit exactly on a draw: row 2 (100 keV) is tuned, column by
// column, until photoelectric / total (or (photoelectric + coherent) / total) is the draw k.
std::optional<PhysicsData> TablesWithThresholdOnDraw(int k, bool coherentThreshold) {
  PhysicsData data = testing::FlatData();
  // Starting values from p / (2 + p) = D and (1 + c) / (2 + c) = D.
  const double d = Draw(k);
  double v = coherentThreshold ? (2 * d - 1) / (1 - d) : 2 * d / (1 - d);
  for (int step = 0; step < 64; ++step) v = std::nextafter(v, 0.0);
  for (int step = 0; step < 4096; ++step, v = std::nextafter(v, 1e9)) {
    data.PhantomCoefficients[2][coherentThreshold ? 1 : 3] = v;
    const AttenuationCoefficients mu = testing::ReferenceLookupAttenuation(data, 10);
    const double threshold = coherentThreshold ? (mu.photoelectric + mu.coherent) / mu.total
                                               : mu.photoelectric / mu.total;
    if (threshold == Draw(k)) return data;
  }
  return std::nullopt;
}

std::string FirstInteraction(const PhysicsData& data, int r2) {
  TestSim t(data);
  t.sim.state.PhantomThickness = 20;
  t.pump.stopAtFirst = true;
  ForceDraws(t.sim.rng, {8192, r2});
  PhotonState photon = AlongZ(10, 0, 0, 0);
  try {
    FollowPhoton(t.sim, photon);
  } catch (const RunAborted&) {
  }
  return t.pump.log;
}

TEST(FollowPhoton, ADrawOnAThresholdFallsToTheNextCase) {
  const auto photo = TablesWithThresholdOnDraw(5000, false);
  ASSERT_TRUE(photo);
  EXPECT_EQ(FirstInteraction(*photo, 4999), "P");
  EXPECT_EQ(FirstInteraction(*photo, 5000), "C");
  const auto coherent = TablesWithThresholdOnDraw(11000, true);
  ASSERT_TRUE(coherent);
  EXPECT_EQ(FirstInteraction(*coherent, 10999), "C");
  EXPECT_EQ(FirstInteraction(*coherent, 11000), "I");
}

TEST(FollowPhoton, FreePathAndKindUseSlotsOneAndTwo) {
  TestSim t(testing::FlatData());
  t.sim.state.PhantomThickness = 20;
  ForceDraws(t.sim.rng, {0, 300, 8192, kPhoto});
  const Rng before = t.sim.rng;
  PhotonState photon = AlongZ(100, 0, 0, 0);
  FollowPhoton(t.sim, photon);
  EXPECT_EQ(DrawsTaken(before, t.sim.rng), 4);
  EXPECT_EQ(t.sim.rng.RandomDraws[1], Draw(8192));
  EXPECT_EQ(t.sim.rng.RandomDraws[2], Draw(kPhoto));
}

// A simulation on the flat tables whose views record and whose pump logs how much of each view
// was drawn at every pump.
struct DrawingSim : testing::MemoryWindow<RecordingSurface, ScriptedPump> {
  explicit DrawingSim(int slowMode) : MemoryWindow(testing::kOnTheHour) {
    sim.data = testing::FlatData();
    sim.lookups = Lookups(sim.data);
    sim.state.SlowMode = slowMode;
    pump.onPump = [this](long long) {
      planAtPump.push_back(plan.primitives.size());
      sideAtPump.push_back(side.primitives.size());
    };
  }
  RecordingSurface& plan = picture1;
  RecordingSurface& side = picture2;
  std::vector<std::size_t> planAtPump, sideAtPump;
};

// A leg is drawn in both views, then one pump, then in slow mode the pause (10000 pumps); the
// absorption's count pumps once more.
TEST(FollowPhoton, EachLegPumpsOnceThenPausesInSlowMode) {
  const struct {
    const char* name;
    int slowMode;
    long long pumps;
  } rows[] = {{"normal", 0, 2}, {"slow", 1, 10002}, {"only 1 means slow", 2, 2}};
  for (const auto& row : rows) {
    DrawingSim t(row.slowMode);
    t.sim.state.PhantomThickness = 20;
    ForceDraws(t.sim.rng, {8192, kPhoto});
    PhotonState photon = AlongZ(100, 0, 0, 0);
    FollowPhoton(t.sim, photon);
    EXPECT_EQ(t.pump.pumps, row.pumps) << row.name;
    ASSERT_FALSE(t.planAtPump.empty()) << row.name;
    EXPECT_EQ(t.planAtPump.front(), 1u) << row.name;
    EXPECT_EQ(t.sideAtPump.front(), 1u) << row.name;
    EXPECT_EQ(t.form.GetText(Field::Text7), "1") << row.name;
  }
}

// A transmitted primary: its count and pump, then the plan view's ray, a pump and in slow mode a
// pause, then the side view's ray, a pump and a pause.
TEST(FollowPhoton, TheExitRayPumpsAfterEachViewThenPausesInSlowMode) {
  const struct {
    const char* name;
    int slowMode;
    long long pumps;
    std::vector<std::size_t> at;  // pump numbers whose drawing is checked
    std::vector<std::size_t> plan, side;
  } rows[] = {
      {"normal", 0, 3, {1, 2, 3}, {0, 1, 1}, {0, 0, 1}},
      {"slow", 1, 20003, {1, 2, 10002, 10003, 20003}, {0, 1, 1, 1, 1}, {0, 0, 0, 1, 1}},
  };
  for (const auto& row : rows) {
    DrawingSim t(row.slowMode);
    t.sim.state.PhantomThickness = 0;
    ForceDraws(t.sim.rng, {8192, kPhoto});
    PhotonState photon = AlongZ(60, 6, 8, 0, 80 / std::sqrt(6500.0));
    photon.sinTheta = 10 / std::sqrt(6500.0);
    photon.cosPhi = 0.6;
    photon.sinPhi = 0.8;
    FollowPhoton(t.sim, photon);
    EXPECT_EQ(t.pump.pumps, row.pumps) << row.name;
    ASSERT_EQ(t.planAtPump.size(), static_cast<std::size_t>(row.pumps)) << row.name;
    for (std::size_t k = 0; k < row.at.size(); ++k) {
      EXPECT_EQ(t.planAtPump[row.at[k] - 1], row.plan[k]) << row.name << ", pump " << row.at[k];
      EXPECT_EQ(t.sideAtPump[row.at[k] - 1], row.side[k]) << row.name << ", pump " << row.at[k];
    }
    EXPECT_EQ(t.form.GetText(Field::Text10), "1") << row.name;
  }
}

// A direction with a component exactly 0 has no exit ray: nothing drawn, no pump and no pause
// beyond the transmitted count's, also in slow mode.
TEST(FollowPhoton, NoExitRayNoPumpNoPauseForADirectionWithAZeroComponent) {
  DrawingSim t(1);
  t.sim.state.PhantomThickness = 0;
  ForceDraws(t.sim.rng, {8192, kPhoto});
  PhotonState photon = AlongZ(60, 1, 2, 0);
  FollowPhoton(t.sim, photon);
  EXPECT_EQ(t.pump.pumps, 1);
  EXPECT_TRUE(t.plan.primitives.empty());
  EXPECT_TRUE(t.side.primitives.empty());
  EXPECT_EQ(t.form.GetText(Field::Text10), "1");
}

}  // namespace
}  // namespace scatrix

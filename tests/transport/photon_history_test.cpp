#include "transport/photon_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <string>

#include "tests/transport/transport_fixture.h"
#include "transport/attenuation.h"

namespace scatrix {
namespace {

using testing::Draw;
using testing::ForceDraws;

// Records what the history tells, one letter an event: L leg, P photoelectric, C coherent,
// I incoherent, B below the cut-off, E escaped.
class EventLog : public HistoryEvents {
 public:
  void Leg(const PhotonState&, double, double, double) override {
    log += 'L';
    if (onLeg) onLeg();
  }
  void Interacted(Interaction kind, PhotonState&) override {
    static constexpr char kLetters[] = {'P', 'C', 'I', 'B'};
    log += kLetters[static_cast<int>(kind)];
  }
  void Escaped(const PhotonState&, double, double, double) override { log += 'E'; }

  std::string log;
  std::function<void()> onLeg;
};

PhotonState Downwards(double energy) {
  PhotonState p;
  p.energy = energy;
  return p;
}

// Draw values that pick an interaction with the flat tables (thresholds 1/3 and 2/3).
constexpr int kPhoto = 1000, kCoherent = 8192;

TEST(TracePhotonHistory, TellsLegsInteractionsAndTheExitInHistoryOrder) {
  const PhysicsData data = testing::FlatData();
  const Lookups lookups(data);
  struct Row {
    const char* name;
    double thickness;
    std::initializer_list<int> draws;
    const char* events;
    HistoryEnd end;
  } rows[] = {
      {"no phantom", 0, {8192, kPhoto}, "E", HistoryEnd::Escaped},
      {"absorbed at once", 20, {8192, kPhoto}, "LP", HistoryEnd::Absorbed},
      // Coherent straight on (the cumulative draw 0 keeps the direction), then absorbed.
      {"coherent then absorbed",
       20,
       {8192, kCoherent, 0, 0, 0, 8192, kPhoto},
       "LCLP",
       HistoryEnd::Absorbed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Rng rng;
    ForceDraws(rng, row.draws);
    EventLog events;
    PhotonState photon = Downwards(100);
    const double thickness = row.thickness;
    EXPECT_EQ(TracePhotonHistory(rng, data, lookups, thickness, photon, events), row.end);
    EXPECT_EQ(events.log, row.events);
  }
}

TEST(TracePhotonHistory, ReadsTheInteractionDrawAfterTheLegsEvent) {
  const PhysicsData data = testing::FlatData();
  Rng rng;
  ForceDraws(rng, {8192, kCoherent});
  EventLog events;
  // A run started inside the leg's pump leaves its own draw in the slot.
  events.onLeg = [&] { rng.RandomDraws[2] = Draw(kPhoto); };
  PhotonState photon = Downwards(100);
  const double thickness = 20;
  EXPECT_EQ(TracePhotonHistory(rng, data, Lookups(data), thickness, photon, events),
            HistoryEnd::Absorbed);
  EXPECT_EQ(events.log, "LP");
}

// A 100 keV photon 10 cm deep in a 20 cm slab, going down, every collision made coherent
// through the slot the history reads after the leg.
HistoryEnd TraceCoherentHistory(const PhysicsData& data, EventLog& events) {
  Rng rng;
  rng.Fill();
  rng.WarmUp("10:00:00", "10:00:00");
  events.onLeg = [&] { rng.RandomDraws[2] = Draw(kCoherent); };
  PhotonState photon = Downwards(100);
  photon.z = 10;
  const double thickness = 20;
  const HistoryEnd end = TracePhotonHistory(rng, data, Lookups(data), thickness, photon, events);
  events.onLeg = nullptr;  // it refers to this generator
  return end;
}

TEST(TracePhotonHistory, EndsAHistoryAtTheInteractionBound) {
  // Every coefficient large, so flights are short and the photon stays deep inside; every
  // collision made coherent through the slot the history reads after the leg.
  PhysicsData data = testing::FlatData();
  for (int r = 1; r <= 4; ++r) {
    for (int c = 1; c <= 3; ++c) data.PhantomCoefficients[r][c] = 1e4;
  }
  EventLog events;
  EXPECT_EQ(TraceCoherentHistory(data, events), HistoryEnd::Abandoned)
      << events.log.substr(events.log.size() > 40 ? events.log.size() - 40 : 0);
  EXPECT_EQ(std::count(events.log.begin(), events.log.end(), 'C'), kMaxInteractions);
  EXPECT_EQ(events.log.size(), 2u * kMaxInteractions) << "a leg and a count each, nothing after";
}

TEST(TracePhotonHistory, EndsAHistoryWhoseSamplerFindsAlmostNoAngle) {
  // A momentum-transfer grid 20,000 times too wide: only the draw 0 gives a transfer a 100 keV
  // photon can reach, so each coherent sample takes about 16,384 tries.
  PhysicsData data = testing::FlatData();
  for (int j = 1; j <= kGridPoints; ++j) data.MomentumTransferGrid[j] *= 2e4;
  EventLog events;
  EXPECT_EQ(TraceCoherentHistory(data, events), HistoryEnd::Abandoned);
  const auto coherent = std::count(events.log.begin(), events.log.end(), 'C');
  EXPECT_GE(coherent, 1);
  EXPECT_LT(coherent, kMaxInteractions) << "ended by the tries, long before the interactions";
  EXPECT_EQ(events.log.back(), 'C') << "the interaction is counted, nothing follows it";
}

struct Direction {
  double ct, st, cp, sp;
};

Direction Turn(Direction d, double cS, double sS, int k) {
  Rng rng;
  ForceDraws(rng, {k});
  PhotonState p;
  p.cosTheta = d.ct;
  p.sinTheta = d.st;
  p.cosPhi = d.cp;
  p.sinPhi = d.sp;
  RotateDirection(rng, p, cS, sS);
  EXPECT_EQ(rng.RandomDraws[1], Draw(k));
  return {p.cosTheta, p.sinTheta, p.cosPhi, p.sinPhi};
}

TEST(RotateDirection, AzimuthRulesOnTheZAxis) {
  // Sideways in the x-y plane, turned by 90 degrees about psi = 0: straight down the z axis,
  // where the azimuth is reset.
  const Direction onAxis = Turn({0, 1, 0.6, 0.8}, 0, 1, 0);
  EXPECT_EQ(onAxis.ct, 1);
  EXPECT_EQ(onAxis.st, 0);
  EXPECT_EQ(onAxis.cp, 1);
  EXPECT_EQ(onAxis.sp, 0);
  // Off the axis again: the azimuth is the drawn angle itself (sin psi, -cos psi).
  const double psi = Draw(3000) * (3.141592 * 2);
  const Direction off = Turn({1, 0, 1, 0}, 0.6, 0.8, 3000);
  EXPECT_EQ(off.ct, 0.6);
  EXPECT_EQ(off.st, std::sqrt(1 - 0.6 * 0.6));
  EXPECT_EQ(off.sp, std::sin(psi));
  EXPECT_EQ(off.cp, -std::cos(psi));
  // Travelling against the axis with an old azimuth that is not reset.
  const Direction back = Turn({-1, 0, 0.6, 0.8}, 0.6, 0.8, 3000);
  EXPECT_EQ(back.sp, std::sin(psi));
  EXPECT_EQ(back.cp, -std::cos(psi));
}

TEST(RotateDirection, TurnsByTheScatteringAngleForEveryAzimuth) {
  // Every one of the 16384 azimuths, for oblique and axial directions and angles up to straight
  // back: the new direction is a unit vector at the scattering angle from the old one.
  const Direction starts[] = {{0.8, 0.6, 0.6, -0.8},
                              {1, 0, 1, 0},
                              {-0.3, std::sqrt(0.91), -1, 0},
                              {0.999999, std::sqrt(1 - 0.999999 * 0.999999), 0, 1}};
  const double angles[] = {1, 0.5, 0.0, -0.7, -0.999999, -1};
  for (const Direction& d : starts) {
    for (double cS : angles) {
      const double sS = std::sqrt(1 - cS * cS);
      for (int k = 0; k < 16384; k += 1) {
        const Direction n = Turn(d, cS, sS, k);
        ASSERT_TRUE(std::isfinite(n.ct) && std::isfinite(n.cp) && std::isfinite(n.sp));
        ASSERT_GE(n.st, 0);
        const double ox = d.st * d.cp, oy = d.st * d.sp, oz = d.ct;
        const double nx = n.st * n.cp, ny = n.st * n.sp, nz = n.ct;
        ASSERT_NEAR(nx * nx + ny * ny + nz * nz, 1, 1e-9) << k;
        ASSERT_NEAR(ox * nx + oy * ny + oz * nz, cS, 1e-6) << d.ct << " " << cS << " " << k;
      }
    }
  }
}

}  // namespace
}  // namespace scatrix

/*
 * Drives whole runs against an in-memory window and checks what they leave behind: the primitives
 * drawn on the pictures, the texts shown, the number of event pumps and the counters. Because a
 * run pumps events while its photons are in flight, the tests hang callbacks on a given Text5
 * value and so call Start, Clear or Exit, or set the stop flag, from inside a running loop.
 * Expected drawings are built separately from the final state and compared with the start and end
 * of the recorded lists. The later tests call the steps for a single photon directly, with forced
 * random draws, to fix the order of drawing, counting and pumping.
 */
#include "app/run_simulation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/handlers.h"
#include "tests/app/test_window.h"
#include "tests/transport/transport_fixture.h"
#include "tests/views/view_fixture.h"
#include "transport/photon_history.h"
#include "views/scene_views.h"

namespace scatrix {
namespace {

using testing::BeamAlone;
using testing::BoxP;
using testing::DescribeAll;
using testing::EndsWith;
using testing::Join;
using testing::LineP;
using testing::OverlaysAlone;
using testing::PlanSetup;
using testing::SetupAlone;
using testing::SideSetup;
using testing::Since;
using testing::StartsWith;

// Both ends are included, so Counting(0, 5) gives six texts, "0" to "5"; a run of n photons shows
// n + 1 values because the starting count is seen too.
std::vector<std::string> Counting(long long from, long long to) {
  std::vector<std::string> texts;
  for (long long k = from; k <= to; ++k) texts.push_back(std::to_string(k));
  return texts;
}

TEST(RunSimulation, RunsOnePhotonPerWholeNumberUpToTheNumberInText6) {
  const struct {
    const char* text6;
    // The fraction is dropped, not rounded: 2.5 gives 2 photons and 0.99 gives none. Text that is
    // no number and negative numbers also give an empty run, which still counts as Ran.
    long long photons;
  } rows[] = {{"100", 100}, {"2.5", 2}, {"1", 1}, {"0.99", 0}, {"0", 0}, {"abc", 0}, {"-3", 0}};
  for (const auto& row : rows) {
    SCATRIX_LOADED_WINDOW(w);
    w.form.SetText(Field::Text6, row.text6);
    // Taken just before Start, so that writes made while the window was set up do not count
    // towards the one write per photon.
    const auto writes5 = w.form.writes[5];
    ASSERT_EQ(Start(w.sim), StartOutcome::Ran) << row.text6;
    EXPECT_EQ(w.sim.state.TotalPhotons, row.photons) << row.text6;
    EXPECT_EQ(w.form.GetText(Field::Text5), std::to_string(row.photons)) << row.text6;
    EXPECT_EQ(w.form.writes[5] - writes5, row.photons) << "one write of Text5 per photon";
    EXPECT_EQ(w.form.GetText(Field::Text6), row.text6) << "the run does not rewrite its input";

    // Set-up first (Text5 read 0), beam outline, tracks, outlines on top.
    const auto setup = SetupAlone(w.sim.state);
    // The references are made after the run because the set-up and the overlays depend on the
    // state the run has filled in.
    const auto beam = BeamAlone();
    const auto overlays = OverlaysAlone(w.sim.state);
    // Without photons there are no tracks, so the whole list can be compared. With photons the
    // random tracks lie in between, and only the beginning and the end are known.
    if (row.photons == 0) {
      EXPECT_EQ(w.picture1.primitives, Join({setup.plan, beam.plan, overlays.plan})) << row.text6;
      EXPECT_EQ(w.picture2.primitives, Join({setup.side, beam.side, overlays.side})) << row.text6;
    } else {
      EXPECT_TRUE(StartsWith(w.picture1.primitives, Join({setup.plan, beam.plan}))) << row.text6;
      EXPECT_TRUE(StartsWith(w.picture2.primitives, Join({setup.side, beam.side}))) << row.text6;
      EXPECT_TRUE(EndsWith(w.picture1.primitives, overlays.plan)) << row.text6;
      EXPECT_TRUE(EndsWith(w.picture2.primitives, overlays.side)) << row.text6;
    }
  }
}

TEST(RunSimulation, Text5CountsUpByOnePerPhotonAndCarriesOverToTheNextRun) {
  SCATRIX_LOADED_WINDOW(w);
  w.form.SetText(Field::Text6, "5");
  ASSERT_EQ(Start(w.sim), StartOutcome::Ran);
  EXPECT_EQ(w.text5Seen, Counting(0, 5));

  // A second Start without Clear: no new set-up, the count goes on from 5.
  w.ForgetPumps();
  w.form.SetText(Field::Text6, "3");
  // The pictures keep the first run's primitives, so the second run's share is whatever lies
  // beyond these sizes.
  const std::size_t planFrom = w.picture1.primitives.size();
  const std::size_t sideFrom = w.picture2.primitives.size();
  ASSERT_EQ(Start(w.sim), StartOutcome::Ran);
  // Four values for three photons: 5 is still showing when the second run first pumps, then come
  // 6, 7 and 8.
  EXPECT_EQ(w.text5Seen, Counting(5, 8));
  EXPECT_EQ(w.sim.state.TotalPhotons, 8);
  const auto beam = BeamAlone();
  const auto overlays = OverlaysAlone(w.sim.state);
  // Beginning with the beam outline is what shows that no set-up was drawn, since a set-up would
  // come before it.
  EXPECT_TRUE(StartsWith(Since(w.picture1, planFrom), beam.plan));
  EXPECT_TRUE(StartsWith(Since(w.picture2, sideFrom), beam.side));
  EXPECT_TRUE(EndsWith(Since(w.picture1, planFrom), overlays.plan));
  EXPECT_TRUE(EndsWith(Since(w.picture2, sideFrom), overlays.side));
}

TEST(RunSimulation, DrawsTheSetUpWhenText5ReadsZero) {
  const struct {
    // The text is judged by its numeric value: " 0.0", an empty text and "abc" all read as 0,
    // while 0.5 and -1 do not.
    const char* text5;
    bool setup;
  } rows[] = {{"0", true},  {"abc", true}, {" 0.0", true}, {"", true},
              {"5", false}, {"-1", false}, {"0.5", false}, {"2", false}};
  for (const auto& row : rows) {
    SCATRIX_LOADED_WINDOW(w);
    // Two photons first, so the running total is 2 in every row. The set-up must then follow the
    // text of Text5 and not the counter.
    w.form.SetText(Field::Text6, "2");
    ASSERT_EQ(Start(w.sim), StartOutcome::Ran);
    w.form.SetText(Field::Text5, row.text5);
    // A second run without photons adds no tracks, so everything it draws can be compared exactly.
    w.form.SetText(Field::Text6, "0");
    const std::size_t planFrom = w.picture1.primitives.size();
    const std::size_t sideFrom = w.picture2.primitives.size();
    ASSERT_EQ(Start(w.sim), StartOutcome::Ran);
    const auto setup = SetupAlone(w.sim.state);
    const auto beam = BeamAlone();
    const auto overlays = OverlaysAlone(w.sim.state);
    // Stands in for the set-up in the rows that expect none; joining an empty list adds nothing.
    const std::vector<Primitive> none;
    EXPECT_EQ(Since(w.picture1, planFrom),
              Join({row.setup ? setup.plan : none, beam.plan, overlays.plan}))
        << '"' << row.text5 << '"';
    EXPECT_EQ(Since(w.picture2, sideFrom),
              Join({row.setup ? setup.side : none, beam.side, overlays.side}))
        << '"' << row.text5 << '"';
    EXPECT_EQ(w.form.GetText(Field::Text5), row.text5)
        << "a run without photons leaves Text5 as typed";
  }
}

TEST(RunSimulation, ATypedZeroIsOverwrittenByTheRunningTotal) {
  SCATRIX_LOADED_WINDOW(w);
  w.form.SetText(Field::Text6, "2");
  ASSERT_EQ(Start(w.sim), StartOutcome::Ran);
  w.form.SetText(Field::Text5, "0");
  w.form.SetText(Field::Text6, "3");
  w.ForgetPumps();
  ASSERT_EQ(Start(w.sim), StartOutcome::Ran);
  // The typed 0 is seen before the first photon, but the total was still 2, so the next values are
  // 3, 4 and 5. Typing 0 brings back the set-up drawing without resetting the count.
  EXPECT_EQ(w.text5Seen, (std::vector<std::string>{"0", "3", "4", "5"}));
  EXPECT_EQ(w.sim.state.TotalPhotons, 5);
}

TEST(RunSimulation, ANestedStartRunsWholeAndTheOuterRunResumesItsOwnLoop) {
  SCATRIX_LOADED_WINDOW(w);
  w.form.SetText(Field::Text6, "5");
  bool innerRan = false;
  // Runs inside a pump of the outer run while its second photon is in flight, so this Start is
  // entered before the outer one has returned.
  w.AtText5("2", [&] {
    // Must not shorten the outer run, which read its own number, 5, when it began. The total comes
    // out as 2 outer + 3 inner + 3 outer = 8.
    w.form.SetText(Field::Text6, "3");
    w.form.SetText(Field::Text11, "5");
    w.form.SetChecked(Check::Check2, false);
    innerRan = Start(w.sim) == StartOutcome::Ran;
  });
  ASSERT_EQ(Start(w.sim), StartOutcome::Ran);
  EXPECT_TRUE(innerRan);
  EXPECT_EQ(w.sim.state.TotalPhotons, 8) << "5 of the outer run and 3 of the inner";
  EXPECT_EQ(w.text5Seen, Counting(0, 8));
  // The outer run goes on with what the inner one left in the shared state.
  EXPECT_EQ(w.sim.state.PhantomThickness, 5.0);
  // Unticking Check2 reached the state through the inner Start, and the outer run did not put its
  // earlier value back.
  EXPECT_EQ(w.sim.state.FillPhantom, 0);
  // Built from the final state, so the outer run's closing outlines must show the thickness of 5
  // set by the inner run.
  const auto overlays = OverlaysAlone(w.sim.state);
  EXPECT_TRUE(EndsWith(w.picture2.primitives, overlays.side));
}

TEST(RunSimulation, ExitInANestedRunEndsBothRunsAtOnce) {
  SCATRIX_LOADED_WINDOW(w);
  w.form.SetText(Field::Text6, "5");
  // Starts as true so that the later false can only come from the nested Start having returned
  // something other than Ran.
  bool innerRan = true;
  long long pumpAtExit = 0;
  w.AtText5("2", [&] {
    w.form.SetText(Field::Text6, "3");
    innerRan = Start(w.sim) == StartOutcome::Ran;
  });
  // Photons 1 and 2 belong to the outer run, 3 and 4 to the inner, so Exit is called two levels
  // deep.
  w.AtText5("4", [&] {
    Exit(w.sim);
    // Noted inside the pump that ran Exit. An equal number at the end means that both loops
    // unwound without pumping again.
    pumpAtExit = w.pump.pumps;
  });
  EXPECT_EQ(Start(w.sim), StartOutcome::EndedByExit);
  EXPECT_FALSE(innerRan);
  EXPECT_TRUE(w.sim.exitRequested);
  EXPECT_TRUE(w.form.hidden);
  EXPECT_EQ(w.pump.pumps, pumpAtExit) << "no pump after the one that ran Exit";
  EXPECT_EQ(w.sim.state.TotalPhotons, 4);
}

// A stop asked for in the middle of a photon ends the run once that photon is done: everything
// is then as after a run of that many photons, down to the generator's next draws.
TEST(RunSimulation, AStopEndsTheRunAfterThePhotonInFlightAsIfNoMoreWereAskedFor) {
  SCATRIX_LOADED_WINDOW(stopped);
  stopped.form.SetText(Field::Text6, "10");
  // Text5 already reads 3 while the third photon is still in flight, so that photon is finished
  // and counted and the remaining seven never start.
  stopped.AtText5("3", [&] { stopped.sim.stopRequested = true; });
  EXPECT_EQ(Start(stopped.sim), StartOutcome::Stopped);
  // The comparison relies on both windows starting from the same generator state; with different
  // seeds the histories would have nothing in common.
  SCATRIX_LOADED_WINDOW(shorter);
  shorter.form.SetText(Field::Text6, "3");
  ASSERT_EQ(Start(shorter.sim), StartOutcome::Ran);

  const RunState& a = stopped.sim.state;
  const RunState& b = shorter.sim.state;
  EXPECT_EQ(a.TotalPhotons, 3);
  EXPECT_EQ(std::vector<std::int64_t>({a.TotalPhotons, a.PhotoCount, a.CoherentCount,
                                       a.IncoherentCount, a.TransmittedCount}),
            std::vector<std::int64_t>({b.TotalPhotons, b.PhotoCount, b.CoherentCount,
                                       b.IncoherentCount, b.TransmittedCount}));
  EXPECT_EQ(a.EnergyHistogram, b.EnergyHistogram);
  for (int field = 1; field <= 12; ++field) {
    // Text6 holds the number asked for, 10 in one window and 3 in the other, so it is the one
    // field that must differ.
    if (field == 6) continue;
    EXPECT_EQ(stopped.form.GetText(FieldAt(field)), shorter.form.GetText(FieldAt(field))) << field;
  }
  EXPECT_EQ(stopped.picture1.primitives, shorter.picture1.primitives);
  EXPECT_EQ(stopped.picture2.primitives, shorter.picture2.primitives);
  EXPECT_EQ(stopped.picture3.primitives, shorter.picture3.primitives);
  // Equal next draws show that the stopped run used up exactly as many random numbers as the
  // shorter one, with none taken for a fourth photon.
  for (int draw = 0; draw < 5; ++draw)
    EXPECT_EQ(stopped.sim.rng.NextRandom(), shorter.sim.rng.NextRandom());

  const long long pumps = stopped.pump.pumps;
  // Start does not clear the flag itself: it returns Stopped without a single pump and leaves the
  // count at 3.
  EXPECT_EQ(Start(stopped.sim), StartOutcome::Stopped) << "no run begins while the stop stands";
  EXPECT_EQ(stopped.pump.pumps, pumps);
  EXPECT_EQ(stopped.sim.state.TotalPhotons, 3);
}

// Asked for inside a nested run, the stop ends that run after its photon, then the run it
// interrupted after the photon that was in flight there.
TEST(RunSimulation, AStopInANestedRunEndsEveryRunAfterItsPhotonInFlight) {
  SCATRIX_LOADED_WINDOW(w);
  w.form.SetText(Field::Text6, "5");
  StartOutcome inner = StartOutcome::Ran;
  w.AtText5("2", [&] {
    w.form.SetText(Field::Text6, "4");
    inner = Start(w.sim);
  });
  // Reached in the inner run's second photon. That run was asked for 4 and the outer for 5, so
  // both still had photons to go when the stop came.
  w.AtText5("4", [&] { w.sim.stopRequested = true; });
  EXPECT_EQ(Start(w.sim), StartOutcome::Stopped);
  EXPECT_EQ(inner, StartOutcome::Stopped);
  EXPECT_EQ(w.sim.state.TotalPhotons, 4)
      << "2 of the outer run (the second finished) and 2 of the inner";
  EXPECT_EQ(w.text5Seen, Counting(0, 4));
}

TEST(RunSimulation, ClearDuringARunRestartsTheCountAndTheRunGoesOn) {
  SCATRIX_LOADED_WINDOW(w);
  w.form.SetText(Field::Text6, "5");
  std::size_t planAtClear = 0;
  w.AtText5("3", [&] {
    Clear(w.sim);
    // Measured after Clear has returned, so that only what the resumed run draws is looked at
    // below.
    planAtClear = w.picture1.primitives.size();
  });
  ASSERT_EQ(Start(w.sim), StartOutcome::Ran);
  // Clear comes during the third of five photons. The two that remain count from the new zero, so
  // the run ends at 2 although all five were started.
  EXPECT_EQ(w.text5Seen, (std::vector<std::string>{"0", "1", "2", "3", "0", "1", "2"}));
  EXPECT_EQ(w.sim.state.TotalPhotons, 2);
  // The outlines come back only with the closing drawings.
  const auto setup = SetupAlone(w.sim.state);
  const auto overlays = OverlaysAlone(w.sim.state);
  const auto afterClear = Since(w.picture1, planAtClear);
  EXPECT_TRUE(EndsWith(afterClear, overlays.plan));
  // Every list starts with an empty one, so the check below would fail for no reason if the set-up
  // had no plan primitives.
  if (!setup.plan.empty()) {
    EXPECT_FALSE(StartsWith(afterClear, setup.plan));
  }
}

TEST(RunSimulation, SlowModeBeginsEveryPhotonWithAPauseAndIsReadOnlyByStart) {
  const struct {
    const char* name;
    // The expected pauses equal slowAtStart in every row; what the box is changed to during the
    // run has no effect on that run.
    bool slowAtStart, slowDuringRun, pauses;
  } rows[] = {{"slow", true, true, true},
              {"fast", false, false, false},
              {"slow ticked during the run", false, true, false},
              {"slow unticked during the run", true, false, true}};
  for (const auto& row : rows) {
    SCATRIX_LOADED_WINDOW(w);
    w.form.SetText(Field::Text6, "2");
    w.form.SetChecked(Check::Check1, row.slowAtStart);
    // Text5 still reads 0 in the pump before the first photon. Start has read the box by then, yet
    // no photon has begun.
    w.AtText5("0", [&] { w.form.SetChecked(Check::Check1, row.slowDuringRun); });
    ASSERT_EQ(Start(w.sim), StartOutcome::Ran) << row.name;
    for (const char* text5 : {"1", "2"}) {
      if (row.pauses) {
        // The pause alone pumps 10000 times and the photon's other pumps come on top, hence a
        // lower bound here and an upper bound for photons without a pause.
        EXPECT_GE(w.pumpsAtText5[text5], 10000) << row.name << ", photon " << text5;
      } else {
        EXPECT_LT(w.pumpsAtText5[text5], 10000) << row.name << ", photon " << text5;
      }
    }
  }
}

// Runs of no photons: what the views receive before and after the photons of a run, and the
// one pump after the beam outline.
TEST(RunSimulation, SecondRunWithoutClearDrawsOnlyTheBeamOutlineBeforeItsPhotons) {
  testing::TestWindow w;
  // RunSimulation is called directly here, without Start, so the fill flag is put straight into
  // the state. Text5, Text6 and Text11 are still read from the form.
  w.sim.state.FillPhantom = 1;
  w.form.SetText(Field::Text5, "0");
  w.form.SetText(Field::Text6, "0");
  w.form.SetText(Field::Text11, "20");
  std::vector<std::size_t> planAtPump, sideAtPump;
  // Notes how much had been drawn at each pump. Comparing with a list of one element checks both
  // the number of pumps and the moment of the only one.
  w.pump.onPump = [&](long long) {
    planAtPump.push_back(w.picture1.primitives.size());
    sideAtPump.push_back(w.picture2.primitives.size());
  };
  RunSimulation(w.sim);

  // The drawing has 100 units per unit of length: the entry square reaches 12.5 to each side,
  // giving 1250, and a thickness of 20 in Text11 gives the depth 2000.
  const std::vector<Primitive> planOutline{BoxP(-1250, -1250, 1250, 1250, 12)};
  const std::vector<Primitive> sideOutline{LineP(0, -8000, 1250, 0, 12),
                                           LineP(0, -8000, -1250, 0, 12)};
  EXPECT_EQ(w.picture1.primitives, Join({PlanSetup(true), planOutline, PlanSetup(false)}))
      << DescribeAll(w.picture1.primitives);
  EXPECT_EQ(w.picture2.primitives,
            Join({SideSetup(true, 2000), sideOutline, SideSetup(false, 2000)}))
      << DescribeAll(w.picture2.primitives);
  EXPECT_EQ(planAtPump, std::vector<std::size_t>{PlanSetup(true).size() + planOutline.size()});
  EXPECT_EQ(sideAtPump,
            std::vector<std::size_t>{SideSetup(true, 2000).size() + sideOutline.size()});

  w.picture1.primitives.clear();
  w.picture2.primitives.clear();
  planAtPump.clear();
  sideAtPump.clear();
  // Any number other than 0 suppresses the set-up; the new thickness of 5 still shows in the
  // closing outline, at depth 500.
  w.form.SetText(Field::Text5, "12");
  w.form.SetText(Field::Text11, "5");
  RunSimulation(w.sim);
  EXPECT_EQ(w.picture1.primitives, Join({planOutline, PlanSetup(false)}))
      << DescribeAll(w.picture1.primitives);
  EXPECT_EQ(w.picture2.primitives, Join({sideOutline, SideSetup(false, 500)}))
      << DescribeAll(w.picture2.primitives);
  EXPECT_EQ(planAtPump, std::vector<std::size_t>{planOutline.size()});
  EXPECT_EQ(sideAtPump, std::vector<std::size_t>{sideOutline.size()});
}

// The source's step of a photon: energy drawn (again below 5 keV), shown in Text12, one pump,
// then the count and the bar with its pump, and only then the entry point and direction, so a
// Start taken in either pump draws before them.
TEST(SampleSourcePhoton, ShowsTheEnergyAndPumpsBeforeTheBarAndDrawsTheEntryAfterBoth) {
  testing::TestWindow w;
  RunState& s = w.sim.state;
  // The table has steps only at bins 5 and 20, so a draw above 0 and up to 0.25 picks 2.5 keV and
  // a larger one 10 keV.
  for (int j = 5; j <= 300; ++j) s.SpectrumCdf[j] = j < 20 ? 0.25 : 1;
  // 0 stops at bin 1 (0.5 keV), 1000 at bin 5 (2.5 keV): both drawn again; 8000 gives bin 20.
  testing::ForceDraws(w.sim.rng, {0, 1000, 8000, 100, 200});
  struct AtPump {
    std::string text12;
    std::int64_t count;
    std::size_t bars;
    // The first draw slot holds the energy draw until the entry point is drawn over it, so its
    // value at a pump tells which of the two came last.
    double draw1;
  };
  std::vector<AtPump> seen;
  w.pump.onPump = [&](long long) {
    seen.push_back({w.form.GetText(Field::Text12), s.EnergyHistogram[20],
                    w.picture3.primitives.size(), w.sim.rng.RandomDraws[1]});
  };
  PhotonState photon;
  SampleSourcePhoton(w.sim, photon);

  const double energyDraw = testing::Draw(8000);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text12, "10.0");
  EXPECT_EQ(seen[0].count, 0);
  EXPECT_EQ(seen[0].bars, 0u);
  EXPECT_EQ(seen[0].draw1, energyDraw);
  EXPECT_EQ(seen[1].count, 1);
  EXPECT_EQ(seen[1].bars, 1u);
  EXPECT_EQ(seen[1].draw1, energyDraw);
  // Only the accepted energy is shown; the two rejected draws never reach Text12, nor, as the next
  // check shows, the histogram.
  EXPECT_EQ(w.form.writes[12], 1);
  EXPECT_EQ(s.EnergyHistogram[1] + s.EnergyHistogram[5], 0);
  EXPECT_EQ(photon.energy, 10.0);
  // The entry point is spread evenly over a square of side 25 centred on 0: a draw of 0 gives 12.5
  // and a draw of 0.5 gives 0.
  EXPECT_EQ(photon.x, 25 * (0.5 - testing::Draw(100)));
  EXPECT_EQ(photon.y, 25 * (0.5 - testing::Draw(200)));
  EXPECT_EQ(w.sim.rng.RandomDraws[2], testing::Draw(200));
}

TEST(SampleSourcePhoton, ShowsTheEnergyWithOneDecimal) {
  const struct {
    // Bins are 0.5 keV wide, so bin 125 is 62.5 keV. Bin 10, at 5.0 keV, is the lowest that is not
    // drawn again.
    int bin;
    const char* text;
  } rows[] = {{10, "5.0"}, {125, "62.5"}, {200, "100.0"}, {299, "149.5"}, {300, "150.0"}};
  for (const auto& row : rows) {
    testing::TestWindow w;
    // The table jumps from 0 to 1 at this bin, so the energy draw of 9000 must land on it; the two
    // further draws serve the entry point.
    for (int j = row.bin; j <= 300; ++j) w.sim.state.SpectrumCdf[j] = 1;
    testing::ForceDraws(w.sim.rng, {9000, 1, 1});
    PhotonState photon;
    SampleSourcePhoton(w.sim, photon);
    EXPECT_EQ(w.form.GetText(Field::Text12), row.text);
    EXPECT_EQ(photon.energy, 0.5 * row.bin);
  }
}

// The count rises at every photon; the bar, the pause in slow mode and the pump come only while
// the bar is drawn, below 200 counts.
TEST(RecordIncidentEnergy, CountsThenDrawsPausesAndPumpsBelow200) {
  const struct {
    const char* name;
    // The limit is tested on the count after it has gone up: 198 becomes 199 and still gets a bar,
    // 199 becomes 200 and gets none.
    std::int64_t countBefore;
    int slowMode;
    long long pumps;
    std::size_t bars;
  } rows[] = {
      {"first photon of the bin", 0, 0, 1, 1},  {"199th", 198, 0, 1, 1},
      {"200th: no bar, no pump", 199, 0, 0, 0}, {"slow: the pause, then the pump", 0, 1, 10001, 1},
      {"slow, 200th: no pause", 199, 1, 0, 0},
  };
  for (const auto& row : rows) {
    testing::TestWindow w;
    w.sim.state.SlowMode = row.slowMode;
    w.sim.state.EnergyHistogram[40] = row.countBefore;
    std::size_t barsAtFirstPump = 0;
    w.pump.onPump = [&](long long pump) {
      // In slow mode this is the first of 10001 pumps, so a bar present here was drawn before the
      // pause and stays visible throughout it.
      if (pump == 1) barsAtFirstPump = w.picture3.primitives.size();
    };
    RecordIncidentEnergy(w.sim, 40);
    EXPECT_EQ(w.sim.state.EnergyHistogram[40], row.countBefore + 1) << row.name;
    EXPECT_EQ(w.pump.pumps, row.pumps) << row.name;
    EXPECT_EQ(w.picture3.primitives.size(), row.bars) << row.name;
    if (row.pumps > 0) {
      EXPECT_EQ(barsAtFirstPump, 1u) << row.name;
    }
  }
}

TEST(RunSimulation, AnAbandonedHistoryIsToldOncePerRunAndCountsOnlyItsInteractions) {
  SCATRIX_LOADED_WINDOW(w);
  // Coherent scattering a trillion times likelier than anything else, by at most 1e-6 degrees,
  // and flights of about 1e-9 cm: the photon crawls on along its entry ray, and a history ends
  // only when the interaction draw is 0, so most reach the bound.
  PhysicsData& d = w.sim.data;
  for (int r = 1; r <= 37; ++r) {
    d.PhantomCoefficients[r][1] = 1e9;
    d.PhantomCoefficients[r][2] = 1e-3;
    d.PhantomCoefficients[r][3] = 1e-3;
  }
  d.MomentumTransferGrid[2] = 1e-12;
  for (int j = 2; j <= 45; ++j) d.CoherentCumulative[j] = 1;
  d.CoherentCumulativeMax = 1;
  // The lookups are built from the data tables, so they have to be rebuilt once the tables have
  // been changed.
  w.sim.lookups = Lookups(d);
  w.form.SetText(Field::Text6, "6");
  for (int run = 1; run <= 2; ++run) {
    // A copy, not a reference: the counters run on from the first run to the second, and only the
    // differences belong to this run.
    const RunState before = w.sim.state;
    ASSERT_EQ(Start(w.sim), StartOutcome::Ran);
    const RunState& s = w.sim.state;
    // A photoelectric absorption ends a history. With no photon transmitted, the histories missing
    // from this number are the abandoned ones.
    const std::int64_t ended = s.PhotoCount - before.PhotoCount;
    const std::int64_t scattered =
        (s.CoherentCount - before.CoherentCount) + (s.IncoherentCount - before.IncoherentCount);
    ASSERT_LT(ended, 6) << "no history reached the bound; the test needs one";
    // Even 100000 flights of 1e-9 cm cover only about 1e-4 cm, far too little to leave the
    // phantom.
    EXPECT_EQ(s.TransmittedCount, before.TransmittedCount);
    // Each abandoned history had exactly the bound's interactions and nothing after them.
    EXPECT_GE(scattered, (6 - ended) * kMaxInteractions);
    EXPECT_LE(scattered, 6 * kMaxInteractions);
    // The list grows by one message per run, however many histories of that run were abandoned.
    ASSERT_EQ(w.form.messages.size(), static_cast<std::size_t>(run)) << "one report per run";
    EXPECT_EQ(w.form.messages.back().code, MessageCode::HistoryAbandoned);
    EXPECT_EQ(w.form.messages.back().args, (std::vector<std::string>{"10000", "100000"}));
  }
}

}  // namespace
}  // namespace scatrix

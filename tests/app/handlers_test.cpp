#include "app/handlers.h"

#include <gtest/gtest.h>

#include "source/spectrum_chart.h"
#include "tests/app/test_window.h"

namespace scatrix {
namespace {

using testing::TestWindow;

TEST(Load, GivesTheWindowItsDefaults) {
  SCATRIX_LOADED_WINDOW(w);
  const struct {
    int field;
    const char* text;
  } rows[] = {{1, "100"}, {2, "2.5"}, {3, "1"},  {4, "0"},   {5, "0"},  {6, "100"},
              {7, "0"},   {8, "0"},   {9, "0"},  {10, "0"},  {11, "20"}, {12, ""}};
  for (const auto& row : rows) EXPECT_EQ(w.form.GetText(FieldAt(row.field)), row.text) << "Text" << row.field;
  EXPECT_FALSE(w.form.IsChecked(Check::Check1)) << "Slow";
  EXPECT_TRUE(w.form.IsChecked(Check::Check2)) << "phantom fill";
  EXPECT_EQ(w.form.writes[12], 0) << "Text12 is left alone";

  const RunState& s = w.sim.state;
  EXPECT_EQ(s.TotalPhotons + s.PhotoCount + s.CoherentCount + s.IncoherentCount + s.TransmittedCount, 0);
  for (int i = 0; i <= 300; ++i) EXPECT_EQ(s.EnergyHistogram[i], 0) << "bin " << i;

  // Both views plain; the chart is exactly the empty chart.
  EXPECT_TRUE(w.picture1.primitives.empty());
  EXPECT_TRUE(w.picture2.primitives.empty());
  TestWindow chartAlone;
  ResetSpectrumChart(chartAlone.sim);
  EXPECT_EQ(w.picture3.primitives, chartAlone.picture3.primitives);
}

TEST(Load, RefusesAMissingDataFile) {
  TestWindow w;
  EXPECT_THROW(Load(w.sim, std::filesystem::path(SCATRIX_BIN_DIR) / "no-such-material.dat"),
               DataFileError);
}

TEST(Clear, WipesPicturesAndCountersAndLeavesTheInputsAlone) {
  SCATRIX_LOADED_WINDOW(w);
  w.form.SetText(Field::Text6, "3");
  ASSERT_EQ(Start(w.sim), StartOutcome::Ran);
  // Inputs as a user may leave them, counters and histogram as a run may leave them.
  const struct {
    int field;
    const char* text;
  } inputs[] = {{1, "80"}, {2, "3"}, {3, "0.5"}, {4, "0.1"}, {6, "abc"}, {11, "15"}, {12, "37.5"}};
  for (const auto& input : inputs) w.form.SetText(FieldAt(input.field), input.text);
  w.form.SetChecked(Check::Check1, true);
  w.form.SetChecked(Check::Check2, false);
  RunState& s = w.sim.state;
  s.PhotoCount = 4;
  s.CoherentCount = 5;
  s.IncoherentCount = 6;
  s.TransmittedCount = 7;
  s.EnergyHistogram.fill(9);
  const auto writesBefore = w.form.writes;
  const auto spectrumBefore = s.Spectrum;
  const auto generatorBefore = w.sim.rng.RngState;
  const std::size_t chartFrom = w.picture3.primitives.size();
  w.clearJournal.clear();

  Clear(w.sim);

  EXPECT_EQ(w.clearJournal, (std::vector<int>{1, 2, 3})) << "Picture1, Picture2, Picture3 in order";
  for (const auto& input : inputs) {
    EXPECT_EQ(w.form.GetText(FieldAt(input.field)), input.text) << "Text" << input.field;
    EXPECT_EQ(w.form.writes[input.field], writesBefore[input.field]) << "Text" << input.field;
  }
  EXPECT_TRUE(w.form.IsChecked(Check::Check1));
  EXPECT_FALSE(w.form.IsChecked(Check::Check2));
  for (int field : {5, 7, 8, 9, 10}) EXPECT_EQ(w.form.GetText(FieldAt(field)), "0") << "Text" << field;
  EXPECT_EQ(s.TotalPhotons + s.PhotoCount + s.CoherentCount + s.IncoherentCount + s.TransmittedCount, 0);
  for (int i = 1; i <= 300; ++i) EXPECT_EQ(s.EnergyHistogram[i], 0) << "bin " << i;
  EXPECT_EQ(s.Spectrum, spectrumBefore);
  EXPECT_EQ(w.sim.rng.RngState, generatorBefore);

  // The views are left plain; the chart is wiped and drawn empty again.
  EXPECT_EQ(w.picture1.primitives.back().op, Primitive::Op::Clear);
  EXPECT_EQ(w.picture2.primitives.back().op, Primitive::Op::Clear);
  TestWindow chartAlone;
  ResetSpectrumChart(chartAlone.sim);
  EXPECT_EQ(testing::Since(w.picture3, chartFrom),
            testing::Join({{Primitive{Primitive::Op::Clear, 0, 0, 0, 0, -1, {}}}, chartAlone.picture3.primitives}));
}

TEST(Start, ReadsTheCheckBoxesIntoTheRunState) {
  const struct {
    bool slow, fill;
  } rows[] = {{false, true}, {false, false}, {true, true}, {true, false}};
  for (const auto& row : rows) {
    SCATRIX_LOADED_WINDOW(w);
    w.form.SetText(Field::Text6, "0");
    w.form.SetChecked(Check::Check1, row.slow);
    w.form.SetChecked(Check::Check2, row.fill);
    ASSERT_EQ(Start(w.sim), StartOutcome::Ran);
    EXPECT_EQ(w.sim.state.SlowMode, row.slow ? 1 : 0) << "slow " << row.slow;
    EXPECT_EQ(w.sim.state.FillPhantom, row.fill ? 1 : 0) << "fill " << row.fill;
  }
}

TEST(Start, ARefusedSpectrumRunsNothing) {
  SCATRIX_LOADED_WINDOW(w);
  w.form.SetText(Field::Text1, "0");
  w.form.SetText(Field::Text6, "5");
  ASSERT_EQ(Start(w.sim), StartOutcome::Refused) << "the spectrum build accepted 0 kV";
  ASSERT_EQ(w.form.reports.size(), 1u);
  EXPECT_FALSE(w.form.reports.front().empty());
  EXPECT_EQ(w.pump.pumps, 0);
  EXPECT_EQ(w.sim.state.TotalPhotons, 0);
  EXPECT_TRUE(w.picture1.primitives.empty());
  EXPECT_FALSE(w.sim.exitRequested);
}

TEST(Exit, HidesTheWindowAndNoLaterStartRuns) {
  SCATRIX_LOADED_WINDOW(w);
  Exit(w.sim);
  EXPECT_TRUE(w.form.hidden);
  EXPECT_TRUE(w.sim.exitRequested);
  EXPECT_EQ(Start(w.sim), StartOutcome::EndedByExit);
  EXPECT_EQ(w.pump.pumps, 0);
  EXPECT_EQ(w.sim.state.TotalPhotons, 0);
}

TEST(Unload, EndsEveryRunAtItsNextPump) {
  SCATRIX_LOADED_WINDOW(w);
  long long pumpAtUnload = 0;
  w.AtText5("2", [&] {
    Unload(w.sim);
    pumpAtUnload = w.pump.pumps;
  });
  EXPECT_EQ(Start(w.sim), StartOutcome::EndedByExit);
  EXPECT_EQ(w.pump.pumps, pumpAtUnload);
  EXPECT_EQ(w.sim.state.TotalPhotons, 2);
  EXPECT_EQ(Start(w.sim), StartOutcome::EndedByExit);
}

}  // namespace
}  // namespace scatrix

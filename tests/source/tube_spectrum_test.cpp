/*
 * Checks how the tube entries in the form become a spectrum and its cumulative table, and which
 * entries are refused. Most tests type entries into a fresh fixture, call BuildTubeSpectrum and
 * read the result from the simulation's state. Where a value is not kept in the state, or exact
 * equality is wanted, they also call ComputeTubeSpectrum directly, with the filter entries
 * multiplied by 0.1. An empty return means the spectrum was stored; otherwise it holds the cause,
 * and the state must be as it was before. Bin i stands for 0.5 i keV throughout.
 */
#include "source/tube_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/leading_number.h"
#include "tests/source/source_test_support.h"

namespace scatrix {
namespace {

using testing::SourceFixture;

// Adds up both end bins as well; callers pass 2..n for the bins a build writes, or 0..300 for the
// whole array.
double Sum(const std::array<double, 301>& a, int from, int to) {
  double s = 0;
  for (int i = from; i <= to; ++i) s += a[i];
  return s;
}

// One voltage entry with the text Text1 must hold after the build, the number of the last bin and
// the line factor f, given to four decimals.
struct VoltageRow {
  const char* name;
  const char* kV;
  const char* text1After;
  int n;
  double f;
};

// The last bin is twice the voltage, rounded down: 100.3 gives 200.6 and so 200. From 150 up the
// entry is replaced by 149.5, which gives 299. 149.9 also gives 299 but keeps its own text and a
// larger f, so f follows the voltage itself and not the bin: 5.0798 against 5.0649.
TEST(TubeSpectrum, BinsLineFactorAndVoltageCap) {
  const VoltageRow rows[] = {
      {"at70NoLines", "70", "70", 140, 0.0},
      {"at70.5FirstLines", "70.5", "70.5", 141, 0.1045},
      {"at80", "80", "80", 160, 1.3348},
      {"at100", "100", "100", 200, 2.8000},
      {"at100.3", "100.3", "100.3", 200, 2.8177},
      {"at149.9NotCapped", "149.9", "149.9", 299, 5.0798},
      {"at150Capped", "150", "149.5", 299, 5.0649},
      {"at200Capped", "200", "149.5", 299, 5.0649},
  };
  for (const VoltageRow& row : rows) {
    SCOPED_TRACE(row.name);
    SourceFixture fx;
    fx.form.SetText(Field::Text1, row.kV);
    ASSERT_FALSE(BuildTubeSpectrum(fx.sim).has_value());
    EXPECT_EQ(fx.form.GetText(Field::Text1), row.text1After);
    EXPECT_EQ(fx.sim.state.SpectrumBins, row.n);

    // Filled with -1 so that a bin the computation leaves alone can be told from one set to 0,
    // which the zeroed arrays of the state could not show.
    std::array<double, 301> spectrum, cdf;
    spectrum.fill(-1);
    cdf.fill(-1);
    // Text1 is read back after the build, so a capped voltage goes in as 149.5. The filters are
    // the fixture's defaults: 0.1 * 2.5 = 0.25 and 0.1 * 1 = 0.1.
    const TubeSpectrumBuild build = ComputeTubeSpectrum(
        fx.sim.data, LeadingNumber(fx.form.GetText(Field::Text1)), 0.25, 0.1, 0.0, spectrum, cdf);
    EXPECT_EQ(build.n, row.n);
    // Without lines the factor must be exactly 0; otherwise half a unit of the fourth decimal is
    // allowed, as the table is rounded there.
    if (row.f == 0) {
      EXPECT_EQ(build.f, 0.0);
    } else {
      EXPECT_NEAR(build.f, row.f, 5e-5);
    }
    // Exactly bins 2..n are written.
    for (int i = 0; i <= 300; ++i) {
      const bool written = i >= 2 && i <= row.n;
      EXPECT_EQ(spectrum[i] != -1, written) << "Spectrum bin " << i;
      EXPECT_EQ(cdf[i] != -1, written) << "SpectrumCdf bin " << i;
    }
  }
}

// Starts at 5 kV, the lowest voltage accepted (10 bins), and takes 70 and 70.5 from either side of
// the point where lines set in. The filters are 0, so the tube's own spectrum is what gets
// normalised.
TEST(TubeSpectrum, IsNormalisedAndCumulative) {
  const char* voltages[] = {"5", "30", "70", "70.5", "100", "100.3", "149.9"};
  for (const char* kV : voltages) {
    SCOPED_TRACE(kV);
    SourceFixture fx;
    fx.SetTube(kV, "0", "0", "0");
    ASSERT_FALSE(BuildTubeSpectrum(fx.sim).has_value());
    const RunState& s = fx.sim.state;
    const int n = s.SpectrumBins;
    EXPECT_NEAR(Sum(s.Spectrum, 2, n), 1.0, 1e-12);
    EXPECT_NEAR(s.SpectrumCdf[n], 1.0, 1e-12);
    EXPECT_EQ(s.SpectrumCdf[1], 0.0);
    EXPECT_EQ(s.Spectrum[1], 0.0);
    // Starts at 3 because bin 2 is the first one written. Equal neighbours are allowed, since a
    // share can be 0, as it is in bin 2 of the default entries.
    for (int i = 3; i <= n; ++i) EXPECT_GE(s.SpectrumCdf[i], s.SpectrumCdf[i - 1]) << i;
  }
}

// 140 kV fills bins up to 280 and 80 kV only up to 160, so bins 161 to 280 still hold the first
// build's values. SpectrumBins therefore tells where the valid part ends; the arrays alone do not.
TEST(TubeSpectrum, LowerVoltageLeavesTheUpperBinsOfAnEarlierBuild) {
  SourceFixture fx;
  fx.form.SetText(Field::Text1, "140");
  ASSERT_FALSE(BuildTubeSpectrum(fx.sim).has_value());
  // A copy, because the second build overwrites the state in place.
  const RunState before = fx.sim.state;
  fx.form.SetText(Field::Text1, "80");
  ASSERT_FALSE(BuildTubeSpectrum(fx.sim).has_value());
  const RunState& after = fx.sim.state;
  EXPECT_EQ(after.SpectrumBins, 160);
  EXPECT_NEAR(after.SpectrumCdf[160], 1.0, 1e-12);
  for (int i = 161; i <= 280; ++i) {
    EXPECT_EQ(after.Spectrum[i], before.Spectrum[i]) << i;
    EXPECT_EQ(after.SpectrumCdf[i], before.SpectrumCdf[i]) << i;
  }
  // Shows that the second build did write its own range, without which the comparisons above would
  // hold trivially.
  EXPECT_NE(after.Spectrum[100], before.Spectrum[100]);
}

// The expected numbers were printed by tube_spectrum_reference.py (in this folder), which
// evaluates the model's formulas by a different route for the tables of SyntheticTables.
struct ReferenceRow {
  // The bin, its share of the spectrum, and the sum of the shares up to and including it.
  int bin;
  double spectrum;
  double cdf;
};

// The tolerance is relative, as the expected values run from about 1e-88 to 1. The added 1e-300
// matters only where the reference is 0: it admits a result too small to count.
void ExpectRelativelyNear(double actual, double expected, const char* what, int bin) {
  EXPECT_NEAR(actual, expected, 1e-11 * std::abs(expected) + 1e-300) << what << " bin " << bin;
}

// The rows fit together: the cumulative value rises from 0.550081 at bin 115 to 0.568037 at bin
// 116, which is that bin's share of 0.017956. The same share is about twice that of bin 115.
TEST(TubeSpectrum, DefaultEntriesMatchTheIndependentReference) {
  SourceFixture fx;  // 100 kV, 2.5 mm inherent, 1 mm aluminium, no copper
  ASSERT_FALSE(BuildTubeSpectrum(fx.sim).has_value());
  const ReferenceRow rows[] = {
      {2, 0, 0},
      {10, 6.2634491871363381e-88, 6.2634491871363381e-88},
      {40, 0.00062359313553969685, 0.0022644100380057124},
      {115, 0.0088362913021423645, 0.55008106975000037},
      {116, 0.01795605911753221, 0.56803712886753255},
      {119, 0.024268691379326808, 0.60968112156104981},
      {134, 0.01210789899568023, 0.73468897813254597},
      {138, 0.0083229316624150954, 0.76494970869282142},
      {200, 0.00012880236910415213, 1},
  };
  for (const ReferenceRow& row : rows) {
    ExpectRelativelyNear(fx.sim.state.Spectrum[row.bin], row.spectrum, "Spectrum", row.bin);
    ExpectRelativelyNear(fx.sim.state.SpectrumCdf[row.bin], row.cdf, "SpectrumCdf", row.bin);
  }
  // S2 is returned by the computation and not read from the state, so it is computed again from
  // the same entries; the 0 passed as the bin is only a label.
  std::array<double, 301> spectrum{}, cdf{};
  const TubeSpectrumBuild build =
      ComputeTubeSpectrum(fx.sim.data, 100, 0.1 * 2.5, 0.1 * 1, 0, spectrum, cdf);
  ExpectRelativelyNear(build.S2, 14.731656649860366, "S2", 0);
}

// Copper is the only filter here and 120 kV ends at bin 240. In bin 20 share and cumulative value
// differ by only about 2.6e-72, which is all that the lower bins add.
TEST(TubeSpectrum, CopperFilterAndLinesMatchTheIndependentReference) {
  SourceFixture fx;
  fx.SetTube("120", "0", "0", "0.5");
  ASSERT_FALSE(BuildTubeSpectrum(fx.sim).has_value());
  const ReferenceRow rows[] = {
      {20, 2.2908231783672023e-62, 2.2908231786280258e-62},
      {119, 0.031781042698283184, 0.27356203239682586},
      {240, 0.00013386745267543769, 1},
  };
  for (const ReferenceRow& row : rows) {
    ExpectRelativelyNear(fx.sim.state.Spectrum[row.bin], row.spectrum, "Spectrum", row.bin);
    ExpectRelativelyNear(fx.sim.state.SpectrumCdf[row.bin], row.cdf, "SpectrumCdf", row.bin);
  }
}

// At 100.3 kV, bin 199 gets almost exactly twice the share of bin 200, in keeping with one more
// electron energy in its sum.
TEST(TubeSpectrum, ElectronEnergySumsEndAtTheVoltage) {
  struct Row {
    const char* kV;
    int bin;
    double spectrum;
  };
  // 100.3 kV: bin 200 sums the single electron energy 100.0 keV; 149.9 kV runs up to 149.5.
  const Row rows[] = {
      {"100.3", 199, 0.00015278296098492964},
      {"100.3", 200, 7.6407927709867262e-05},
      {"149.9", 2, 9.9445622716510246e-18},
      {"149.9", 299, 3.1926020140861756e-05},
  };
  for (const Row& row : rows) {
    SourceFixture fx;
    fx.SetTube(row.kV, "0", "0", "0");
    ASSERT_FALSE(BuildTubeSpectrum(fx.sim).has_value());
    ExpectRelativelyNear(fx.sim.state.Spectrum[row.bin], row.spectrum, row.kV, row.bin);
  }
}

// An entry of -1 reaches the computation as -0.1, neither clamped nor refused. The arrays are
// compared for exact equality, so the factors must be multiplied just as the build does it; bins
// outside 2..n match because both sides start from 0.
TEST(TubeSpectrum, UsableNegativeFilterIsUsedAsItComes) {
  SourceFixture fx;
  fx.SetTube("100", "2.5", "-1", "0");
  ASSERT_FALSE(BuildTubeSpectrum(fx.sim).has_value());
  std::array<double, 301> spectrum{}, cdf{};
  ComputeTubeSpectrum(fx.sim.data, 100, 0.1 * 2.5, 0.1 * -1, 0, spectrum, cdf);
  EXPECT_EQ(fx.sim.state.Spectrum, spectrum);
  EXPECT_EQ(fx.sim.state.SpectrumCdf, cdf);
}

// The four entries, the cause expected, and Text1 afterwards, which differs from the typed voltage
// only where the cap applied.
struct RefusalRow {
  const char* name;
  const char* kV;
  const char* inherent;
  const char* aluminium;
  const char* copper;
  MessageCode message;
  const char* text1After;
};

constexpr MessageCode kVoltage = MessageCode::TubeVoltageTooLow;
constexpr MessageCode kAbsorbed = MessageCode::FiltersAbsorbAll;
constexpr MessageCode kTooLittle = MessageCode::FiltersLeaveTooLittle;
constexpr MessageCode kOverflow = MessageCode::SpectrumOverflows;

// A refusal must change nothing but a capped Text1. The row with 200 kV shows the order: the cap
// is written to the field first, and the filters are judged after it. 4.9 comes without filters,
// so only the voltage can be the cause.
TEST(TubeSpectrum, RefusesEntriesFromWhichNoPhotonCanBeDrawn) {
  const RefusalRow rows[] = {
      {"zeroVolts", "0", "2.5", "1", "0", kVoltage, "0"},
      {"notANumber", "abc", "2.5", "1", "0", kVoltage, "abc"},
      {"twoKilovolts", "2", "2.5", "1", "0", kVoltage, "2"},
      {"justBelowFive", "4.9", "0", "0", "0", kVoltage, "4.9"},
      {"negativeVolts", "-7", "2.5", "1", "0", kVoltage, "-7"},
      {"thickAluminium", "100", "2.5", "50000", "0", kAbsorbed, "100"},
      {"cappedThenAbsorbed", "200", "2.5", "50000", "0", kAbsorbed, "149.5"},
      {"veryNegativeCopper", "100", "2.5", "1", "-100", kOverflow, "100"},
      // Negative aluminium raises the low energies so far that the share at 5 keV and above
      // is too small to draw from; the spectrum is not 0 there.
      {"negativeAluminiumLeavesTooLittle", "100", "0", "-0.3", "0", kTooLittle, "100"},
  };
  for (const RefusalRow& row : rows) {
    SourceFixture fx;
    SCOPED_TRACE(row.name);
    // A usable spectrum and some counts from before.
    ASSERT_FALSE(BuildTubeSpectrum(fx.sim).has_value());
    // Nonzero counts, so that a refusal that cleared the results would be noticed.
    fx.sim.state.EnergyHistogram[50] = 3;
    fx.sim.state.TotalPhotons = 3;
    fx.sim.state.PhotoCount = 1;
    const RunState before = fx.sim.state;
    const Rng rngBefore = fx.sim.rng;
    fx.SetTube(row.kV, row.inherent, row.aluminium, row.copper);

    const auto refusal = BuildTubeSpectrum(fx.sim);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->code, row.message);

    const RunState& after = fx.sim.state;
    EXPECT_EQ(after.Spectrum, before.Spectrum);
    EXPECT_EQ(after.SpectrumCdf, before.SpectrumCdf);
    EXPECT_EQ(after.SpectrumBins, before.SpectrumBins);
    EXPECT_EQ(after.EnergyHistogram, before.EnergyHistogram);
    EXPECT_EQ(after.TotalPhotons, before.TotalPhotons);
    EXPECT_EQ(after.PhotoCount, before.PhotoCount);
    EXPECT_EQ(fx.sim.rng.RngState, rngBefore.RngState);
    EXPECT_EQ(fx.form.GetText(Field::Text1), row.text1After);
    EXPECT_EQ(fx.form.GetText(Field::Text2), row.inherent);
    EXPECT_EQ(fx.form.GetText(Field::Text4), row.copper);
    // The cause goes back to the caller alone: nothing is reported through the form, drawn in the
    // third picture or pumped.
    EXPECT_TRUE(fx.form.reports.empty());
    EXPECT_TRUE(fx.picture3.primitives.empty());
    EXPECT_EQ(fx.pump.pumps, 0);
  }
}

// The shipped material.dat: the default entries build, and the extreme filters are refused for
// the same causes as with the synthetic tables.
TEST(TubeSpectrum, ShippedTablesAcceptDefaultsAndRefuseExtremeFilters) {
  std::ifstream in(SCATRIX_SOURCE_DIR "/data/material.dat", std::ios::binary);
  ASSERT_TRUE(in) << "data/material.dat";
  std::ostringstream text;
  text << in.rdbuf();
  const struct {
    const char* name;
    const char* kV;
    const char* inherent;
    const char* aluminium;
    const char* copper;
    std::optional<MessageCode> message;  // empty: accepted
  } rows[] = {
      {"defaults", "100", "2.5", "1", "0", {}},
      {"copperFiltered", "149.5", "2.5", "1", "0.5", {}},
      {"slightlyNegativeAluminium", "100", "2.5", "-1", "0", {}},
      {"thickAluminium", "100", "2.5", "50000", "0", kAbsorbed},
      {"veryNegativeCopper", "100", "2.5", "1", "-100", kOverflow},
      {"negativeAluminiumLeavesTooLittle", "100", "0", "-0.3", "0", kTooLittle},
  };
  // Negative aluminium is not refused as such: -1 passes beside 2.5 inherent, while -0.3 without
  // any inherent filter leaves too little.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SourceFixture fx;
    // Replaces the synthetic tables that the fixture's constructor put in.
    ReadPhysicsData(text.str(), "material.dat", fx.sim.data);
    fx.SetTube(row.kV, row.inherent, row.aluminium, row.copper);
    const auto refusal = BuildTubeSpectrum(fx.sim);
    if (!row.message) {
      // The streamed text is evaluated only when the check fails, so the empty refusal is not
      // dereferenced on success.
      EXPECT_FALSE(refusal.has_value()) << MessageText(*refusal, Language::Japanese);
      EXPECT_NEAR(fx.sim.state.SpectrumCdf[fx.sim.state.SpectrumBins], 1.0, 1e-12);
    } else {
      ASSERT_TRUE(refusal.has_value());
      EXPECT_EQ(refusal->code, *row.message);
      // The fixture is new for each row, so 0 means that no spectrum was ever stored.
      EXPECT_EQ(fx.sim.state.SpectrumBins, 0);
    }
  }
}

// Aluminium that swallows every energy from 5 keV up and nothing below: the filtered spectrum
// is 0 there, which is what the below-5-keV refusal says.
TEST(TubeSpectrum, ASpectrumLeftOnlyBelow5keVIsCalledSo) {
  SourceFixture fx;
  // Bins 1 to 9 are 0.5 to 4.5 keV and pass freely; bin 10 is 5 keV. With an entry of 0.1 the
  // thickness is 0.01, and 0.01 * 1e6 = 1e4 as an exponent of attenuation underflows to exactly 0
  // in a double.
  for (int k = 1; k <= kEnergyBins; ++k) fx.sim.data.AluminiumMu[k] = k < 10 ? 0.0 : 1e6;
  fx.SetTube("100", "0", "0.1", "0");
  const auto refusal = BuildTubeSpectrum(fx.sim);
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->code, MessageCode::SpectrumBelowCutoff);
}

// Each refusal of the entries names the fields it concerns and what would be taken, in both
// languages.
TEST(TubeSpectrum, RefusalsNameTheFieldsAndWhatIsAccepted) {
  const struct {
    MessageCode code;
    // One field is looked for per language, and not always the same one: the last row wants copper
    // in Japanese and aluminium in English, so that message has to name both filters between its
    // two versions.
    const char *japaneseField, *englishField, *englishAccepted;
  } kCases[] = {
      {kVoltage, "Ｘ線管電圧", "Tube voltage (kV)", "5 to below 150"},
      {kOverflow, "銅フィルタ", "Cu filter", "0 mm or more"},
      {kAbsorbed, "ALフィルタ", "Al filter", "thinner filters"},
      {kTooLittle, "固有ろ過", "Inherent filtration", "thinner filters"},
      {MessageCode::SpectrumBelowCutoff, "銅フィルタ", "Al filter", "filter thicknesses"},
  };
  for (const auto& c : kCases) {
    const std::string ja = MessageText(Message{c.code}, Language::Japanese);
    const std::string en = MessageText(Message{c.code}, Language::English);
    EXPECT_NE(ja.find(c.japaneseField), std::string::npos) << ja;
    EXPECT_NE(en.find(c.englishField), std::string::npos) << en;
    EXPECT_NE(en.find(c.englishAccepted), std::string::npos) << en;
  }
  // This cause means a share that is too small but not 0 from 5 keV up, so its text must not
  // borrow the wording of the cutoff refusal.
  EXPECT_EQ(MessageText(Message{kTooLittle}, Language::English).find("only below 5 keV"), std::string::npos);
}

// With no earlier build to fall back on, SpectrumBins stays 0, which marks the absence of a
// spectrum.
TEST(TubeSpectrum, FirstBuildRefusedLeavesTheSpectrumEmpty) {
  SourceFixture fx;
  fx.form.SetText(Field::Text1, "0.7");
  ASSERT_TRUE(BuildTubeSpectrum(fx.sim).has_value());
  EXPECT_EQ(fx.sim.state.SpectrumBins, 0);
  EXPECT_EQ(Sum(fx.sim.state.SpectrumCdf, 0, 300), 0.0);
}

}  // namespace
}  // namespace scatrix

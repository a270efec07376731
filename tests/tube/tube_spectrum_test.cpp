/*
 * Checks the building of an X-ray tube spectrum in half-keV bins: its length, normalisation,
 * cumulative sums, reference values and the causes for which a build is refused. Most tests go
 * through the fixture's Build, which takes filters in mm, passes them on multiplied by 0.1 and
 * keeps the result in the fixture. Others call ComputeTubeSpectrum directly to see which bins it
 * writes or to get values that Build does not return. Tests of refusals and rebuilds copy the
 * fixture first, because what an earlier build left behind is part of the behaviour under test.
 */
#include "tube/tube_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "tests/support/files.h"
#include "tests/tube/tube_fixture.h"

namespace scatrix {
namespace {

using testing::TubeFixture;

// Both ends are included; the sum is 0 if from is above to.
double Sum(const std::array<double, 301>& a, int from, int to) {
  double s = 0;
  for (int i = from; i <= to; ++i) s += a[i];
  return s;
}

struct VoltageRow {
  const char* name;
  double kV;
  // Whole half-keV steps in the voltage, rounded down: 100.3 / 0.5 = 200.6 gives 200.
  int n;
  double f;
};

TEST(TubeSpectrum, BinsAndLineFactor) {
  const VoltageRow rows[] = {
      {"at70NoLines", 70, 140, 0.0},   {"at70.5FirstLines", 70.5, 141, 0.1045},
      {"at80", 80, 160, 1.3348},       {"at100", 100, 200, 2.8000},
      {"at100.3", 100.3, 200, 2.8177}, {"at149.5", 149.5, 299, 5.0649},
      {"at149.9", 149.9, 299, 5.0798},
  };
  for (const VoltageRow& row : rows) {
    SCOPED_TRACE(row.name);
    TubeFixture fx;
    ASSERT_FALSE(fx.Build(row.kV).has_value());
    EXPECT_EQ(fx.SpectrumBins, row.n);

    std::array<double, 301> spectrum, cdf;
    // No share or cumulative value can be -1, so a bin still holding it was not written.
    spectrum.fill(-1);
    cdf.fill(-1);
    const TubeSpectrumBuild build =
        ComputeTubeSpectrum(fx.data, row.kV, 0.25, 0.1, 0.0, spectrum, cdf);
    EXPECT_EQ(build.n, row.n);
    // Without lines the factor must be exactly 0, not merely small; the other rows are given to
    // four decimals, hence 5e-5.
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

TEST(TubeSpectrum, IsNormalisedAndCumulative) {
  // 5.0 and 149.9 lie near the two ends of the accepted range; 5.0 gives just 10 bins.
  for (double kV : {5.0, 30.0, 70.0, 70.5, 100.0, 100.3, 149.9}) {
    SCOPED_TRACE(kV);
    TubeFixture fx;
    ASSERT_FALSE(fx.Build(kV, 0, 0, 0).has_value());
    const int n = fx.SpectrumBins;
    EXPECT_NEAR(Sum(fx.Spectrum, 2, n), 1.0, 1e-12);
    EXPECT_NEAR(fx.SpectrumCdf[n], 1.0, 1e-12);
    EXPECT_EQ(fx.SpectrumCdf[1], 0.0);
    EXPECT_EQ(fx.Spectrum[1], 0.0);
    // Starts at 3 because bin 2 is the first one built.
    for (int i = 3; i <= n; ++i) EXPECT_GE(fx.SpectrumCdf[i], fx.SpectrumCdf[i - 1]) << i;
  }
}

TEST(TubeSpectrum, LowerVoltageLeavesTheUpperBinsOfAnEarlierBuild) {
  TubeFixture fx;
  ASSERT_FALSE(fx.Build(140).has_value());
  // The copy holds the 140 kV spectrum, whose 280 bins reach past the 160 of the next build.
  const TubeFixture before = fx;
  ASSERT_FALSE(fx.Build(80).has_value());
  EXPECT_EQ(fx.SpectrumBins, 160);
  EXPECT_NEAR(fx.SpectrumCdf[160], 1.0, 1e-12);
  // Bins above the new end keep their 140 kV values, so SpectrumBins, not the array contents,
  // tells where the current spectrum stops.
  for (int i = 161; i <= 280; ++i) {
    EXPECT_EQ(fx.Spectrum[i], before.Spectrum[i]) << i;
    EXPECT_EQ(fx.SpectrumCdf[i], before.SpectrumCdf[i]) << i;
  }
  // Bin 100 lies inside both builds; a change here shows that the second build really wrote its
  // values.
  EXPECT_NE(fx.Spectrum[100], before.Spectrum[100]);
}

// The expected numbers were printed by tube_spectrum_reference.py (in this folder), which
// evaluates the model's formulas by a different route for the tables of SyntheticTables.
struct ReferenceRow {
  int bin;
  double spectrum;
  // Running sum of the shares up to this bin: 0.55008107 at bin 115 plus the share 0.01795606 of
  // bin 116 gives 0.56803713.
  double cdf;
};

void ExpectRelativelyNear(double actual, double expected, const char* what, int bin) {
  // The tolerance is relative so that values near 1e-88 are really compared; the added 1e-300
  // leaves a little room where the expected value is 0.
  EXPECT_NEAR(actual, expected, 1e-11 * std::abs(expected) + 1e-300) << what << " bin " << bin;
}

TEST(TubeSpectrum, DefaultEntriesMatchTheIndependentReference) {
  TubeFixture fx;
  ASSERT_FALSE(fx.Build(100, 2.5, 1, 0).has_value());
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
    ExpectRelativelyNear(fx.Spectrum[row.bin], row.spectrum, "Spectrum", row.bin);
    ExpectRelativelyNear(fx.SpectrumCdf[row.bin], row.cdf, "SpectrumCdf", row.bin);
  }
  std::array<double, 301> spectrum{}, cdf{};
  // Build returns no record of the calculation, so this value needs a direct call. The filters are
  // written as the same products that Build forms, which gives the same rounding.
  const TubeSpectrumBuild build =
      ComputeTubeSpectrum(fx.data, 100, 0.1 * 2.5, 0.1 * 1, 0, spectrum, cdf);
  ExpectRelativelyNear(build.S2, 14.731656649860366, "S2", 0);
}

TEST(TubeSpectrum, CopperFilterAndLinesMatchTheIndependentReference) {
  TubeFixture fx;
  ASSERT_FALSE(fx.Build(120, 0, 0, 0.5).has_value());
  const ReferenceRow rows[] = {
      {20, 2.2908231783672023e-62, 2.2908231786280258e-62},
      {119, 0.031781042698283184, 0.27356203239682586},
      {240, 0.00013386745267543769, 1},
  };
  for (const ReferenceRow& row : rows) {
    ExpectRelativelyNear(fx.Spectrum[row.bin], row.spectrum, "Spectrum", row.bin);
    ExpectRelativelyNear(fx.SpectrumCdf[row.bin], row.cdf, "SpectrumCdf", row.bin);
  }
}

TEST(TubeSpectrum, ElectronEnergySumsEndAtTheVoltage) {
  struct Row {
    double kV;
    int bin;
    double spectrum;
  };
  // 100.3 kV: bin 200 sums the single electron energy 100.0 keV; 149.9 kV runs up to 149.5.
  const Row rows[] = {
      {100.3, 199, 0.00015278296098492964},
      {100.3, 200, 7.6407927709867262e-05},
      {149.9, 2, 9.9445622716510246e-18},
      {149.9, 299, 3.1926020140861756e-05},
  };
  // Bin 199 comes out at almost exactly twice bin 200 at 100.3 kV, 1.528e-4 against 7.64e-5, as it
  // sums two electron energies instead of one.
  for (const Row& row : rows) {
    TubeFixture fx;
    ASSERT_FALSE(fx.Build(row.kV, 0, 0, 0).has_value());
    ExpectRelativelyNear(fx.Spectrum[row.bin], row.spectrum, "Spectrum", row.bin);
  }
}

TEST(TubeSpectrum, UsableNegativeFilterIsUsedAsItComes) {
  TubeFixture fx;
  ASSERT_FALSE(fx.Build(100, 2.5, -1, 0).has_value());
  // The arrays start at zero because bins 0, 1 and those above n are not written, and the
  // comparison below covers whole arrays.
  std::array<double, 301> spectrum{}, cdf{};
  ComputeTubeSpectrum(fx.data, 100, 0.1 * 2.5, 0.1 * -1, 0, spectrum, cdf);
  // Exact equality holds because both routes do the same arithmetic, and it shows that the
  // negative thickness was not clamped to 0.
  EXPECT_EQ(fx.Spectrum, spectrum);
  EXPECT_EQ(fx.SpectrumCdf, cdf);
}

struct RefusalRow {
  const char* name;
  double kV, inherent, aluminium, copper;
  MessageCode message;
};

constexpr MessageCode kVoltage = MessageCode::TubeVoltageTooLow;
constexpr MessageCode kAbsorbed = MessageCode::FiltersAbsorbAll;
constexpr MessageCode kTooLittle = MessageCode::FiltersLeaveTooLittle;
constexpr MessageCode kOverflow = MessageCode::SpectrumOverflows;

// With exponential attenuation, 50000 mm of aluminium is 5000 cm at 0.5 per cm or more: an
// exponent below -2500, which underflows to 0 in every bin. Copper of -100 mm turns the sign
// round, and the large low-energy coefficients push the exponential past the range of a double.
TEST(TubeSpectrum, RefusesEntriesFromWhichNoPhotonCanBeDrawn) {
  const RefusalRow rows[] = {
      {"zeroVolts", 0, 2.5, 1, 0, kVoltage},
      {"twoKilovolts", 2, 2.5, 1, 0, kVoltage},
      {"justBelowFive", 4.9, 0, 0, 0, kVoltage},
      {"negativeVolts", -7, 2.5, 1, 0, kVoltage},
      {"thickAluminium", 100, 2.5, 50000, 0, kAbsorbed},
      {"thickAluminiumAt149.5", 149.5, 2.5, 50000, 0, kAbsorbed},
      {"veryNegativeCopper", 100, 2.5, 1, -100, kOverflow},
      // Negative aluminium raises the low energies so far that the share at 5 keV and above
      // is too small to draw from; the spectrum is not 0 there.
      {"negativeAluminiumLeavesTooLittle", 100, 0, -0.3, 0, kTooLittle},
  };
  for (const RefusalRow& row : rows) {
    TubeFixture fx;
    SCOPED_TRACE(row.name);
    // A usable spectrum from before.
    ASSERT_FALSE(fx.Build(100).has_value());
    // The copy holds a real spectrum, so a refused build that cleared or partly overwrote the
    // outputs would show up below.
    const TubeFixture before = fx;

    const auto refusal = fx.Build(row.kV, row.inherent, row.aluminium, row.copper);
    // Must be an ASSERT, as the next line dereferences the optional.
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->code, row.message);
    EXPECT_EQ(fx.Spectrum, before.Spectrum);
    EXPECT_EQ(fx.SpectrumCdf, before.SpectrumCdf);
    EXPECT_EQ(fx.SpectrumBins, before.SpectrumBins);
  }
}

// The shipped material.dat: the default entries build, and the extreme filters are refused for
// the same causes as with the synthetic tables.
TEST(TubeSpectrum, ShippedTablesAcceptDefaultsAndRefuseExtremeFilters) {
  const std::string text = testing::ReadFile(testing::MaterialFile());
  // Stops here if the file could not be read, before the rows fail for a less obvious reason.
  ASSERT_FALSE(text.empty()) << "data/material.dat";
  const struct {
    const char* name;
    double kV, inherent, aluminium, copper;
    std::optional<MessageCode> message;  // empty: accepted
  } rows[] = {
      {"defaults", 100, 2.5, 1, 0, {}},
      {"copperFiltered", 149.5, 2.5, 1, 0.5, {}},
      {"slightlyNegativeAluminium", 100, 2.5, -1, 0, {}},
      {"thickAluminium", 100, 2.5, 50000, 0, kAbsorbed},
      {"veryNegativeCopper", 100, 2.5, 1, -100, kOverflow},
      {"negativeAluminiumLeavesTooLittle", 100, 0, -0.3, 0, kTooLittle},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TubeFixture fx;
    // Replaces the synthetic tables the fixture was constructed with, so the build below uses the
    // file's values.
    ReadPhysicsData(text, "material.dat", fx.data);
    const auto refusal = fx.Build(row.kV, row.inherent, row.aluminium, row.copper);
    if (!row.message) {
      // The message is streamed only when the expectation fails, which is when refusal holds a
      // value to dereference.
      EXPECT_FALSE(refusal.has_value()) << MessageText(*refusal, Language::Japanese);
      EXPECT_NEAR(fx.SpectrumCdf[fx.SpectrumBins], 1.0, 1e-12);
    } else {
      ASSERT_TRUE(refusal.has_value());
      EXPECT_EQ(refusal->code, *row.message);
      // This fixture has had no earlier build, so a refusal leaves the count at its initial 0.
      EXPECT_EQ(fx.SpectrumBins, 0);
    }
  }
}

// Aluminium that swallows every energy from 5 keV up and nothing below: the filtered spectrum
// is 0 there, which is what the below-5-keV refusal says.
TEST(TubeSpectrum, ASpectrumLeftOnlyBelow5keVIsCalledSo) {
  TubeFixture fx;
  // Bins 1 to 9 pass unchanged. From bin 10 on, 0.1 mm is 0.01 cm, times 1e6 an exponent of
  // -10000, which underflows to exactly 0. A tiny share left there would belong to
  // FiltersLeaveTooLittle instead.
  for (int k = 1; k <= kEnergyBins; ++k) fx.data.AluminiumMu[k] = k < 10 ? 0.0 : 1e6;
  const auto refusal = fx.Build(100, 0, 0.1, 0);
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->code, MessageCode::SpectrumBelowCutoff);
}

// Each refusal of the entries names the fields it concerns and what would be taken, in both
// languages.
TEST(TubeSpectrum, RefusalsNameTheFieldsAndWhatIsAccepted) {
  const struct {
    MessageCode code;
    const char *japaneseField, *englishField, *englishAccepted;
  } kCases[] = {
      {kVoltage, "Ｘ線管電圧", "Tube voltage (kV)", "5 to below 150"},
      {kOverflow, "銅フィルタ", "Cu filter", "0 mm or more"},
      {kAbsorbed, "ALフィルタ", "Al filter", "thinner filters"},
      {kTooLittle, "固有ろ過", "Inherent filtration", "thinner filters"},
      {MessageCode::SpectrumBelowCutoff, "銅フィルタ", "Al filter", "filter thicknesses"},
  };
  for (const auto& c : kCases) {
    // Matching fragments rather than full sentences leaves the rest of the wording free to change.
    const std::string ja = MessageText(Message{c.code}, Language::Japanese);
    const std::string en = MessageText(Message{c.code}, Language::English);
    EXPECT_NE(ja.find(c.japaneseField), std::string::npos) << ja;
    EXPECT_NE(en.find(c.englishField), std::string::npos) << en;
    EXPECT_NE(en.find(c.englishAccepted), std::string::npos) << en;
  }
  // In this case some spectrum remains at 5 keV and above, so the text must not say that it lies
  // only below.
  EXPECT_EQ(MessageText(Message{kTooLittle}, Language::English).find("only below 5 keV"),
            std::string::npos);
}

TEST(TubeSpectrum, FirstBuildRefusedLeavesTheSpectrumEmpty) {
  TubeFixture fx;
  // 0.7 kV holds a single half-keV step, while the first bin built is 2. The refusal must leave
  // the fixture's zeros in place.
  ASSERT_TRUE(fx.Build(0.7).has_value());
  EXPECT_EQ(fx.SpectrumBins, 0);
  EXPECT_EQ(Sum(fx.SpectrumCdf, 0, 300), 0.0);
}

}  // namespace
}  // namespace scatrix

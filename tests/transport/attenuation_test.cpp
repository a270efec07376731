#include "transport/attenuation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/transport/table_reference.h"
#include "tests/transport/transport_fixture.h"

namespace scatrix {
namespace {

// A full 37-row table whose coefficients follow power laws of the energy, so log-log
// interpolation reproduces them between rows and extrapolates them beyond the end rows.
double Coherent(double e) { return 3.0 * std::pow(e, -2.0); }
double Incoherent(double e) { return 0.2 * std::pow(e, -0.1); }
double Photo(double e) { return 4000.0 * std::pow(e, -3.0); }

PhysicsData PowerLawTable() {
  PhysicsData data;
  for (int r = 1; r <= 37; ++r) {
    const double e = 4.0 * std::pow(1.1, r - 1);  // 4 keV .. about 123 keV
    data.PhantomCoefficients[r] = {0, Coherent(e), Incoherent(e), Photo(e), e};
  }
  return data;
}

TEST(LookupAttenuation, ReproducesPowerLawsBetweenAndBeyondTheRows) {
  const PhysicsData data = PowerLawTable();
  struct Row {
    const char* name;
    double energy;
  };
  const Row rows[] = {
      {"below row 1, extrapolated from rows 1 and 2", 2.5},
      {"between rows 1 and 2", 4.2},
      {"mid table", 33.3},
      {"between rows 36 and 37", 120.0},
      {"above row 37: the search stops at row 37 and extrapolates", 500.0},
  };
  for (const Row& row : rows) {
    const AttenuationCoefficients mu = LookupAttenuation(Lookups(data), row.energy);
    EXPECT_NEAR(mu.coherent / Coherent(row.energy), 1, 1e-12) << row.name;
    EXPECT_NEAR(mu.incoherent / Incoherent(row.energy), 1, 1e-12) << row.name;
    EXPECT_NEAR(mu.photoelectric / Photo(row.energy), 1, 1e-12) << row.name;
  }
}

TEST(LookupAttenuation, AnEnergyOnARowGivesThatRowExactly) {
  // Row 2's neighbours are far off, so interpolating from below (t = 1) would not round back
  // to row 2's values; starting from row 2 itself (t = 0) gives exp(ln) of them.
  // The same from the table itself, as the reference computes it.
  for (const bool prepared : {false, true}) {
    PhysicsData data;
    data.PhantomCoefficients[1] = {0, 1e-200, 1e+200, 1e-150, 1};
    data.PhantomCoefficients[2] = {0, 0.3702, 0.1791, 0.0123, 30.1};
    data.PhantomCoefficients[3] = {0, 1e+100, 1e-100, 1e+250, 1e6};
    data.PhantomRows = 3;
    const AttenuationCoefficients mu = prepared ? LookupAttenuation(Lookups(data), 30.1)
                                                : testing::ReferenceLookupAttenuation(data, 30.1);
    EXPECT_EQ(mu.coherent, std::exp(std::log(0.3702))) << prepared;
    EXPECT_EQ(mu.incoherent, std::exp(std::log(0.1791))) << prepared;
    EXPECT_EQ(mu.photoelectric, std::exp(std::log(0.0123))) << prepared;
    EXPECT_DOUBLE_EQ(mu.coherent, 0.3702) << prepared;
  }
}

TEST(LookupAttenuation, TotalIsTheSumInOrder) {
  const Lookups lookups(PowerLawTable());
  for (double e : {3.0, 5.0, 17.25, 60.0, 149.5, 300.0}) {
    const AttenuationCoefficients mu = LookupAttenuation(lookups, e);
    EXPECT_EQ(mu.total, (mu.coherent + mu.incoherent) + mu.photoelectric) << e;
  }
}

TEST(LookupAttenuation, DeliveredTableAtItsOwnRowsAndEnds) {
  PhysicsData data;
  Rng rng;
  ASSERT_TRUE(testing::LoadRealData(data, rng));
  const Lookups lookups(data);
  for (int r = 2; r <= 36; ++r) {
    const auto& row = data.PhantomCoefficients[r];
    const AttenuationCoefficients mu = LookupAttenuation(lookups, row[4]);
    EXPECT_DOUBLE_EQ(mu.coherent, row[1]) << r;
    EXPECT_DOUBLE_EQ(mu.incoherent, row[2]) << r;
    EXPECT_DOUBLE_EQ(mu.photoelectric, row[3]) << r;
  }
  // Every energy a photon can have lies inside the table and gives positive, finite values.
  for (double e = 5; e <= 149.5; e += 0.25) {
    const AttenuationCoefficients mu = LookupAttenuation(lookups, e);
    ASSERT_TRUE(std::isfinite(mu.total) && mu.photoelectric > 0 && mu.coherent > 0 &&
                mu.incoherent > 0)
        << e;
  }
}

// The prepared lookups give the bits of the lookup from the table itself: at every bin energy,
// at and beside every row's energy, beyond the ends, and at many energies in between; for the
// delivered table, one with fewer rows (zeros beyond them), one of power laws and one whose row
// count the file did not give.
TEST(LookupAttenuation, PreparedLookupsGiveTheSameBitsAsTheTable) {
  PhysicsData delivered;
  Rng rng;
  ASSERT_TRUE(testing::LoadRealData(delivered, rng));
  PhysicsData shortTable = delivered;
  shortTable.PhantomRows = 20;
  for (int r = 21; r <= kPhantomRows; ++r) shortTable.PhantomCoefficients[r] = {};
  PhysicsData powerLaws = PowerLawTable();
  powerLaws.PhantomRows = kPhantomRows;
  PhysicsData noRowCount = PowerLawTable();

  for (const PhysicsData* table : {&delivered, &shortTable, &powerLaws, &noRowCount}) {
    const Lookups prepared(*table);
    std::vector<double> energies;
    for (int bin = 0; bin <= kEnergyBins + 2; ++bin) energies.push_back(0.5 * bin);
    for (int r = 1; r <= kPhantomRows; ++r) {
      const double e = table->PhantomCoefficients[r][4];
      energies.insert(energies.end(), {e, std::nextafter(e, 0.0), std::nextafter(e, 1e9)});
    }
    Rng draws;
    draws.Fill();
    for (int k = 0; k < 20000; ++k)
      energies.push_back(1 + 200 * draws.NextRandom() + 1e-3 * draws.NextRandom());
    energies.insert(energies.end(), {0.1, 1e-9, 1e6, -1.0, std::nan("")});
    for (double e : energies) {
      const AttenuationCoefficients a = testing::ReferenceLookupAttenuation(*table, e);
      const AttenuationCoefficients b = LookupAttenuation(prepared, e);
      const double as[] = {a.coherent, a.incoherent, a.photoelectric, a.total};
      const double bs[] = {b.coherent, b.incoherent, b.photoelectric, b.total};
      for (int c = 0; c < 4; ++c) {
        ASSERT_TRUE(as[c] == bs[c] || (std::isnan(as[c]) && std::isnan(bs[c])))
            << "energy " << e << " column " << c << ": " << as[c] << " from the table, " << bs[c]
            << " prepared";
      }
    }
  }
}

}  // namespace
}  // namespace scatrix

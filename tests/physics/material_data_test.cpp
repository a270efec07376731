// The delivered material.dat against its layout and against published total mass attenuation
// coefficients (coherent scattering included). The file is read here with a reader of its own,
// independent of the program's loader.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace {

// Every numeric item of the file, in order; commas, line breaks and blanks separate items.
std::vector<double> ReadItems(const std::filesystem::path& path) {
  const std::string text = scatrix::testing::ReadFile(path);
  std::vector<double> items;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A run of separators counts as one, so two commas in a row make no empty item, and separators
    // at the end of the file make none either.
    const std::size_t start = text.find_first_not_of(", \t\r\n", pos);
    if (start == std::string::npos) break;
    std::size_t end = text.find_first_of(", \t\r\n", start);
    if (end == std::string::npos) end = text.size();
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, value);
    // The number must fill the whole item: for "1.5x" from_chars stops at the x, ptr falls short
    // of the item's end, and the item is reported.
    if (ec != std::errc() || ptr != text.data() + end) {
      ADD_FAILURE() << "not a number: " << text.substr(start, end - start);
    }
    // A bad item still takes its place in the list, so the items after it keep their positions and
    // the count stays that of the file.
    items.push_back(value);
    pos = end;
  }
  return items;
}

struct PhantomRow {
  double energyKeV, coherent, incoherent, photoelectric;
};

// When the item count does not fit the layout the vectors stay empty, while itemCount and perhaps
// rowCount are set; the tests therefore check sizes before they index.
struct MaterialTables {
  std::size_t itemCount = 0;
  int rowCount = 0;
  std::vector<PhantomRow> phantom;
  std::vector<double> grid, cumulative, scatterFn;
  std::vector<double> tungsten, aluminium, copper;  // index i - 1 holds 0.5 x i keV
};

MaterialTables ReadTables() {
  const std::vector<double> items = ReadItems(scatrix::testing::MaterialFile());
  MaterialTables t;
  t.itemCount = items.size();
  if (items.size() < 2) return t;
  t.rowCount = static_cast<int>(items[0]);
  // 1937 is 2 header numbers, 45 grid points of 3 items and 3 metals of 300 pairs: 2 + 135 + 1800.
  // The range of rowCount is tested first, so a negative count never enters the unsigned product,
  // and past this line no index below can leave the list.
  if (t.rowCount < 2 || t.rowCount > 37 || items.size() != 1937u + 4u * t.rowCount) return t;
  // Starts behind the two header numbers; the second of them is not used here.
  std::size_t k = 2;
  for (int r = 0; r < t.rowCount; ++r, k += 4) {
    // The file gives phantom energies in MeV: 0.02 becomes 20 keV.
    t.phantom.push_back({items[k] * 1000.0, items[k + 1], items[k + 2], items[k + 3]});
  }
  for (int p = 0; p < 45; ++p, k += 3) {
    t.grid.push_back(items[k]);
    t.cumulative.push_back(items[k + 1]);
    t.scatterFn.push_back(items[k + 2]);
  }
  // The order of this list is the order of the blocks in the file. The first item of a pair is
  // skipped, since the position alone gives the energy.
  for (std::vector<double>* mu : {&t.tungsten, &t.aluminium, &t.copper}) {
    for (int i = 0; i < 300; ++i, k += 2) mu->push_back(items[k + 1]);
  }
  return t;
}

const MaterialTables& Tables() {
  // Read once, at the first call, so an unreadable item is reported as a failure of whichever test
  // asks first.
  static const MaterialTables tables = ReadTables();
  return tables;
}

// Total linear coefficient of the phantom at `energy` keV, interpolated log-log per process
// between the first row above the energy (searched from row 2) and the row before it.
double PhantomTotal(const std::vector<PhantomRow>& rows, double energy) {
  // Needs at least two rows. The search stops at the last row, so an energy beyond it is
  // extrapolated from the last two; an energy equal to an inner row's gives t = 0 in the bracket
  // above it.
  std::size_t i = 1;
  while (i + 1 < rows.size() && energy >= rows[i].energyKeV) ++i;
  const PhantomRow& lo = rows[i - 1];
  const PhantomRow& hi = rows[i];
  const double t = (std::log(energy) - std::log(lo.energyKeV)) /
                   (std::log(hi.energyKeV) - std::log(lo.energyKeV));
  // A straight line in the logarithms: halfway, between 4 and 1, it gives 2, not 2.5. Both values
  // must be above zero.
  auto mu = [t](double a, double b) {
    return std::exp(std::log(a) + t * (std::log(b) - std::log(a)));
  };
  return (mu(lo.coherent, hi.coherent) + mu(lo.incoherent, hi.incoherent)) +
         mu(lo.photoelectric, hi.photoelectric);
}

TEST(MaterialData, HoldsExactlyTheItemsOfItsLayout) {
  const MaterialTables& t = Tables();
  ASSERT_GE(t.rowCount, 2);
  ASSERT_LE(t.rowCount, 37);
  EXPECT_EQ(t.itemCount, 1937u + 4u * t.rowCount);
  EXPECT_EQ(t.phantom.size(), static_cast<std::size_t>(t.rowCount));
}

TEST(MaterialData, PhantomRowsAscendAndCoverEverySourceEnergy) {
  const std::vector<PhantomRow>& rows = Tables().phantom;
  ASSERT_GE(rows.size(), 2u);
  EXPECT_LE(rows[0].energyKeV, 5.0)
      << "a photon at the 5 keV cut-off interpolates, not extrapolates";
  // Keeps 149.5 keV inside the last bracket.
  EXPECT_GT(rows.back().energyKeV, 149.5);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE("row " + std::to_string(r + 1));
    if (r > 0) {
      // Two equal energies would make the divisor in PhantomTotal zero.
      EXPECT_GT(rows[r].energyKeV, rows[r - 1].energyKeV);
    }
    EXPECT_GT(rows[r].coherent, 0.0);
    EXPECT_GT(rows[r].incoherent, 0.0);
    EXPECT_GT(rows[r].photoelectric, 0.0);
  }
}

struct WaterReference {
  const char* name;
  double energyKeV;
  double massAttenuation;  // cm2/g, liquid water at 1.000 g/cm3
};

TEST(MaterialData, WaterMatchesPublishedAttenuation) {
  const WaterReference rows[] = {
      {"20 keV", 20.0, 0.8096},
      {"60 keV", 60.0, 0.2059},
      {"100 keV", 100.0, 0.1707},
  };
  ASSERT_GE(Tables().phantom.size(), 2u);
  for (const WaterReference& row : rows) {
    SCOPED_TRACE(row.name);
    // The table holds linear coefficients per cm; dividing by the density of water, 1 g/cm3, gives
    // cm2/g.
    const double massAttenuation = PhantomTotal(Tables().phantom, row.energyKeV) / 1.0;
    EXPECT_NEAR(massAttenuation, row.massAttenuation, 0.02 * row.massAttenuation);
  }
}

struct MetalReference {
  const char* name;
  // A pointer to member, so that a row can name its table before the file is read.
  const std::vector<double> MaterialTables::*table;
  double density;  // g/cm3
  double energyKeV;
  double massAttenuation;  // cm2/g
};

TEST(MaterialData, FilterAndTargetMetalsMatchPublishedAttenuation) {
  const MetalReference rows[] = {
      {"aluminium 30 keV", &MaterialTables::aluminium, 2.699, 30.0, 1.128},
      {"aluminium 80 keV", &MaterialTables::aluminium, 2.699, 80.0, 0.2018},
      {"copper 50 keV", &MaterialTables::copper, 8.96, 50.0, 2.613},
      {"copper 100 keV", &MaterialTables::copper, 8.96, 100.0, 0.4584},
      {"tungsten 60 keV", &MaterialTables::tungsten, 19.3, 60.0, 3.713},
      {"tungsten 80 keV", &MaterialTables::tungsten, 19.3, 80.0, 7.810},
  };
  for (const MetalReference& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<double>& mu = Tables().*row.table;
    ASSERT_EQ(mu.size(), 300u);
    // 30 keV is bin 60, held at index 59. Rounding keeps the quotient from being cut to the bin
    // below.
    const int bin = static_cast<int>(std::lround(row.energyKeV / 0.5));
    EXPECT_NEAR(mu[bin - 1] / row.density, row.massAttenuation, 0.02 * row.massAttenuation);
  }
}

TEST(MaterialData, TungstenKEdgeLiesBetweenBins139And140) {
  // Indices 137 to 140 hold 69.0, 69.5, 70.0 and 70.5 keV, so the edge must show as a jump from
  // index 138 to 139.
  const std::vector<double>& mu = Tables().tungsten;
  ASSERT_EQ(mu.size(), 300u);
  EXPECT_LT(mu[138], mu[137]) << "no edge between 69.0 and 69.5 keV";
  EXPECT_GT(mu[139], 3.0 * mu[138]) << "the K edge at 69.525 keV";
  EXPECT_LT(mu[140], mu[139]) << "no edge between 70.0 and 70.5 keV";
}

TEST(MaterialData, AttenuationTablesAreFiniteAndPositive) {
  struct Named {
    const char* name;
    const std::vector<double>* mu;
  };
  const MaterialTables& t = Tables();
  for (const Named& table : {Named{"tungsten", &t.tungsten}, Named{"aluminium", &t.aluminium},
                             Named{"copper", &t.copper}}) {
    ASSERT_EQ(table.mu->size(), 300u) << table.name;
    for (int i = 0; i < 300; ++i) {
      EXPECT_TRUE(std::isfinite((*table.mu)[i]) && (*table.mu)[i] > 0.0)
          << table.name << " bin " << i + 1;
    }
  }
}

TEST(MaterialData, MomentumTransferGridSpansZeroToTen) {
  const std::vector<double>& x = Tables().grid;
  ASSERT_EQ(x.size(), 45u);
  // 5.0 / 12.4, about 0.403, is the largest momentum transfer of a 5 keV photon, reached in
  // backscatter: energy over 12.4 keV angstrom is the inverse wavelength.
  EXPECT_LT(x[0], 5.0 / 12.4) << "the lowest energy must reach the first bracket";
  EXPECT_EQ(x[44], 10.0);
  for (int p = 1; p < 45; ++p) EXPECT_GT(x[p], x[p - 1]) << "point " << p + 1;
}

TEST(MaterialData, CoherentCumulativeRisesFromWaterFormFactor) {
  const MaterialTables& t = Tables();
  ASSERT_EQ(t.cumulative.size(), 45u);
  EXPECT_FALSE(t.cumulative[0] == t.cumulative[1] && t.cumulative[0] > 0.0);
  for (int p = 1; p < 45; ++p) EXPECT_GT(t.cumulative[p], t.cumulative[p - 1]) << "point " << p + 1;
  // Near x = 0 the form factor of water is its 2 + 64 squared electron charges, so the
  // integral of F^2 d(x^2) starts as 66 x^2.
  ASSERT_EQ(t.grid[0], 0.0);
  EXPECT_EQ(t.cumulative[0], 0.0);
  // This is the x of the second grid point, not yet squared; the product below squares it.
  const double x2 = t.grid[1];
  EXPECT_NEAR(t.cumulative[1], 66.0 * x2 * x2, 0.01 * 66.0 * x2 * x2);
}

TEST(MaterialData, IncoherentFunctionRisesToTheTenElectronsOfWater) {
  const std::vector<double>& s = Tables().scatterFn;
  ASSERT_EQ(s.size(), 45u);
  for (int p = 0; p < 45; ++p) {
    EXPECT_GE(s[p], 0.0) << "point " << p + 1;
    EXPECT_LE(s[p], s[44]) << "point " << p + 1 << " above the normaliser of the rejection test";
  }
  // Two electrons from hydrogen and eight from oxygen: at a large momentum transfer all ten
  // scatter as if free.
  EXPECT_NEAR(s[44], 10.0, 0.01);
}

}  // namespace

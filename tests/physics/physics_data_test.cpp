#include "physics/physics_data.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "physics/data_items.h"
#include "tests/physics/material_fixture.h"
#include "tests/support/expected_file.h"
#include "tests/support/files.h"

namespace scatrix {
namespace {

using testing::BuildMaterial;
using testing::CoefficientItem;
using testing::EnergyItem;
using testing::GridItems;
using testing::JoinAll;
using testing::JoinRows;
using testing::LineOf;
using testing::MaterialFixture;

void ExpectSameTables(const PhysicsData& actual, const PhysicsData& expected) {
  EXPECT_EQ(actual.PhantomCoefficients, expected.PhantomCoefficients);
  EXPECT_EQ(actual.MomentumTransferGrid, expected.MomentumTransferGrid);
  EXPECT_EQ(actual.CoherentCumulative, expected.CoherentCumulative);
  EXPECT_EQ(actual.IncoherentScatterFn, expected.IncoherentScatterFn);
  EXPECT_EQ(actual.IncoherentScatterFnMax, expected.IncoherentScatterFnMax);
  EXPECT_EQ(actual.CoherentCumulativeMax, expected.CoherentCumulativeMax);
  EXPECT_EQ(actual.TargetMu, expected.TargetMu);
  EXPECT_EQ(actual.AluminiumMu, expected.AluminiumMu);
  EXPECT_EQ(actual.CopperMu, expected.CopperMu);
}

PhysicsData Load(std::string_view text) {
  PhysicsData data;
  ReadPhysicsData(text, "material.dat", data);
  return data;
}

// The report for `text`, or "accepted".
std::string Report(std::string_view text) {
  try {
    Load(text);
  } catch (const DataFileError& error) {
    return error.what();
  }
  return "accepted";
}

TEST(PhysicsData, ValidFileLoadsToItsTables) {
  for (int rows : {2, 3, 37}) {
    const MaterialFixture f = BuildMaterial(rows);
    ExpectSameTables(Load(JoinRows(f.items, rows)), f.expected);
  }
}

TEST(PhysicsData, ThirtyEightRowsAreRefused) {
  MaterialFixture f = BuildMaterial(37);
  EXPECT_EQ(Report(JoinRows(f.items, 37)), "accepted");
  f.items[0] = "38";
  f.items.insert(f.items.begin() + EnergyItem(37) - 1, {"0.149", "1", "1", "1"});
  EXPECT_EQ(Report(JoinRows(f.items, 38)),
            "material.dat, item 1 (line 1): the phantom table holds at most 37 rows; N is 38");
}

TEST(PhysicsData, EnergyInMegaelectronvoltsIsStoredInKiloelectronvoltsInColumnFour) {
  const MaterialFixture f = BuildMaterial(3);
  ASSERT_EQ(f.items[EnergyItem(3) - 1], "0.15");
  const PhysicsData data = Load(JoinRows(f.items, 3));
  EXPECT_EQ(data.PhantomCoefficients[3][4], 150.0);
  EXPECT_EQ(data.PhantomCoefficients[1][4], 5.0);
  EXPECT_EQ(data.PhantomCoefficients[3][1], 0.031);
  EXPECT_EQ(data.PhantomCoefficients[3][3], 5.0 / 9);
  for (int r = 4; r <= 37; ++r) EXPECT_EQ(data.PhantomCoefficients[r], (std::array<double, 5>{}));
  EXPECT_EQ(data.PhantomCoefficients[0], (std::array<double, 5>{}));
}

TEST(PhysicsData, LayoutsOfTheSameItemsLoadIdentically) {
  const MaterialFixture f = BuildMaterial(5);
  struct Row {
    const char* name;
    std::string text;
  };
  const Row rows[] = {
      {"rows", JoinRows(f.items, 5)},
      {"one per line", JoinAll(f.items, "\n")},
      {"all on one line with commas", JoinAll(f.items, ",")},
      {"blank-separated", JoinAll(f.items, " \t ")},
      {"blanks around commas", "  " + JoinAll(f.items, " , ") + "  "},
      {"CR LF", JoinRows(f.items, 5, ",", "\r\n")},
      {"lone CR", JoinRows(f.items, 5, ",", "\r")},
      {"byte-order mark", "\xEF\xBB\xBF" + JoinRows(f.items, 5)},
      {"empty lines between rows", "\n\n" + JoinRows(f.items, 5, ",", "\n \n\t\n")},
      {"no final line break", JoinAll(f.items, "\n")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectSameTables(Load(row.text), f.expected);
  }
}

TEST(PhysicsData, ItemsAfterTheLastCopperCoefficientAreNeverLookedAt) {
  const MaterialFixture f = BuildMaterial(3);
  const std::string file = JoinRows(f.items, 3);
  const std::string tails[] = {"1,2,3\n", "not numbers at all\n", ",,\n", "1e999,nan,inf",
                               std::string("\0\xff", 2)};
  for (const std::string& tail : tails) {
    ExpectSameTables(Load(file + tail), f.expected);
  }
  std::string lastLine = JoinAll(f.items, ",");
  ExpectSameTables(Load(lastLine + ", text"), f.expected);
  ExpectSameTables(Load(lastLine + " text"), f.expected);
  ExpectSameTables(Load(lastLine + ",,"), f.expected);
}

TEST(PhysicsData, IgnoredNumbersDoNotMatter) {
  const MaterialFixture f = BuildMaterial(4);
  const GridItems at{4};
  std::vector<std::string> changed = f.items;
  changed[1] = "-12345.5e3";
  for (int b = 0; b < 3; ++b) {
    for (int i = 1; i <= 300; ++i) changed[at.Dropped(b, i) - 1] = b == 1 ? "0" : "-7";
  }
  ExpectSameTables(Load(JoinRows(changed, 4)), f.expected);
}

TEST(PhysicsData, TablesAreWrittenOnlyWhenTheWholeFileIsAccepted) {
  PhysicsData data;
  data.TargetMu[1] = 42;
  data.PhantomCoefficients[1][4] = 42;
  MaterialFixture f = BuildMaterial(3);
  f.items.pop_back();
  EXPECT_THROW(ReadPhysicsData(JoinRows(f.items, 3), "material.dat", data), DataFileError);
  EXPECT_EQ(data.TargetMu[1], 42);
  EXPECT_EQ(data.PhantomCoefficients[1][4], 42);
  EXPECT_EQ(data.CopperMu[1], 0);

  ReadPhysicsData(JoinRows(BuildMaterial(3).items, 3), "material.dat", data);
  ExpectSameTables(data, BuildMaterial(3).expected);
}

// A broken copy of the three-row fixture: the mutation, then the item and line the report must
// name and the words of the rule it must give.
struct Broken {
  const char* name;
  std::function<void(std::vector<std::string>&)> mutate;
  int item;
  const char* words;
};

constexpr int kRows = 3;
const GridItems kAt{kRows};

void Set(std::vector<std::string>& items, int number, std::string text) {
  items[number - 1] = std::move(text);
}

std::vector<Broken> BrokenFiles() {
  return {
      {"not_a_number", [](auto& v) { Set(v, CoefficientItem(2, 2), "abc"); }, CoefficientItem(2, 2),
       "\"abc\" is not a number; expected the incoherent coefficient of phantom row 2"},
      {"empty_item", [](auto& v) { Set(v, kAt.X(4), ""); }, kAt.X(4),
       "an empty item is not a number; expected the momentum transfer x at grid point 4"},
      {"decimal_comma", [](auto& v) { Set(v, kAt.Mu(0, 5), "1;5"); }, kAt.Mu(0, 5),
       "\"1;5\" is not a number"},
      {"infinity_word", [](auto& v) { Set(v, kAt.Incoherent(3), "inf"); }, kAt.Incoherent(3),
       "\"inf\" is not a number"},
      {"nan_word", [](auto& v) { Set(v, kAt.Coherent(3), "nan"); }, kAt.Coherent(3),
       "\"nan\" is not a number"},
      {"hex_number", [](auto& v) { Set(v, 2, "0x1A"); }, 2,
       "\"0x1A\" is not a number; expected the second header number"},
      {"not_finite", [](auto& v) { Set(v, kAt.Mu(1, 300), "1e999"); }, kAt.Mu(1, 300),
       "\"1e999\" is not a finite number; expected AluminiumMu entry 300"},
      {"ends_early", [](auto& v) { v.pop_back(); }, kAt.Mu(2, 300),
       "the file ends after item 1948; expected CopperMu entry 300"},
      {"ends_in_header", [](auto& v) { v.resize(1); }, 2,
       "the file ends after item 1; expected the second header number"},
      {"rows_above_37", [](auto& v) { Set(v, 1, "37.5"); }, 1,
       "the phantom table holds at most 37 rows; N is 37.5"},
      {"rows_not_whole", [](auto& v) { Set(v, 1, "2.5"); }, 1,
       "the number of phantom rows must be a whole number; N is 2.5"},
      {"rows_below_2", [](auto& v) { Set(v, 1, "1"); }, 1,
       "the phantom table needs at least 2 rows; N is 1"},
      {"energies_not_rising",
       [](auto& v) {
         Set(v, EnergyItem(1), "0.03");
         Set(v, EnergyItem(2), "0.02");
       },
       EnergyItem(2), "phantom energies must rise strictly; 0.02 MeV follows 0.03 MeV"},
      {"energies_equal", [](auto& v) { Set(v, EnergyItem(2), "0.005"); }, EnergyItem(2),
       "phantom energies must rise strictly; 0.005 MeV follows 0.005 MeV"},
      {"energy_not_above_0", [](auto& v) { Set(v, EnergyItem(1), "0"); }, EnergyItem(1),
       "phantom energies must be above 0; row 1 has 0 MeV"},
      {"coefficient_not_above_0", [](auto& v) { Set(v, CoefficientItem(3, 3), "-0.0"); },
       CoefficientItem(3, 3),
       "phantom coefficients must be above 0; the photoelectric coefficient of phantom row 3 is "
       "-0.0"},
      {"last_energy_too_low", [](auto& v) { Set(v, EnergyItem(3), "0.1495"); }, EnergyItem(3),
       "the last phantom energy must lie above 149.5 keV; row 3 has 0.1495 MeV"},
      {"grid_not_rising", [](auto& v) { Set(v, kAt.X(10), v[kAt.X(9) - 1]); }, kAt.X(10),
       "the momentum-transfer grid must rise strictly; 1.6 follows 1.6 at point 10"},
      {"grid_short_of_10", [](auto& v) { Set(v, kAt.X(45), "9.999"); }, kAt.X(45),
       "the momentum-transfer grid must reach 10 per angstrom at point 45; it ends at 9.999"},
      {"grid_starts_too_high", [](auto& v) { Set(v, kAt.X(1), testing::Write(5 / 12.4)); },
       kAt.X(1),
       "the momentum-transfer grid must start below 5/12.4 = 0.4032 per angstrom; it starts at "
       "0.4032258064516129"},
      {"coherent_decreasing", [](auto& v) { Set(v, kAt.Coherent(10), "0.6"); }, kAt.Coherent(10),
       "the coherent cumulative table must not decrease; 0.6 follows 0.64 at point 10"},
      {"coherent_0_at_45",
       [](auto& v) {
         for (int p = 1; p <= 45; ++p) Set(v, kAt.Coherent(p), "0");
       },
       kAt.Coherent(45),
       "the coherent cumulative table must end above 0 at point 45; it ends at 0"},
      {"coherent_first_two_equal",
       [](auto& v) {
         Set(v, kAt.Coherent(1), "0.01");
         Set(v, kAt.Coherent(2), "1e-2");
       },
       kAt.Coherent(2),
       "the coherent cumulative table must not start with two equal values above 0; points 1 and "
       "2 are both 1e-2"},
      {"coherent_rises_too_late",
       [](auto& v) {
         for (int p = 1; p <= 4; ++p) Set(v, kAt.Coherent(p), "0");
       },
       kAt.Coherent(5),
       "the coherent cumulative table must give momentum transfers below 5/12.4 = 0.4032 per "
       "angstrom; its first rise, up to point 5, starts at x = 0.6"},
      {"grid_starts_below_0", [](auto& v) { Set(v, kAt.X(1), "-1"); }, kAt.X(1),
       "the momentum-transfer grid must not start below 0; it starts at -1"},
      {"grid_step_overflows",
       [](auto& v) {
         Set(v, kAt.X(1), "-1.7e308");
         Set(v, kAt.X(2), "1.7e308");
       },
       kAt.X(1), "the momentum-transfer grid must not start below 0; it starts at -1.7e308"},
      {"coherent_dominates_below_60_keV",
       [](auto& v) {
         for (int r = 1; r <= 2; ++r) {
           Set(v, CoefficientItem(r, 1), "1e300");
           Set(v, CoefficientItem(r, 2), "1e-300");
           Set(v, CoefficientItem(r, 3), "1e-300");
         }
       },
       CoefficientItem(1, 1),
       "phantom coefficients must lie above 0 and at most 1e9 per cm; the coherent coefficient at "
       "phantom row 1 is 1e300"},
      {"coefficient_above_1e9", [](auto& v) { Set(v, CoefficientItem(2, 2), "1.000001e9"); },
       CoefficientItem(2, 2),
       "phantom coefficients must lie above 0 and at most 1e9 per cm; the incoherent coefficient "
       "at phantom row 2 is 1.000001e9"},
      {"share_below_1e-300",
       [](auto& v) {
         Set(v, CoefficientItem(2, 1), "1e8");
         Set(v, CoefficientItem(2, 3), "1e-293");
       },
       CoefficientItem(2, 3),
       "each phantom coefficient must be at least 1e-300 of the three's total; at phantom row 2 "
       "the photoelectric coefficient 1e-293 is 1e-301 of 1e+08 per cm"},
      {"total_below_1e-300",
       [](auto& v) {
         for (int c = 1; c <= 3; ++c) Set(v, CoefficientItem(3, c), "3e-301");
       },
       CoefficientItem(3, 3),
       "the three phantom coefficients must add up to at least 1e-300 per cm; at phantom row 3 "
       "they add up to 9e-301"},
      {"extended_to_5_keV_overflows",
       [](auto& v) {
         Set(v, EnergyItem(1), "0.006");
         Set(v, EnergyItem(2), "0.006001");
       },
       CoefficientItem(2, 3),
       "phantom coefficients must lie above 0 and at most 1e9 per cm; the photoelectric "
       "coefficient at 5 keV (extended from rows 1 and 2) is inf"},
      {"energy_in_keV_not_finite", [](auto& v) { Set(v, EnergyItem(3), "1e306"); }, EnergyItem(3),
       "phantom energies in keV must be finite numbers; row 3 has 1e306 MeV"},
      {"energy_logarithms_equal",
       [](auto& v) {
         Set(v, EnergyItem(1), "0.009");
         Set(v, EnergyItem(2), "0.0090000000000000011");
       },
       EnergyItem(2),
       "phantom energies must rise by more than the rounding of their logarithms; "
       "0.0090000000000000011 MeV follows 0.009 MeV"},
      {"coherent_step_overflows",
       [](auto& v) {
         Set(v, kAt.Coherent(1), "-1.7e308");
         Set(v, kAt.Coherent(2), "1.7e308");
       },
       kAt.Coherent(2),
       "the coherent cumulative table must rise by finite steps; 1.7e308 follows -1.7e308 at "
       "point 2"},
      {"coherent_gives_x_below_0",
       [](auto& v) {
         Set(v, kAt.Coherent(1), "1");
         Set(v, kAt.Coherent(2), "1.01");
       },
       kAt.Coherent(2),
       "the coherent cumulative table must not give momentum transfers below 0; its first rise, "
       "up to point 2, starts at x = -20"},
      {"incoherent_above_1e300", [](auto& v) { Set(v, kAt.Incoherent(7), "1.1e300"); },
       kAt.Incoherent(7),
       "the incoherent scattering function must not exceed 1e300; 1.1e300 at point 7"},
      {"incoherent_negative", [](auto& v) { Set(v, kAt.Incoherent(5), "-1e-9"); },
       kAt.Incoherent(5),
       "the incoherent scattering function must not be negative; -1e-9 at point 5"},
      {"incoherent_0_at_45", [](auto& v) { Set(v, kAt.Incoherent(45), "0"); }, kAt.Incoherent(45),
       "the incoherent scattering function must be above 0 at point 45; it is 0"},
      {"target_mu_negative", [](auto& v) { Set(v, kAt.Mu(0, 1), "-0.5"); }, kAt.Mu(0, 1),
       "attenuation coefficients must not be negative; TargetMu entry 1 is -0.5"},
      {"aluminium_mu_negative", [](auto& v) { Set(v, kAt.Mu(1, 150), "-2"); }, kAt.Mu(1, 150),
       "attenuation coefficients must not be negative; AluminiumMu entry 150 is -2"},
      {"copper_mu_negative", [](auto& v) { Set(v, kAt.Mu(2, 300), "-1e-300"); }, kAt.Mu(2, 300),
       "attenuation coefficients must not be negative; CopperMu entry 300 is -1e-300"},
  };
}

std::string ExpectedReport(const Broken& row) {
  return "material.dat, item " + std::to_string(row.item) + " (line " +
         std::to_string(LineOf(kRows, row.item)) + "): " + row.words;
}

std::vector<std::string> BrokenItems(const Broken& row) {
  std::vector<std::string> items = BuildMaterial(kRows).items;
  row.mutate(items);
  return items;
}

TEST(PhysicsData, EachBrokenRuleIsRefusedWithItsReport) {
  for (const Broken& row : BrokenFiles()) {
    const std::string report = Report(JoinRows(BrokenItems(row), kRows));
    EXPECT_TRUE(report.starts_with(ExpectedReport(row))) << row.name << ":\n  " << report;
    EXPECT_EQ(report.find('\n'), std::string::npos) << row.name;
  }
}

TEST(PhysicsData, ReportGivesTheLineOfTheItem) {
  MaterialFixture f = BuildMaterial(3);
  Set(f.items, EnergyItem(1), "0.03");
  Set(f.items, EnergyItem(2), "0.02");
  EXPECT_EQ(Report(JoinRows(f.items, 3)),
            "material.dat, item 7 (line 3): phantom energies must rise strictly; 0.02 MeV follows "
            "0.03 MeV");
  EXPECT_EQ(Report(""),
            "material.dat, item 1 (line 1): the file holds no items; expected the number of "
            "phantom rows N");
  EXPECT_EQ(Report("3\r\n\r\n1,,\n"),
            "material.dat, item 3 (line 3): an empty item is not a number; expected the energy "
            "(MeV) of phantom row 1");
  EXPECT_EQ(Report("3\n0\n0.001,1,1,\n"),
            "material.dat, item 6 (line 3): an empty item is not a number; expected the "
            "photoelectric coefficient of phantom row 1");
  EXPECT_EQ(Report("3\n0\n,"),
            "material.dat, item 3 (line 3): an empty item is not a number; expected the energy "
            "(MeV) of phantom row 1");
  EXPECT_EQ(Report("3\n0\n0.001\x01x,1\n"),
            "material.dat, item 3 (line 3): \"0.001\\x01x\" is not a number; expected the energy "
            "(MeV) of phantom row 1");
  EXPECT_EQ(Report(std::string(100, '7')),
            "material.dat, item 1 (line 1): the phantom table holds at most 37 rows; N is "
            "777777777777777777777777...");
}

TEST(PhysicsData, ReportQuotesAnItemByThePrintableRule) {
  struct Row {
    const char* name;
    std::string item;
    const char* quoted;
  };
  const Row rows[] = {
      {"two-byte character kept", "1\xC3\xA9", "\"1\xC3\xA9\""},
      {"three-byte character kept", "\xEF\xBC\x91", "\"\xEF\xBC\x91\""},
      {"four-byte character kept", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"lone continuation byte", "1\x80", "\"1\\x80\""},
      {"Latin-1 byte", "1\xE9x", "\"1\\xe9x\""},
      {"truncated sequence", "\xE2\x82", "\"\\xe2\\x82\""},
      {"overlong slash", "\xC0\xAF", "\"\\xc0\\xaf\""},
      {"surrogate", "\xED\xA0\x80", "\"\\xed\\xa0\\x80\""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},
      {"C1 control", "\xC2\x85", "\"\\xc2\\x85\""},
      {"line separator", "\xE2\x80\xA8", "\"\\xe2\\x80\\xa8\""},
      {"right-to-left override", "1\xE2\x80\xAE", "\"1\\xe2\\x80\\xae\""},
      {"isolate", "\xE2\x81\xA6", "\"\\xe2\\x81\\xa6\""},
      {"backslash doubled", "1\\x41", "\"1\\\\x41\""},
      {"control byte and quote", "a\x01\"", "\"a\\x01\"\""},
      {"character cut by the limit", std::string(23, 'a') + "\xC3\xA9", nullptr},
      {"escaped character cut by the limit", std::string(23, 'a') + "\xE2\x80\xAE", nullptr},
  };
  for (const Row& row : rows) {
    const std::string report = Report("3\n0\n" + row.item + ",1\n");
    const std::string head = "material.dat, item 3 (line 3): ";
    if (row.quoted == nullptr) {
      EXPECT_EQ(report, head + "\"" + std::string(23, 'a') +
                            "...\" is not a number; expected the energy (MeV) of phantom row 1")
          << row.name;
    } else {
      EXPECT_EQ(report, head + row.quoted +
                            " is not a number; expected the energy (MeV) of "
                            "phantom row 1")
          << row.name;
    }
  }
}

TEST(PhysicsData, BoundaryValuesThatKeepTheRulesAreAccepted) {
  struct Row {
    const char* name;
    std::function<void(std::vector<std::string>&)> mutate;
  };
  const Row rows[] = {
      {"rows written with a point and an exponent", [](auto& v) { Set(v, 1, "0.3e1"); }},
      {"last energy just above 149.5 keV", [](auto& v) { Set(v, EnergyItem(3), "0.1496"); }},
      {"grid starting just below 5/12.4",
       [](auto& v) {
         Set(v, kAt.X(1), "0.4032");
         Set(v, kAt.X(2), "0.41");
         Set(v, kAt.X(3), "0.42");
       }},
      {"grid starting at 0 exactly", [](auto& v) { Set(v, kAt.X(1), "-0"); }},
      {"first phantom row above 5 keV", [](auto& v) { Set(v, EnergyItem(1), "0.006"); }},
      {"phantom coefficients of 1e9 per cm", [](auto& v) { Set(v, CoefficientItem(2, 1), "1e9"); }},
      {"a phantom coefficient 1e-300 of the total",
       [](auto& v) {
         Set(v, CoefficientItem(2, 1), "1");
         Set(v, CoefficientItem(2, 2), "1e-300");
         Set(v, CoefficientItem(2, 3), "1e-300");
       }},
      {"phantom coefficients adding up to 1e-300 per cm",
       [](auto& v) {
         Set(v, CoefficientItem(2, 1), "5e-301");
         Set(v, CoefficientItem(2, 2), "2.5e-301");
         Set(v, CoefficientItem(2, 3), "2.5e-301");
       }},
      {"incoherent function of 1e300", [](auto& v) { Set(v, kAt.Incoherent(45), "1e300"); }},
      {"grid starting above 0, incoherent function extended below 0",
       [](auto& v) {
         Set(v, kAt.X(1), "0.1");
         Set(v, kAt.Incoherent(1), "0");
       }},
      {"grid ending far above 10", [](auto& v) { Set(v, kAt.X(45), "1e6"); }},
      {"coherent table starting with two zeros", [](auto& v) { Set(v, kAt.Coherent(2), "0"); }},
      {"coherent table rising first from x = 0.4",
       [](auto& v) {
         for (int p = 1; p <= 3; ++p) Set(v, kAt.Coherent(p), "0");
       }},
      {"coherent table starting below 0",
       [](auto& v) {
         Set(v, kAt.Coherent(1), "-1");
         Set(v, kAt.Coherent(2), "0");
       }},
      {"coherent table flat in the middle",
       [](auto& v) { Set(v, kAt.Coherent(11), v[kAt.Coherent(10) - 1]); }},
      {"coherent table flat at the end",
       [](auto& v) { Set(v, kAt.Coherent(45), v[kAt.Coherent(44) - 1]); }},
      {"incoherent function 0 before point 45", [](auto& v) { Set(v, kAt.Incoherent(1), "0"); }},
      {"incoherent function falling", [](auto& v) { Set(v, kAt.Incoherent(20), "0.01"); }},
      {"attenuation coefficient 0", [](auto& v) { Set(v, kAt.Mu(2, 1), "-0"); }},
      {"tiny numbers round to 0", [](auto& v) { Set(v, kAt.Mu(0, 1), "1e-400"); }},
  };
  for (const Row& row : rows) {
    std::vector<std::string> items = BuildMaterial(kRows).items;
    row.mutate(items);
    EXPECT_EQ(Report(JoinRows(items, kRows)), "accepted") << row.name;
  }
}

std::filesystem::path FixtureDir() {
  return std::filesystem::path(SCATRIX_SOURCE_DIR) / "tests/physics/fixtures";
}

// The committed fixture of a broken row ends one item after the item it is refused at (so that
// an empty item keeps the comma that makes it), and each file stays small.
std::string FixtureText(const Broken& row) {
  std::vector<std::string> items = BrokenItems(row);
  if (static_cast<int>(items.size()) > row.item + 1) items.resize(row.item + 1);
  return JoinRows(items, kRows);
}

// The committed files are expected files: each holds what the rows above make of it
// (SCATRIX_REWRITE_EXPECTED=1 writes them from the rows).
TEST(PhysicsDataFixtures, CommittedFilesAreRefusedOrAcceptedAsNamed) {
  const std::filesystem::path dir = FixtureDir();
  std::vector<std::pair<std::string, std::string>> made{
      {"valid.dat", JoinRows(BuildMaterial(kRows).items, kRows)},
      {"valid_crlf_bom_blanks.dat",
       "\xEF\xBB\xBF" + JoinRows(BuildMaterial(kRows).items, kRows, " \t", "\r\n")}};
  for (const Broken& row : BrokenFiles())
    made.emplace_back(std::string(row.name) + ".dat", FixtureText(row));
  for (const auto& [name, text] : made) EXPECT_TRUE(testing::MatchesExpectedFile(dir / name, text));
  for (const char* valid : {"valid.dat", "valid_crlf_bom_blanks.dat"}) {
    SCOPED_TRACE(valid);
    ASSERT_TRUE(std::filesystem::exists(dir / valid));
    ExpectSameTables(Load(testing::ReadFile(dir / valid)), BuildMaterial(kRows).expected);
  }
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    files += entry.path().extension() == ".dat";
  EXPECT_EQ(files, static_cast<int>(BrokenFiles().size()) + 2);
  for (const Broken& row : BrokenFiles()) {
    const std::filesystem::path path = dir / (std::string(row.name) + ".dat");
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(Report(testing::ReadFile(path)).starts_with(ExpectedReport(row))) << row.name;
  }
}

// A private directory with a material file, removed afterwards.
class MaterialFile : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& text) {
    const std::filesystem::path path = dir_ / "material.dat";
    testing::WriteFile(path, text);
    return path;
  }
  // Why loading `path` was refused; empty when it was accepted.
  static std::optional<DataFileError> RefusalOf(const std::filesystem::path& path) {
    PhysicsData data;
    Rng rng;
    try {
      LoadPhysicsData(
          data, rng, [] { return std::string("10:00:00"); }, path);
    } catch (const DataFileError& error) {
      return error;
    }
    return std::nullopt;
  }
  const testing::ScratchFolder scratch_{"scatrix-physics"};
  const std::filesystem::path& dir_ = scratch_.path();
};

TEST_F(MaterialFile, LoadFillsAndWarmsTheGeneratorFromTheClockBeforeReading) {
  const MaterialFixture f = BuildMaterial(3);
  const std::filesystem::path path = Write(JoinRows(f.items, 3));
  PhysicsData data;
  Rng rng;
  rng.RngState.fill(1);
  int readings = 0;
  LoadPhysicsData(
      data, rng,
      [&readings] {
        ++readings;
        return std::string("10:00:00");
      },
      path);
  EXPECT_EQ(readings, 2);
  ExpectSameTables(data, f.expected);
  EXPECT_EQ(rng.RngIndexA, 19);
  EXPECT_EQ(rng.RngIndexB, 50);
  for (int k : {6992, 11612, 13998, 6999, 1608}) EXPECT_EQ(rng.NextRandom(), k / 16384.1);
}

TEST_F(MaterialFile, TakesMinutesFromTheFirstReadingAndSecondsFromTheSecond) {
  const std::filesystem::path path = Write(JoinRows(BuildMaterial(3).items, 3));
  PhysicsData data;
  Rng loaded;
  const char* readings[] = {"10:01:59", "10:02:03"};
  int next = 0;
  LoadPhysicsData(
      data, loaded, [&] { return std::string(readings[next++]); }, path);
  Rng reference;
  reference.Fill();
  for (int k = 0; k < 100 * 1 + 3 + 500; ++k) reference.NextRandom();
  for (int k = 0; k < 100; ++k) ASSERT_EQ(loaded.NextRandom(), reference.NextRandom());
}

TEST_F(MaterialFile, MissingFileIsReportedWithItsNameAndTheReason) {
  PhysicsData data;
  Rng rng;
  int readings = 0;
  const std::filesystem::path missing = dir_ / "material.dat";
  try {
    LoadPhysicsData(
        data, rng,
        [&readings] {
          ++readings;
          return std::string("10:00:00");
        },
        missing);
    FAIL() << "no report";
  } catch (const DataFileError& error) {
    EXPECT_EQ(std::string(error.what()),
              missing.string() + ": cannot be opened: No such file or directory");
  }
  EXPECT_EQ(readings, 2);
  EXPECT_EQ(rng.RngIndexA, 19);
}

// Whatever else stands under the name is refused as what it is, without waiting: a named pipe
// with no writer would hold a plain open up for ever, a device would be read without end.
TEST_F(MaterialFile, WhatIsNotARegularFileIsRefusedAsWhatItIs) {
  const std::filesystem::path path = dir_ / "material.dat";
  const struct {
    const char* name;
    std::function<void()> make;
    FileType type;
    const char* words;
  } rows[] = {
      {"folder", [&] { std::filesystem::create_directory(path); }, FileType::Folder, "a folder"},
      {"named pipe without a writer", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
       FileType::Pipe, "a named pipe"},
      {"socket",
       [&] {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(path.native().size(), sizeof address.sun_path);
         std::strcpy(address.sun_path, path.c_str());
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       },
       FileType::Socket, "a socket"},
      {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); },
       FileType::Device, "a device"},
      {"link to itself", [&] { std::filesystem::create_symlink("material.dat", path); },
       FileType::LinkLoop, "a loop of symbolic links"},
      {"link to nothing", [&] { std::filesystem::create_symlink("gone.dat", path); },
       FileType::LinkToNothing, "a symbolic link to nothing"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(path);
    row.make();
    std::promise<std::optional<DataFileError>> refusal;
    auto refused = refusal.get_future();
    std::thread load([&] { refusal.set_value(RefusalOf(path)); });
    if (refused.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ADD_FAILURE() << "Load waits";
      // A writer lets a reader held up in opening the pipe go on.
      const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      load.join();
      ::close(writer);
      continue;
    }
    load.join();
    const std::optional<DataFileError> error = refused.get();
    ASSERT_TRUE(error) << "accepted";
    EXPECT_EQ(std::string(error->what()),
              path.string() + ": " + row.words +
                  ", not a regular file; the physics data file must be a regular file");
    EXPECT_EQ(error->kind, DataFileError::Kind::NotRegular);
    EXPECT_EQ(error->type, row.type);
    EXPECT_EQ(error->file, path.string());
  }
}

// A file is refused by its size before a byte of it is read; one of the largest size taken is
// read (and refused by its first item).
TEST_F(MaterialFile, FileLargerThanTheLimitIsRefusedByItsSize) {
  const std::filesystem::path path = dir_ / "material.dat";
  for (const std::uintmax_t size : {kMaxDataFileBytes, kMaxDataFileBytes + 1}) {
    SCOPED_TRACE(size);
    testing::WriteFile(path, "x");
    std::filesystem::resize_file(path, size);
    const std::optional<DataFileError> error = RefusalOf(path);
    ASSERT_TRUE(error) << "accepted";
    if (size == kMaxDataFileBytes) {
      EXPECT_EQ(error->kind, DataFileError::Kind::Refused) << error->what();
      EXPECT_EQ(error->item, 1);
    } else {
      EXPECT_EQ(error->kind, DataFileError::Kind::TooLarge);
      EXPECT_EQ(error->file, path.string());
      EXPECT_EQ(std::string(error->what()),
                path.string() + ": larger than 64 MiB, too large to be a physics data file");
    }
  }
}

TEST_F(MaterialFile, RefusalNamesTheFileAsGiven) {
  const std::filesystem::path path = Write("3\n0\n0.1,1,1,x\n");
  PhysicsData data;
  Rng rng;
  try {
    LoadPhysicsData(
        data, rng, [] { return std::string("10:00:00"); }, path);
    FAIL() << "no report";
  } catch (const DataFileError& error) {
    EXPECT_EQ(std::string(error.what()),
              path.string() +
                  ", item 6 (line 3): \"x\" is not a number; expected the photoelectric "
                  "coefficient of phantom row 1");
  }
}

// A name is shown in the report by the printable rule, whatever its bytes, and kept as it is in
// the members a shell words its own report from.
TEST_F(MaterialFile, ReportShowsTheNameByThePrintableRule) {
  const std::filesystem::path path = dir_ / "\xE2\x80\xAEtad.\xFE\\";
  const std::string shown = dir_.string() + "/\\xe2\\x80\\xaetad.\\xfe\\\\";
  const struct {
    const char* name;
    std::function<void()> make;
    const char* rest;
  } rows[] = {
      {"missing", [] {}, ": cannot be opened: No such file or directory"},
      {"folder", [&] { std::filesystem::create_directory(path); },
       ": a folder, not a regular file; the physics data file must be a regular file"},
      {"refused item", [&] { testing::WriteFile(path, "x"); },
       ", item 1 (line 1): \"x\" is not a number; expected the number of phantom rows N"},
  };
  for (const auto& row : rows) {
    std::filesystem::remove_all(path);
    row.make();
    const std::optional<DataFileError> error = RefusalOf(path);
    ASSERT_TRUE(error) << row.name;
    EXPECT_EQ(std::string(error->what()), shown + row.rest) << row.name;
    if (error->kind != DataFileError::Kind::Unusable) {
      EXPECT_EQ(error->file, path.string()) << row.name;
    }
  }
}

TEST(DataItems, SplitsTheTextIntoItemsWithTheirLines) {
  struct Row {
    const char* name;
    std::string text;
    const char* expected;  // item@line, "_" for an empty item
  };
  const Row rows[] = {
      {"commas and line breaks", "1,2\n3", "1@1 2@1 3@2"},
      {"blanks separate", "1 2\t3", "1@1 2@1 3@1"},
      {"blanks around commas", " 1 , 2 \n", "1@1 2@1"},
      {"CR LF is one break", "1\r\n2\r\n\r\n3", "1@1 2@2 3@4"},
      {"lone CR", "1\r2", "1@1 2@2"},
      {"empty lines passed over", "\n\n 1\n\t\n2\n", "1@3 2@5"},
      {"two commas", "1,,2", "1@1 _@1"},
      {"comma at line start", "1\n,2", "1@1 _@2"},
      {"comma at the very start", ",1", "_@1"},
      {"comma before line break", "1,\n2", "1@1 _@1"},
      {"comma at the end", "1,2,", "1@1 2@1 _@1"},
      {"byte-order mark at the start",
       "\xEF\xBB\xBF"
       "1,2",
       "1@1 2@1"},
      {"byte-order mark later",
       "1\n\xEF\xBB\xBF"
       "2",
       "1@1 \xEF\xBB\xBF"
       "2@2"},
      {"other bytes belong to the item", "1;2\f3,4", "1;2\f3@1 4@1"},
      {"empty text", "", ""},
  };
  for (const Row& row : rows) {
    DataItemReader reader(row.text);
    std::string got;
    DataItem item;
    for (int guard = 0; guard < 20; ++guard) {
      const DataItemReader::Status status = reader.Next(item);
      if (status == DataItemReader::Status::End) break;
      if (!got.empty()) got += ' ';
      got += (status == DataItemReader::Status::EmptyItem ? std::string("_")
                                                          : std::string(item.text)) +
             "@" + std::to_string(item.line);
      if (status == DataItemReader::Status::EmptyItem) break;
    }
    EXPECT_EQ(got, row.expected) << row.name;
  }
}

TEST(DataItems, ItemNumbersCountFromOne) {
  DataItemReader reader("a\nb,c");
  DataItem item;
  for (int k = 1; k <= 3; ++k) {
    ASSERT_EQ(reader.Next(item), DataItemReader::Status::Item);
    EXPECT_EQ(item.number, k);
  }
  EXPECT_EQ(reader.Next(item), DataItemReader::Status::End);
  EXPECT_EQ(reader.ItemsRead(), 3);
  EXPECT_EQ(reader.LastItemLine(), 2);
}

TEST(DataItems, ReadsOrdinaryDecimalNumbersOnly) {
  struct Row {
    const char* text;
    NumberStatus status;
    double value;
  };
  const Row rows[] = {
      {"1", NumberStatus::Ok, 1},
      {"-2.5", NumberStatus::Ok, -2.5},
      {"+.5", NumberStatus::Ok, 0.5},
      {"5.", NumberStatus::Ok, 5},
      {"1e3", NumberStatus::Ok, 1000},
      {"1E-2", NumberStatus::Ok, 0.01},
      {"2.5e+1", NumberStatus::Ok, 25},
      {"0.30000000000000001665", NumberStatus::Ok, 0.3},
      {"1e-310", NumberStatus::Ok, 1e-310},
      {"1e-400", NumberStatus::Ok, 0},
      {"1000e-330", NumberStatus::Ok, 0},
      {"0.001e309", NumberStatus::Ok, 1e306},
      {"1e-99999999999", NumberStatus::Ok, 0},
      {"1e999", NumberStatus::NotFinite, 0},
      {"-1e999", NumberStatus::NotFinite, 0},
      {"0.0000001e316", NumberStatus::NotFinite, 0},
      {"1e99999999999", NumberStatus::NotFinite, 0},
      {"", NumberStatus::NotANumber, 0},
      {".", NumberStatus::NotANumber, 0},
      {"-", NumberStatus::NotANumber, 0},
      {"+-1", NumberStatus::NotANumber, 0},
      {"e5", NumberStatus::NotANumber, 0},
      {"1e", NumberStatus::NotANumber, 0},
      {"1e+", NumberStatus::NotANumber, 0},
      {"1d3", NumberStatus::NotANumber, 0},
      {"inf", NumberStatus::NotANumber, 0},
      {"-infinity", NumberStatus::NotANumber, 0},
      {"nan", NumberStatus::NotANumber, 0},
      {"0x10", NumberStatus::NotANumber, 0},
      {"1.2.3", NumberStatus::NotANumber, 0},
      {"1 ", NumberStatus::NotANumber, 0},
      {"\xEF\xBC\x91", NumberStatus::NotANumber, 0},
  };
  for (const Row& row : rows) {
    double value = -99;
    EXPECT_EQ(ParseDataNumber(row.text, value), row.status) << '"' << row.text << '"';
    if (row.status == NumberStatus::Ok) {
      EXPECT_EQ(value, row.value) << '"' << row.text << '"';
    }
  }
  double value = 0;
  ASSERT_EQ(ParseDataNumber(std::string(400, '9'), value), NumberStatus::NotFinite);
  ASSERT_EQ(ParseDataNumber("0." + std::string(400, '0') + "1", value), NumberStatus::Ok);
  EXPECT_EQ(value, 0.0);
}

}  // namespace
}  // namespace scatrix

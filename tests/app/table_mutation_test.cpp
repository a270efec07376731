// Data files changed the way a careless edit or a wrong unit changes them, keeping the layout of the
// delivered file: every file the reader accepts must let a run reach its end, with every history
// within the interaction bound, finite counters and only finite coordinates drawn.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/handlers.h"
#include "app/simulation.h"
#include "core/memory_form.h"
#include "core/recording_surface.h"
#include "physics/physics_data.h"
#include "tests/support/files.h"
#include "tests/support/memory_window.h"
#include "transport/photon_history.h"

namespace scatrix {
namespace {

// The delivered file as lines of items.
using Lines = std::vector<std::vector<std::string>>;

Lines ReadShippedLines() {
  std::istringstream in(testing::ReadFile(testing::MaterialFile()));
  Lines lines;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> items;
    std::stringstream row(line);
    std::string item;
    while (std::getline(row, item, ',')) items.push_back(item);
    lines.push_back(items);
  }
  return lines;
}

std::string Join(const Lines& lines) {
  std::string text;
  for (const auto& items : lines) {
    for (std::size_t k = 0; k < items.size(); ++k) text += (k > 0 ? "," : "") + items[k];
    text += '\n';
  }
  return text;
}

// Line ranges of the delivered layout, 0-based.
constexpr int kFirstPhantomLine = 1, kPhantomLines = 37;
constexpr int kFirstGridLine = 38, kGridLines = 45;
constexpr int kFirstFilterLine = 83, kFilterLines = 300;

std::string Scaled(const std::string& item, double factor) {
  double value = 0;
  std::from_chars(item.data(), item.data() + item.size(), value);
  const double product = value * factor;
  if (!std::isfinite(product)) return "1e999";
  char text[40];
  return std::string(text, std::to_chars(text, text + sizeof text, product).ptr);
}

// One mutation: a band of lines of one block, some of its columns, one factor.
void Mutate(Lines& lines, std::mt19937_64& random) {
  const auto uniform = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  const double spans[] = {0.5, 3, 30, 300};
  const double span = spans[uniform(0, 3)];
  const double factor = std::pow(10.0, std::uniform_real_distribution<double>(-span, span)(random));
  int first, count, columnLo, columnHi;
  switch (uniform(0, 2)) {
    case 0:  // a band of phantom rows, one coefficient column or all three
      first = kFirstPhantomLine, count = kPhantomLines;
      columnLo = uniform(1, 4);
      columnHi = columnLo == 4 ? 3 : columnLo;
      if (columnLo == 4) columnLo = 1;
      break;
    case 1:  // a scattering column: the grid, the coherent cumulative or the incoherent function
      first = kFirstGridLine, count = kGridLines;
      columnLo = columnHi = uniform(0, 2);
      break;
    default:  // a band of one filter or target table
      first = kFirstFilterLine + kFilterLines * uniform(0, 2), count = kFilterLines;
      columnLo = columnHi = 1;
      break;
  }
  int lo = 0, hi = count - 1;
  if (uniform(0, 1) == 1) {
    lo = uniform(0, count - 1);
    hi = uniform(lo, count - 1);
  }
  for (int line = first + lo; line <= first + hi; ++line) {
    for (int c = columnLo; c <= columnHi; ++c) lines[line][c] = Scaled(lines[line][c], factor);
  }
}

// Checks every coordinate of every primitive as it is drawn.
class FiniteCheckSurface : public PrimitiveLogSurface {
 public:
  long long primitives = 0;
  long long nonFinite = 0;

 protected:
  void Log(const Primitive& p) override {
    ++primitives;
    if (!std::isfinite(p.a) || !std::isfinite(p.b) || !std::isfinite(p.c) || !std::isfinite(p.d)) {
      ++nonFinite;
    }
  }
};

struct Figures {
  int tried = 0, accepted = 0, refused = 0, spectrumRefused = 0;
  long long interactions = 0, abandonedRuns = 0, primitives = 0;
};

std::string ReportFor(const std::string& text) {
  PhysicsData data;
  try {
    ReadPhysicsData(text, "material.dat", data);
  } catch (const DataFileError& error) {
    return error.what();
  }
  return "accepted";
}

TEST(TableTraps, TrapsOfTheShippedFileAreRefusedByTheirRules) {
  const Lines shipped = ReadShippedLines();
  ASSERT_EQ(shipped.size(), 983u);
  ASSERT_EQ(ReportFor(Join(shipped)), "accepted");

  // Every collision below 60 keV coherent: the photoelectric share would round to 0 and each
  // flight to about 1e-300 cm.
  Lines coherentOnly = shipped;
  for (int line = kFirstPhantomLine; line < kFirstPhantomLine + kPhantomLines; ++line) {
    if (std::stod(coherentOnly[line][0]) < 0.060) {
      coherentOnly[line][1] = "1e300";
      coherentOnly[line][2] = coherentOnly[line][3] = "1e-300";
    }
  }
  EXPECT_EQ(ReportFor(Join(coherentOnly)),
            "material.dat, item 4 (line 2): phantom coefficients must lie above 0 and at most 1e9 "
            "per cm; the coherent coefficient at phantom row 1 is 1e300");

  // A grid step that overflows: the coherent sampler would give an infinite or undefined x.
  Lines wideGrid = shipped;
  wideGrid[kFirstGridLine][0] = "-1.7e308";
  wideGrid[kFirstGridLine + 1][0] = "1.7e308";
  EXPECT_EQ(ReportFor(Join(wideGrid)),
            "material.dat, item 151 (line 39): the momentum-transfer grid must not start below 0; "
            "it starts at -1.7e308");
}

// Files tried in one shard; the shards run as separate tests, so ctest can spread them.
constexpr int kFilesPerShard = 750;
constexpr int kShards = 4;

class TableMutations : public ::testing::TestWithParam<int> {};

TEST_P(TableMutations, EveryAcceptedFileRunsToTheEnd) {
  constexpr int kFiles = kFilesPerShard;
  constexpr int kPhotons = 200;
  const Lines shipped = ReadShippedLines();
  ASSERT_EQ(shipped.size(), 983u);
  const testing::ScratchFolder scratch("scatrix-mutation");
  const std::filesystem::path file = scratch / "material.dat";
  std::mt19937_64 random(20261223 + GetParam());
  Figures f;
  for (int n = 0; n < kFiles; ++n) {
    Lines lines = shipped;
    const int mutations = std::uniform_int_distribution<int>(1, 3)(random);
    for (int m = 0; m < mutations; ++m) Mutate(lines, random);
    const std::string text = Join(lines);
    testing::WriteFile(file, text);
    ++f.tried;

    testing::MemoryWindow<FiniteCheckSurface> window(testing::kWindowClock);
    Simulation& sim = window.sim;
    MemoryForm& form = window.form;
    try {
      Load(sim, file);
    } catch (const DataFileError& error) {
      ++f.refused;
      const std::string report = error.what();
      EXPECT_TRUE(report.starts_with(file.string() + ", item ")) << report;
      continue;
    }
    ++f.accepted;
    form.SetText(Field::Text6, std::to_string(kPhotons));
    const StartOutcome outcome = Start(sim);
    if (outcome == StartOutcome::Refused) {
      // Filter tables that absorb every photon, or the whole spectrum, are told to the user.
      ++f.spectrumRefused;
      continue;
    }
    ASSERT_EQ(outcome, StartOutcome::Ran) << "file " << n;
    const RunState& s = sim.state;
    EXPECT_EQ(s.TotalPhotons, kPhotons) << "file " << n;
    for (std::int64_t count :
         {s.PhotoCount, s.CoherentCount, s.IncoherentCount, s.TransmittedCount}) {
      EXPECT_GE(count, 0) << "file " << n;
      EXPECT_LE(count, std::int64_t{kPhotons} * kMaxInteractions) << "file " << n;
    }
    EXPECT_LE(s.TransmittedCount, kPhotons) << "file " << n;
    EXPECT_LE(form.messages.size(), 1u) << "the interaction bound is told once per run";
    f.abandonedRuns += static_cast<long long>(form.messages.size());
    f.interactions += s.PhotoCount + s.CoherentCount + s.IncoherentCount;
    for (const FiniteCheckSurface* p : {&window.picture1, &window.picture2, &window.picture3}) {
      EXPECT_EQ(p->nonFinite, 0) << "file " << n;
      f.primitives += p->primitives;
    }
    if (::testing::Test::HasFailure()) {
      std::ofstream(std::filesystem::temp_directory_path() /
                        ("scatrix-mutation-failed-" + std::to_string(GetParam()) + ".dat"),
                    std::ios::binary)
          << text;
      break;
    }
  }
  std::printf(
      "shard %d: files tried %d, accepted %d (spectrum refused %d), refused %d; interactions %lld, "
      "runs with an abandoned history %lld, primitives %lld\n",
      GetParam(), f.tried, f.accepted, f.spectrumRefused, f.refused, f.interactions,
      f.abandonedRuns, f.primitives);
  RecordProperty("files_tried", f.tried);
  RecordProperty("files_accepted", f.accepted);
  RecordProperty("files_refused", f.refused);
  // Enough of both kinds for the test to mean something.
  EXPECT_GT(f.accepted, kFiles / 4);
  EXPECT_GT(f.refused, kFiles / 10);
}

INSTANTIATE_TEST_SUITE_P(Shards, TableMutations, ::testing::Range(0, kShards));

}  // namespace
}  // namespace scatrix

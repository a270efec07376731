// Whole simulations with a fixed clock through Load and Start, compared with the results pinned
// in whole_run_expected.txt: counters, histogram, drawing primitives per picture and pumps, a
// digest of every primitive in drawing order (in all and per picture), and a digest of the
// generator, the counters and Text12 at the end of every photon, taken from the form inside
// RunSimulation as Start drives it. Some cases press Start or Clear inside a chosen pump: inside
// the pump of a track leg or of a histogram bar, so a run nested there leaves its own draws and
// state behind for the interrupted one. A change of the draw order, of a read of a draw before
// or after a pump, of the arithmetic of a direction or of a drawing step changes at least one
// of the results; a mismatch is told counter by counter, bin by bin, and for the primitives as
// the range where the two traces part.
//
// SCATRIX_REWRITE_EXPECTED=1 rewrites the blocks of the cases that run (all of them when the
// program runs without a filter) instead of comparing; commit the new file only when the change
// of results is intended. A case that differs writes its block into whole_run_expected.txt.actual
// beside the expected file (tests/support/expected_file.h), to be diffed with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <numeric>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/handlers.h"
#include "app/simulation.h"
#include "core/fields.h"
#include "core/memory_form.h"
#include "core/pumps.h"
#include "core/recording_surface.h"
#include "physics/physics_data.h"
#include "tests/support/expected_file.h"
#include "tests/support/files.h"
#include "tests/support/memory_window.h"

namespace scatrix {
namespace {

constexpr const char* kExpectedFile = SCATRIX_SOURCE_DIR "/tests/regression/whole_run_expected.txt";
constexpr testing::FixedClock kClock{"10:17:42"};

// FNV-1a over the bytes of each value.
class Digest {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= bytes[i];
      hash_ *= 1099511628211ull;
    }
  }
  void Add(double v) { Add(&v, sizeof v); }
  void Add(float v) { Add(&v, sizeof v); }
  void Add(int v) { Add(&v, sizeof v); }
  void Add(std::int64_t v) { Add(&v, sizeof v); }
  void Add(std::string_view s) { Add(s.data(), s.size()); }
  std::string Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
  }

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
};

// Every primitive of the three pictures in drawing order: the digest, the digest's first eight
// hex digits after 1, 2, 4, 8, ... primitives (to tell where two traces part), the count per
// picture, and the primitives drawn since the last pump (to tell which pump is which).
struct Trace {
  Digest digest;
  std::int64_t count = 0;
  std::vector<std::pair<std::int64_t, std::string>> prefixes;
  std::int64_t perPicture[4] = {};
  Digest perPictureDigest[4];
  std::vector<std::pair<int, Primitive::Op>> sincePump;

  void Note(int picture, Primitive::Op op) {
    ++count;
    ++perPicture[picture];
    if ((count & (count - 1)) == 0) prefixes.emplace_back(count, digest.Hex().substr(0, 8));
    sincePump.emplace_back(picture, op);
  }
};

// Hashes every primitive with the picture it went to, into the whole trace and into the
// picture's own digest.
class DigestSurface : public PrimitiveLogSurface {
 public:
  DigestSurface(int id, Trace& trace) : trace_(trace), id_(id) {}

 protected:
  void Log(const Primitive& p) override {
    for (Digest* d : {&trace_.digest, &trace_.perPictureDigest[id_]}) {
      d->Add(id_);
      d->Add(static_cast<int>(p.op) + 1);
      switch (p.op) {
        case Primitive::Op::Line:
        case Primitive::Op::Box:
        case Primitive::Op::FilledBox:
          for (float v : {p.a, p.b, p.c, p.d}) d->Add(v);
          d->Add(p.colour);
          break;
        case Primitive::Op::SetLineWidth: d->Add(static_cast<int>(p.a)); break;
        case Primitive::Op::Text:
          d->Add(p.a);
          d->Add(p.b);
          d->Add(std::string_view(p.text));
          break;
        case Primitive::Op::Clear: break;
      }
    }
    trace_.Note(id_, p.op);
  }

 private:
  Trace& trace_;
  int id_;
};

// The fields; at every write of Text5, which heads each photon once the one before has ended,
// it hashes what the photons so far have left: generator, counters and Text12.
class PhotonEndForm : public MemoryForm {
 public:
  void SetCount(Field field, std::int64_t value) override {
    if (field == Field::Text5) NoteEnd();
    MemoryForm::SetCount(field, value);
  }
  void NoteEnd() {
    const Rng& rng = sim->rng;
    for (int k = 1; k <= 55; ++k) digest.Add(rng.RngState[k]);
    digest.Add(rng.RngIndexA);
    digest.Add(rng.RngIndexB);
    for (int k = 1; k <= 3; ++k) digest.Add(rng.RandomDraws[k]);
    const RunState& s = sim->state;
    for (std::int64_t c :
         {s.TotalPhotons, s.PhotoCount, s.CoherentCount, s.IncoherentCount, s.TransmittedCount})
      digest.Add(c);
    digest.Add(GetText(Field::Text12));
  }
  const Simulation* sim = nullptr;
  Digest digest;
};

enum class PumpKind { Leg, Bar };
const char* KindName(PumpKind kind) { return kind == PumpKind::Leg ? "leg" : "bar"; }

// The kind of a pump from the primitives since the one before: a track leg draws into the plan
// and the side view, then pumps; a histogram bar is one filled box in the chart, then a pump.
bool IsKind(PumpKind kind, const std::vector<std::pair<int, Primitive::Op>>& since) {
  using Op = Primitive::Op;
  if (kind == PumpKind::Leg)
    return since == std::vector<std::pair<int, Op>>{{1, Op::Line}, {2, Op::Line}};
  return since == std::vector<std::pair<int, Op>>{{3, Op::FilledBox}};
}

// An entry typed before a Start: the field's name in the file, its number and the text.
struct Entry {
  const char* name;
  Field field;
  std::string text;
};
Entry Kv(std::string t) { return {"kv", Field::Text1, std::move(t)}; }
Entry Inherent(std::string t) { return {"inherent", Field::Text2, std::move(t)}; }
Entry Al(std::string t) { return {"al", Field::Text3, std::move(t)}; }
Entry Cu(std::string t) { return {"cu", Field::Text4, std::move(t)}; }
Entry Photons(std::string t) { return {"photons", Field::Text6, std::move(t)}; }
Entry Thickness(std::string t) { return {"thickness", Field::Text11, std::move(t)}; }

// A button pressed inside the `ordinal`-th pump of a kind, counted over the whole case; a Start
// takes the entries typed first.
struct Action {
  enum class Button { Start, Clear } button;
  PumpKind at;
  long long ordinal;
  std::vector<Entry> entries;
};

struct Case {
  const char* name;
  std::vector<Entry> entries;
  int starts;
  std::vector<Action> actions;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string DescribeEntries(const std::vector<Entry>& entries) {
  std::string text;
  for (const Entry& e : entries)
    text += std::string(text.empty() ? "" : " ") + e.name + "=" + e.text;
  return text;
}

// One block of the file: its lines as (key, rest), in order.
using Block = std::vector<std::pair<std::string, std::string>>;

void AddWrapped(Block& block, const std::string& key, const std::vector<std::string>& tokens,
                std::size_t perLine) {
  if (tokens.empty()) block.emplace_back(key, "");
  for (std::size_t i = 0; i < tokens.size(); i += perLine) {
    std::string line;
    for (std::size_t k = i; k < tokens.size() && k < i + perLine; ++k)
      line += (line.empty() ? "" : " ") + tokens[k];
    block.emplace_back(key, line);
  }
}

std::string Named(std::initializer_list<std::pair<const char*, std::int64_t>> values) {
  std::string text;
  for (const auto& [name, value] : values)
    text += std::string(text.empty() ? "" : " ") + name + "=" + std::to_string(value);
  return text;
}

// Runs a case: Load, the case's entries, its Starts through the handler, its scripted buttons.
Block RunCase(const Case& c) {
  Trace trace;
  testing::MemoryWindow<DigestSurface, ScriptedPump, PhotonEndForm> window(kClock, trace);
  Simulation& sim = window.sim;
  ScriptedPump& pump = window.pump;
  PhotonEndForm& form = window.form;
  form.sim = &sim;

  int depth = 0;
  const auto start = [&] {
    ++depth;
    const StartOutcome outcome = Start(sim);
    --depth;
    return outcome;
  };
  std::map<PumpKind, long long> seen;
  std::vector<bool> fired(c.actions.size(), false);
  std::vector<std::string> landed(c.actions.size());
  pump.onPump = [&](long long) {
    std::vector<PumpKind> kinds;
    for (PumpKind kind : {PumpKind::Leg, PumpKind::Bar})
      if (IsKind(kind, trace.sincePump)) kinds.push_back(kind);
    trace.sincePump.clear();
    for (PumpKind kind : kinds) {
      ++seen[kind];
      for (std::size_t i = 0; i < c.actions.size(); ++i) {
        const Action& a = c.actions[i];
        if (fired[i] || a.at != kind || a.ordinal != seen[kind]) continue;
        fired[i] = true;
        landed[i] = std::to_string(i + 1) + " " +
                    Named({{"depth", depth}, {"total", sim.state.TotalPhotons}});
        if (a.button == Action::Button::Clear) {
          Clear(sim);
          continue;
        }
        for (const Entry& e : a.entries) form.SetText(e.field, e.text);
        EXPECT_EQ(start(), StartOutcome::Ran) << "the Start of action " << i + 1;
      }
    }
  };

  if (const ::testing::AssertionResult loaded = testing::LoadMaterial(sim); !loaded) {
    ADD_FAILURE() << loaded.message();
    return {};
  }
  for (const Entry& e : c.entries) form.SetText(e.field, e.text);
  for (int k = 0; k < c.starts; ++k) {
    EXPECT_EQ(start(), StartOutcome::Ran)
        << "Start " << k + 1 << ": " << (form.reports.empty() ? "" : form.reports.back());
    form.NoteEnd();
  }
  for (std::size_t i = 0; i < c.actions.size(); ++i)
    EXPECT_TRUE(fired[i]) << "action " << i + 1 << " never found its pump";

  const RunState& s = sim.state;
  EXPECT_EQ(std::accumulate(s.EnergyHistogram.begin(), s.EnergyHistogram.end(), std::int64_t{0}),
            s.TotalPhotons)
      << "one histogram count per incident photon";

  Block block;
  block.emplace_back("settings",
                     DescribeEntries(c.entries) + " starts=" + std::to_string(c.starts));
  for (std::size_t i = 0; i < c.actions.size(); ++i) {
    const Action& a = c.actions[i];
    std::string what = std::to_string(i + 1) + " in " + KindName(a.at) + " pump " +
                       std::to_string(a.ordinal) + ": ";
    if (a.button == Action::Button::Clear) {
      what += "clear";
    } else {
      what += (a.entries.empty() ? "" : DescribeEntries(a.entries) + ", ") + "start";
    }
    block.emplace_back("action", what);
  }
  for (const std::string& l : landed) block.emplace_back("landed", l);
  block.emplace_back("counters", Named({{"total", s.TotalPhotons},
                                        {"photo", s.PhotoCount},
                                        {"coherent", s.CoherentCount},
                                        {"incoherent", s.IncoherentCount},
                                        {"transmitted", s.TransmittedCount}}));
  std::vector<std::string> bins;
  for (int j = 0; j <= 300; ++j)
    if (s.EnergyHistogram[j] != 0)
      bins.push_back(std::to_string(j) + ":" + std::to_string(s.EnergyHistogram[j]));
  AddWrapped(block, "histogram", bins, 12);
  Digest histogram;
  for (std::int64_t count : s.EnergyHistogram) histogram.Add(count);
  block.emplace_back("histogram-digest", histogram.Hex());
  block.emplace_back("primitives", Named({{"plan", trace.perPicture[1]},
                                          {"side", trace.perPicture[2]},
                                          {"chart", trace.perPicture[3]},
                                          {"pumps", pump.pumps}}));
  block.emplace_back("trace", trace.digest.Hex());
  block.emplace_back("pictures", "plan=" + trace.perPictureDigest[1].Hex() +
                                     " side=" + trace.perPictureDigest[2].Hex() +
                                     " chart=" + trace.perPictureDigest[3].Hex());
  std::vector<std::string> prefixes;
  for (const auto& [n, hex] : trace.prefixes) prefixes.push_back(std::to_string(n) + ":" + hex);
  AddWrapped(block, "trace-prefix", prefixes, 6);
  block.emplace_back("photons", form.digest.Hex());
  return block;
}

std::vector<std::string> Tokens(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  return tokens;
}

// The tokens "name<sep>value" of every line of a key, as a map.
std::map<std::string, std::string> Pairs(const Block& block, const std::string& key, char sep) {
  std::map<std::string, std::string> pairs;
  for (const auto& [k, rest] : block) {
    if (k != key) continue;
    for (const std::string& t : Tokens(rest)) {
      const auto at = t.find(sep);
      if (at != std::string::npos) pairs[t.substr(0, at)] = t.substr(at + 1);
    }
  }
  return pairs;
}

std::vector<std::string> Lines(const Block& block, const std::string& key) {
  std::vector<std::string> lines;
  for (const auto& [k, rest] : block)
    if (k == key) lines.push_back(rest);
  return lines;
}

// Readable differences: counter by counter, bin by bin, and for the trace the range of
// primitives where the two traces part.
std::vector<std::string> Differences(const Block& expected, const Block& actual) {
  std::vector<std::string> out;
  for (const char* key : {"settings", "action"}) {
    if (Lines(expected, key) != Lines(actual, key)) {
      out.push_back(std::string("the case's ") + key +
                    " differ from the file's (rewrite it on purpose)");
      for (const std::string& l : Lines(expected, key)) out.push_back("  file: " + l);
      for (const std::string& l : Lines(actual, key)) out.push_back("  case: " + l);
    }
  }
  for (const char* key : {"landed", "counters", "primitives"}) {
    const auto e = Lines(expected, key), a = Lines(actual, key);
    if (e == a) continue;
    if (e.size() == a.size()) {
      for (std::size_t i = 0; i < e.size(); ++i) {
        if (e[i] == a[i]) continue;
        const Block one{{key, e[i]}}, other{{key, a[i]}};
        const auto ep = Pairs(one, key, '='), ap = Pairs(other, key, '=');
        std::string line = std::string(key) + ":";
        for (const auto& [name, value] : ap)
          if (ep.count(name) == 0 || ep.at(name) != value)
            line += " " + name + " expected " + (ep.count(name) ? ep.at(name) : "none") +
                    ", actual " + value + ";";
        out.push_back(line + "  (expected \"" + e[i] + "\", actual \"" + a[i] + "\")");
      }
    } else {
      out.push_back(std::string(key) + ": expected " + std::to_string(e.size()) +
                    " lines, actual " + std::to_string(a.size()));
    }
  }
  {
    const auto e = Pairs(expected, "histogram", ':'), a = Pairs(actual, "histogram", ':');
    std::map<int, std::pair<std::string, std::string>> differ;
    for (const auto& [bin, count] : e)
      if (a.count(bin) == 0 || a.at(bin) != count)
        differ[std::stoi(bin)] = {count, a.count(bin) ? a.at(bin) : "0"};
    for (const auto& [bin, count] : a)
      if (e.count(bin) == 0) differ[std::stoi(bin)] = {"0", count};
    if (!differ.empty())
      out.push_back("histogram: " + std::to_string(differ.size()) + " bins differ");
    int shown = 0;
    for (const auto& [bin, counts] : differ) {
      if (++shown > 20) {
        out.push_back("  ...");
        break;
      }
      char energy[16];
      std::snprintf(energy, sizeof energy, "%.1f", 0.5 * bin);
      out.push_back("  bin " + std::to_string(bin) + " (" + energy + " keV): expected " +
                    counts.first + ", actual " + counts.second);
    }
  }
  if (Lines(expected, "trace") != Lines(actual, "trace")) {
    const auto e = Pairs(expected, "trace-prefix", ':'), a = Pairs(actual, "trace-prefix", ':');
    std::int64_t same = 0, parted = -1;
    for (std::int64_t n = 1;; n *= 2) {
      const auto key = std::to_string(n);
      if (e.count(key) == 0 || a.count(key) == 0) break;
      if (e.at(key) != a.at(key)) {
        parted = n;
        break;
      }
      same = n;
    }
    std::string line = "trace: expected " + Lines(expected, "trace").front() + ", actual " +
                       Lines(actual, "trace").front() + "; the first " + std::to_string(same) +
                       " primitives agree";
    if (parted > 0)
      line += ", the first difference is at primitive " + std::to_string(same + 1) + " to " +
              std::to_string(parted) + " (1-based, in drawing order)";
    else line += ", the first difference comes after primitive " + std::to_string(same);
    out.push_back(line);
  }
  for (const char* key : {"histogram-digest", "pictures", "photons"}) {
    const auto e = Lines(expected, key), a = Lines(actual, key);
    if (e == a) continue;
    out.push_back(std::string(key) + ": expected \"" + (e.empty() ? "" : e.front()) +
                  "\", actual \"" + (a.empty() ? "" : a.front()) + "\"");
  }
  return out;
}

constexpr const char* kHeader =
    "# Expected results of whole_run_test.cpp, one block per case; SCATRIX_REWRITE_EXPECTED=1\n"
    "# rewrites it (see the top of the test). settings: the entries typed after Load and the\n"
    "# number of Starts; action: a button pressed inside the n-th pump of a track leg or of a\n"
    "# histogram bar, counted over the case; landed: where it was pressed (depth 1 is a Start of\n"
    "# the case, 2 a Start nested in it) and TotalPhotons then. histogram: bin:count of every\n"
    "# non-empty bin, bin j holding 0.5 j keV; histogram-digest: FNV-1a of all 301 counts.\n"
    "# primitives: drawing calls per picture, and pumps. trace: FNV-1a of every primitive in\n"
    "# drawing order; pictures: the same per picture; trace-prefix n:h, the trace digest's first\n"
    "# eight hex digits after n primitives. photons: FNV-1a of the generator, the counters and\n"
    "# Text12 at every write of Text5 and after every Start.\n";

// The blocks of an expected file's text by case, and the order of the cases in it.
std::map<std::string, Block> ParseExpected(const std::string& text,
                                           std::vector<std::string>* order = nullptr) {
  std::map<std::string, Block> blocks;
  std::istringstream in(text);
  Block* current = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "case") {
      current = &blocks[rest];
      if (order) order->push_back(rest);
    } else if (current) {
      current->emplace_back(key, rest);
    }
  }
  return blocks;
}

// The text of an expected file with the block of case `name` set, the cases in `caseOrder`.
std::string WithBlock(const std::string& text, const std::vector<std::string>& caseOrder,
                      const std::string& name, const Block& block) {
  auto blocks = ParseExpected(text);
  blocks[name] = block;
  std::ostringstream out;
  out << kHeader;
  for (const std::string& n : caseOrder) {
    if (blocks.count(n) == 0) continue;
    out << "\ncase " << n << '\n';
    for (const auto& [key, rest] : blocks[n])
      out << key << (rest.empty() ? "" : " ") << rest << '\n';
  }
  return out.str();
}

const std::vector<Case>& Cases() {
  using B = Action::Button;
  // clang-format off
  static const std::vector<Case> cases{
      {"defaults", {Kv("100"), Inherent("2.5"), Al("1"), Cu("0"), Thickness("20"), Photons("1500")}, 2, {}},
      {"kv50_cu2mm", {Kv("50"), Inherent("2.5"), Al("1"), Cu("2"), Thickness("20"), Photons("1500")}, 2, {}},
      {"kv149_5_slab30cm", {Kv("149.5"), Inherent("2.5"), Al("1"), Cu("0"), Thickness("30"), Photons("1500")}, 2, {}},
      {"thickness0", {Kv("100"), Inherent("2.5"), Al("1"), Cu("0"), Thickness("0"), Photons("1500")}, 2, {}},
      // Starts inside legs' pumps: each interrupted photon's interaction is chosen with the
      // draw the nested run left in its slot (one such choice may well come out the same as with
      // the photon's own draw, several hardly all), and the run goes on with the nested run's
      // spectrum and slab.
      {"starts_in_leg_pumps",
       {Kv("100"), Inherent("2.5"), Al("1"), Cu("0"), Thickness("20"), Photons("1500")}, 2,
       {{B::Start, PumpKind::Leg, 1000, {Kv("70"), Cu("0.5"), Thickness("10"), Photons("300")}},
        {B::Start, PumpKind::Leg, 2000, {Photons("20")}},
        {B::Start, PumpKind::Leg, 2500, {Kv("120"), Thickness("30")}},
        {B::Start, PumpKind::Leg, 3000, {}},
        {B::Start, PumpKind::Leg, 3500, {}},
        {B::Start, PumpKind::Leg, 4000, {}}}},
      // A Start inside a bar's pump, between the energy draw and the entry-point draws.
      {"start_in_bar_pump",
       {Kv("100"), Inherent("2.5"), Al("1"), Cu("0"), Thickness("20"), Photons("1500")}, 2,
       {{B::Start, PumpKind::Bar, 700, {Kv("140"), Al("3"), Thickness("25"), Photons("300")}}}},
      // Clear inside a leg's pump of the first Start; in the second, a Start inside a leg's
      // pump, inside that run a Start inside a bar's pump, and inside that one a Clear.
      {"clear_and_nested_starts",
       {Kv("100"), Inherent("2.5"), Al("1"), Cu("0"), Thickness("20"), Photons("1500")}, 2,
       {{B::Clear, PumpKind::Leg, 500, {}},
        {B::Start, PumpKind::Leg, 6000, {Photons("100")}},
        {B::Start, PumpKind::Bar, 2000, {Kv("80"), Thickness("15"), Photons("200")}},
        {B::Clear, PumpKind::Bar, 2100, {}}}},
  };
  // clang-format on
  return cases;
}

class WholeRun : public ::testing::TestWithParam<Case> {};

TEST_P(WholeRun, GivesThePinnedResults) {
  const Case& c = GetParam();
  const Block actual = RunCase(c);
  if (actual.empty()) return;  // the data file was refused: the failure says why
  std::vector<std::string> order;
  for (const Case& each : Cases()) order.emplace_back(each.name);
  testing::EditExpected(kExpectedFile, [&](const std::string& text) {
    return WithBlock(text, order, c.name, actual);
  });
  if (testing::RewritingExpected()) {
    std::printf("rewrote case %s in %s\n", c.name, kExpectedFile);
    return;
  }
  const std::string written = testing::ActualFile(kExpectedFile).string();
  const auto blocks = ParseExpected(testing::ReadFile(kExpectedFile));
  const auto found = blocks.find(c.name);
  ASSERT_NE(found, blocks.end()) << "no case " << c.name << " in " << kExpectedFile
                                 << "; what this build gives is in " << written;
  const auto differences = Differences(found->second, actual);
  std::string report;
  for (const std::string& d : differences) report += "\n  " + d;
  EXPECT_TRUE(differences.empty()) << "case " << c.name << " differs from " << kExpectedFile << ":"
                                   << report << "\nwhat this build gives is in " << written;
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeRun, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace scatrix

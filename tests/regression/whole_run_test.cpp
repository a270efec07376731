// Whole simulations with a fixed clock, pinned: counters, histogram, a digest of every drawing
// primitive, and a digest of every photon's final state. A change of the draw order, of the
// arithmetic of a direction or of a drawing step changes at least one of them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <ostream>
#include <string>

#include "app/handlers.h"
#include "core/memory_form.h"
#include "core/recording_surface.h"
#include "core/simulation.h"
#include "source/source_photon.h"
#include "source/tube_spectrum.h"
#include "app/follow_photon.h"

namespace scatrix {
namespace {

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
  void Add(std::string_view s) { Add(s.data(), s.size()); }
  std::string Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
  }

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
};

// Hashes every primitive with the surface it went to, in the order they were drawn.
class DigestSurface : public DrawingSurface {
 public:
  DigestSurface(Digest& digest, int id) : digest_(digest), id_(id) {}
  void Line(float x1, float y1, float x2, float y2, int colour) override {
    Head(1);
    Four(x1, y1, x2, y2);
    digest_.Add(colour);
  }
  void Box(float x1, float y1, float x2, float y2, int colour) override {
    Head(2);
    Four(x1, y1, x2, y2);
    digest_.Add(colour);
  }
  void FilledBox(float x1, float y1, float x2, float y2, int colour) override {
    Head(3);
    Four(x1, y1, x2, y2);
    digest_.Add(colour);
  }
  void SetLineWidth(int pixels) override {
    Head(4);
    digest_.Add(pixels);
  }
  void Text(float x, float y, std::string_view text) override {
    Head(5);
    digest_.Add(x);
    digest_.Add(y);
    digest_.Add(text);
  }
  void Clear() override { Head(6); }

 private:
  void Head(int op) {
    digest_.Add(id_);
    digest_.Add(op);
  }
  void Four(float a, float b, float c, float d) {
    digest_.Add(a);
    digest_.Add(b);
    digest_.Add(c);
    digest_.Add(d);
  }
  Digest& digest_;
  int id_;
};

struct Setting {
  const char* name;
  const char* kv;
  const char* inherent;
  const char* al;
  const char* cu;
  const char* thickness;
};

struct Expected {
  std::int64_t total, photo, coherent, incoherent, transmitted;
  const char* histogram;
  const char* trace;
  const char* photons;
};

constexpr const char* kClock = "10:17:42";
constexpr int kPhotons = 1500;

struct Outcome {
  RunState state;
  std::string histogram, trace, photons;
};

void Enter(MemoryForm& form, const Setting& s) {
  form.SetText(Field::Text1, s.kv);
  form.SetText(Field::Text2, s.inherent);
  form.SetText(Field::Text3, s.al);
  form.SetText(Field::Text4, s.cu);
  form.SetText(Field::Text11, s.thickness);
  form.SetText(Field::Text6, std::to_string(kPhotons));
}

std::string HistogramDigest(const RunState& state) {
  Digest d;
  for (std::int64_t c : state.EnergyHistogram) d.Add(&c, sizeof c);
  return d.Hex();
}

// Load and two Starts through the handlers, every primitive hashed.
Outcome WholeRuns(const Setting& s) {
  Digest trace;
  DigestSurface p1(trace, 1), p2(trace, 2), p3(trace, 3);
  NullPump pump;
  MemoryForm form;
  Simulation sim({p1, p2, p3, pump, form}, [] { return std::string(kClock); });
  Load(sim, SCATRIX_SOURCE_DIR "/data/material.dat");
  Enter(form, s);
  EXPECT_EQ(Start(sim), StartOutcome::Ran);
  EXPECT_EQ(Start(sim), StartOutcome::Ran);
  return {sim.state, HistogramDigest(sim.state), trace.Hex(), {}};
}

// The same procedures photon by photon, hashing each photon's final state in full precision.
std::string PhotonDigest(const Setting& s) {
  NullSurface surface;
  NullPump pump;
  MemoryForm form;
  Simulation sim({surface, surface, surface, pump, form}, [] { return std::string(kClock); });
  Load(sim, SCATRIX_SOURCE_DIR "/data/material.dat");
  Enter(form, s);
  EXPECT_FALSE(BuildTubeSpectrum(sim).has_value());
  sim.state.PhantomThickness = std::stod(s.thickness);
  Digest d;
  PhotonState photon;
  for (int k = 0; k < kPhotons; ++k) {
    photon.colourIndex = 12;
    photon.primaryFlag = 1;
    SampleSourcePhoton(sim, photon);
    FollowPhoton(sim, photon);
    for (double v : {photon.energy, photon.x, photon.y, photon.z, photon.cosTheta,
                     photon.sinTheta, photon.cosPhi, photon.sinPhi})
      d.Add(v);
    d.Add(photon.colourIndex);
    d.Add(photon.primaryFlag);
  }
  return d.Hex();
}

struct Row {
  Setting setting;
  Expected expected;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.setting.name; }

class WholeRun : public ::testing::TestWithParam<Row> {};

TEST_P(WholeRun, GivesThePinnedPhotons) {
  const Row& row = GetParam();
  const Outcome out = WholeRuns(row.setting);
  const RunState& s = out.state;
  const std::int64_t histogramSum =
      std::accumulate(s.EnergyHistogram.begin(), s.EnergyHistogram.end(), std::int64_t{0});
  EXPECT_EQ(s.TotalPhotons, 2 * kPhotons);
  EXPECT_EQ(histogramSum, s.TotalPhotons);
  const std::string photons = PhotonDigest(row.setting);
  const Expected& e = row.expected;
  EXPECT_EQ(s.TotalPhotons, e.total);
  EXPECT_EQ(s.PhotoCount, e.photo);
  EXPECT_EQ(s.CoherentCount, e.coherent);
  EXPECT_EQ(s.IncoherentCount, e.incoherent);
  EXPECT_EQ(s.TransmittedCount, e.transmitted);
  EXPECT_EQ(out.histogram, e.histogram);
  EXPECT_EQ(out.trace, e.trace);
  EXPECT_EQ(photons, e.photons);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, WholeRun,
    ::testing::Values(
        Row{{"defaults", "100", "2.5", "1", "0", "20"},
            {3000, 1684, 815, 6426, 32, "2daef970737aa089", "9124f9ac9204a27e", "ace2b4296ba66ac6"}},
        Row{{"kv50_cu2mm", "50", "2.5", "1", "2", "20"},
            {3000, 1880, 969, 6131, 14, "bec0870688ffe783", "bc99efd272b2965b", "157b69d4551cda28"}},
        Row{{"kv149_5_slab30cm", "149.5", "2.5", "1", "0", "30"},
            {3000, 1529, 847, 7903, 20, "ecffc0685bf17d1d", "5cb60fa7ad3e6892", "a0285f3b0904a0fb"}},
        Row{{"thickness0", "100", "2.5", "1", "0", "0"},
            {3000, 0, 0, 0, 3000, "8b9bdb694acf3f25", "a4b14db20b8fa5f5", "0bb842b185ec5bd8"}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.setting.name); });

}  // namespace
}  // namespace scatrix

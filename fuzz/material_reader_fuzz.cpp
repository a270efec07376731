// Properties of the material.dat reader on arbitrary file texts. A refused file leaves the tables
// untouched and its report names the file and is valid UTF-8 on one line; an accepted file always
// meets every rule the reader enforces, and a run on its tables ends with only finite numbers
// drawn, every lookup and sampler result finite. For plain texts (items of digits, '-', '.' and
// exponents between commas or line breaks) an independent reading decides acceptance and the
// exact tables as well.
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/handlers.h"
#include "app/simulation.h"
#include "core/memory_form.h"
#include "core/pumps.h"
#include "core/recording_surface.h"
#include "fuzz/fuzz_check.h"
#include "physics/physics_data.h"
#include "transport/attenuation.h"
#include "transport/coherent.h"
#include "transport/incoherent.h"
#include "transport/lookups.h"
#include "transport/photon_history.h"

namespace {

using scatrix::DataFileError;
using scatrix::PhysicsData;

constexpr std::string_view kFileName = "fuzzed/material.dat";
constexpr int kMaxRows = 37;
constexpr int kGridPoints = 45;
constexpr int kEnergyBins = 300;

bool SameTables(const PhysicsData& a, const PhysicsData& b) {
  return a.PhantomCoefficients == b.PhantomCoefficients &&
         a.MomentumTransferGrid == b.MomentumTransferGrid &&
         a.CoherentCumulative == b.CoherentCumulative &&
         a.IncoherentScatterFn == b.IncoherentScatterFn &&
         a.IncoherentScatterFnMax == b.IncoherentScatterFnMax &&
         a.CoherentCumulativeMax == b.CoherentCumulativeMax && a.TargetMu == b.TargetMu &&
         a.AluminiumMu == b.AluminiumMu && a.CopperMu == b.CopperMu;
}

// Tables no reading can produce, to see whether a refused file wrote any of them.
PhysicsData Sentinel() {
  PhysicsData data;
  for (auto& row : data.PhantomCoefficients) row.fill(-7.25);
  data.MomentumTransferGrid.fill(-7.25);
  data.CoherentCumulative.fill(-7.25);
  data.IncoherentScatterFn.fill(-7.25);
  data.IncoherentScatterFnMax = -7.25;
  data.CoherentCumulativeMax = -7.25;
  data.TargetMu.fill(-7.25);
  data.AluminiumMu.fill(-7.25);
  data.CopperMu.fill(-7.25);
  return data;
}

// The rules of a usable table set, given the phantom row count.
bool MeetsRules(const PhysicsData& d, int rows) {
  const auto finite = [](double v) { return std::isfinite(v); };
  if (rows < 2 || rows > kMaxRows) return false;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= 4; ++c) {
      if (!finite(d.PhantomCoefficients[r][c]) || !(d.PhantomCoefficients[r][c] > 0)) return false;
    }
    if (r > 1 && !(d.PhantomCoefficients[r][4] > d.PhantomCoefficients[r - 1][4])) return false;
  }
  if (!(d.PhantomCoefficients[rows][4] > 149.5)) return false;
  // Coefficients, their total and shares as the history computes them from a lookup, at every
  // row and, below a first row above 5 keV, at 5 keV on the line through rows 1 and 2.
  const auto usable = [](const double(&mu)[4]) {
    const double total = (mu[1] + mu[2]) + mu[3];
    if (!(total >= 1e-300)) return false;
    for (int c = 1; c <= 3; ++c) {
      if (!(mu[c] > 0 && mu[c] <= 1e9 && mu[c] / total >= 1e-300)) return false;
    }
    return true;
  };
  for (int r = 1; r <= rows; ++r) {
    const auto& row = d.PhantomCoefficients[r];
    if (!finite(row[4])) return false;
    if (r > 1 && !(std::log(row[4]) - std::log(d.PhantomCoefficients[r - 1][4]) > 0)) return false;
    const double mu[4] = {0, row[1], row[2], row[3]};
    if (!usable(mu)) return false;
  }
  if (d.PhantomCoefficients[1][4] > 5) {
    const scatrix::AttenuationCoefficients at5 =
        scatrix::LookupAttenuation(scatrix::Lookups(d), 5.0);
    const double mu[4] = {0, at5.coherent, at5.incoherent, at5.photoelectric};
    if (!usable(mu)) return false;
  }
  for (int r = 1; r <= kGridPoints; ++r) {
    const double x = d.MomentumTransferGrid[r], c = d.CoherentCumulative[r];
    const double s = d.IncoherentScatterFn[r];
    if (!finite(x) || !finite(c) || !finite(s)) return false;
    if (r > 1 && !(x > d.MomentumTransferGrid[r - 1])) return false;
    if (r > 1 && !(c >= d.CoherentCumulative[r - 1])) return false;
    if (!(s >= 0 && s <= 1e300)) return false;
    if (r > 1 && !finite(c - d.CoherentCumulative[r - 1])) return false;
  }
  if (!(d.MomentumTransferGrid[1] >= 0)) return false;
  if (!(d.MomentumTransferGrid[1] < 5 / 12.4)) return false;
  if (!(d.MomentumTransferGrid[kGridPoints] >= 10)) return false;
  if (!(d.CoherentCumulative[kGridPoints] > 0)) return false;
  if (d.CoherentCumulative[1] == d.CoherentCumulative[2] && d.CoherentCumulative[1] > 0) {
    return false;
  }
  if (!(d.IncoherentScatterFn[kGridPoints] > 0)) return false;
  // A draw of 0 must give the coherent sampler a momentum transfer that a 5 keV photon can have.
  int i = 2;
  while (i < kGridPoints && 0 >= d.CoherentCumulative[i]) ++i;
  const double lowestQ =
      d.MomentumTransferGrid[i - 1] + (d.MomentumTransferGrid[i] - d.MomentumTransferGrid[i - 1]) *
                                          (0 - d.CoherentCumulative[i - 1]) /
                                          (d.CoherentCumulative[i] - d.CoherentCumulative[i - 1]);
  if (!(12.4 * lowestQ / 5 <= 1) || !(lowestQ >= 0)) return false;
  for (const auto* mu : {&d.TargetMu, &d.AluminiumMu, &d.CopperMu}) {
    for (int i = 1; i <= kEnergyBins; ++i) {
      if (!finite((*mu)[i]) || !((*mu)[i] >= 0)) return false;
    }
  }
  return true;
}

// What an accepted file must have produced beyond the rules: the copies of point 45, the
// untouched slot 0 of every table, and zero rows after the last phantom row.
void CheckAccepted(const PhysicsData& d) {
  int rows = 0;
  while (rows < kMaxRows && d.PhantomCoefficients[rows + 1][4] != 0) ++rows;
  FUZZ_CHECK(MeetsRules(d, rows));
  for (int r = rows + 1; r <= kMaxRows; ++r) {
    for (int c = 0; c <= 4; ++c) FUZZ_CHECK(d.PhantomCoefficients[r][c] == 0);
  }
  for (int c = 0; c <= 4; ++c) FUZZ_CHECK(d.PhantomCoefficients[0][c] == 0);
  FUZZ_CHECK(d.MomentumTransferGrid[0] == 0 && d.CoherentCumulative[0] == 0);
  FUZZ_CHECK(d.IncoherentScatterFn[0] == 0);
  FUZZ_CHECK(d.TargetMu[0] == 0 && d.AluminiumMu[0] == 0 && d.CopperMu[0] == 0);
  FUZZ_CHECK(d.IncoherentScatterFnMax == d.IncoherentScatterFn[kGridPoints]);
  FUZZ_CHECK(d.CoherentCumulativeMax == d.CoherentCumulative[kGridPoints]);
}

// Checks every coordinate of every primitive as it is drawn.
class FiniteCheckSurface : public scatrix::PrimitiveLogSurface {
 protected:
  void Log(const scatrix::Primitive& p) override {
    FUZZ_CHECK(std::isfinite(p.a) && std::isfinite(p.b) && std::isfinite(p.c) &&
               std::isfinite(p.d));
  }
};

bool FiniteScatter(const scatrix::ScatterResult& r, double energy) {
  return std::isfinite(r.cosScatter) && std::isfinite(r.sinScatter) && r.cosScatter >= -1 &&
         r.cosScatter <= 1 && r.sinScatter >= 0 && r.sinScatter <= 1 &&
         std::isfinite(r.newEnergy) && r.newEnergy > 0 && r.newEnergy <= energy;
}

// What the run needs of accepted tables: lookups and samplers with finite results over the
// photon energies, and a run of a few photons to its end.
void RunOnTables(const PhysicsData& d) {
  const scatrix::Lookups lookups(d);
  for (double energy = 5; energy <= 149.5; energy += 4.5) {
    const scatrix::AttenuationCoefficients mu = scatrix::LookupAttenuation(lookups, energy);
    FUZZ_CHECK(std::isfinite(mu.total) && mu.total > 0);
    FUZZ_CHECK(mu.photoelectric / mu.total > 0 && mu.coherent / mu.total > 0 &&
               mu.incoherent / mu.total > 0);
  }
  scatrix::Rng rng;
  rng.Fill();
  for (double energy : {5.0, 5.5, 30.0, 149.5}) {
    FUZZ_CHECK(FiniteScatter(scatrix::SampleCoherent(rng, d, lookups, energy), energy));
    FUZZ_CHECK(FiniteScatter(scatrix::SampleIncoherent(rng, d, lookups, energy), energy));
  }

  FiniteCheckSurface picture1, picture2, picture3;
  scatrix::NullPump pump;
  scatrix::MemoryForm form;
  scatrix::Simulation sim{scatrix::Ports{picture1, picture2, picture3, pump, form},
                          [] { return std::string("12:34:56"); }};
  sim.data = d;
  sim.lookups = lookups;
  sim.rng.Fill();
  sim.rng.WarmUp("12:34:56", "12:34:56");
  for (const auto& [field, text] : {std::pair{scatrix::Field::Text1, "100"},
                                    {scatrix::Field::Text2, "2.5"},
                                    {scatrix::Field::Text3, "1"},
                                    {scatrix::Field::Text4, "0"},
                                    {scatrix::Field::Text5, "0"},
                                    {scatrix::Field::Text6, "20"},
                                    {scatrix::Field::Text11, "20"}}) {
    form.SetText(field, text);
  }
  const scatrix::StartOutcome outcome = scatrix::Start(sim);
  FUZZ_CHECK(outcome == scatrix::StartOutcome::Ran || outcome == scatrix::StartOutcome::Refused);
  if (outcome == scatrix::StartOutcome::Ran) {
    const scatrix::RunState& s = sim.state;
    FUZZ_CHECK(s.TotalPhotons == 20 && s.TransmittedCount <= 20);
    FUZZ_CHECK(s.PhotoCount + s.CoherentCount + s.IncoherentCount <=
               std::int64_t{20} * (scatrix::kMaxInteractions + 1));
  }
}

// Every byte of a report belongs to a printable character in well-formed UTF-8, or is a blank;
// no character reorders or breaks the line (bidirectional controls, line and paragraph
// separators).
bool PrintableUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7F) return false;
      ++i;
      continue;
    }
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (c < 0xC2 || c > 0xF4 || i + length > text.size()) return false;
    char32_t code = c & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const char32_t lowest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code <= 0x9F) {
      return false;
    }
    if (code == 0x200E || code == 0x200F || (code >= 0x2028 && code <= 0x202E) ||
        (code >= 0x2066 && code <= 0x2069)) {
      return false;
    }
    i += length;
  }
  return true;
}

bool IsPlainItem(std::string_view item) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < item.size() && item[i] >= '0' && item[i] <= '9') ++i;
    return i > from;
  };
  if (i < item.size() && item[i] == '-') ++i;
  if (!digits()) return false;
  if (i < item.size() && item[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < item.size() && (item[i] == 'e' || item[i] == 'E')) {
    ++i;
    if (i < item.size() && (item[i] == '-' || item[i] == '+')) ++i;
    if (!digits()) return false;
  }
  return i == item.size();
}

// The verdict of an independent reading of a plain text: the expected tables when the file is
// usable, nullopt inside when it must be refused; nullopt outside when the text is not plain
// enough for this reading to judge.
std::optional<std::optional<PhysicsData>> ReadPlain(std::string_view text) {
  using Verdict = std::optional<std::optional<PhysicsData>>;
  const Verdict refused{std::optional<PhysicsData>{}};
  std::vector<double> items;
  std::size_t needed = 2;
  std::size_t at = 0;
  while (items.size() < needed) {
    if (at >= text.size()) return refused;
    std::size_t end = at;
    while (end < text.size() && text[end] != ',' && text[end] != '\n') ++end;
    const std::string_view item = text.substr(at, end - at);
    if (!IsPlainItem(item)) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(item.data(), item.data() + item.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
      // Underflow to zero or a subnormal is a judgement call of the parser; overflow is not.
      if (item.find_first_of("eE") != std::string_view::npos &&
          item.find("-", item.find_first_of("eE")) != std::string_view::npos) {
        return std::nullopt;
      }
      return refused;
    }
    if (result.ec != std::errc() || result.ptr != item.data() + item.size()) return std::nullopt;
    items.push_back(value);
    if (items.size() == 1) {
      if (!(value >= 2 && value <= kMaxRows) || value != std::floor(value)) return refused;
      needed = 1937 + 4 * static_cast<std::size_t>(value);
    }
    if (end == text.size() && items.size() < needed) return refused;
    at = end + 1;
  }

  PhysicsData d;
  const int rows = static_cast<int>(items[0]);
  std::size_t next = 2;
  for (int r = 1; r <= rows; ++r) {
    d.PhantomCoefficients[r][4] = items[next++] * 1000;
    for (int c = 1; c <= 3; ++c) d.PhantomCoefficients[r][c] = items[next++];
  }
  for (int r = 1; r <= kGridPoints; ++r) {
    d.MomentumTransferGrid[r] = items[next++];
    d.CoherentCumulative[r] = items[next++];
    d.IncoherentScatterFn[r] = items[next++];
  }
  d.IncoherentScatterFnMax = d.IncoherentScatterFn[kGridPoints];
  d.CoherentCumulativeMax = d.CoherentCumulative[kGridPoints];
  for (auto* mu : {&d.TargetMu, &d.AluminiumMu, &d.CopperMu}) {
    for (int i = 1; i <= kEnergyBins; ++i) {
      ++next;
      (*mu)[i] = items[next++];
    }
  }
  if (!MeetsRules(d, rows)) return refused;
  return Verdict{d};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PhysicsData sentinel = Sentinel();
  PhysicsData out = sentinel;
  bool accepted = true;
  try {
    scatrix::ReadPhysicsData(text, kFileName, out);
  } catch (const DataFileError& error) {
    accepted = false;
    const std::string_view message = error.what();
    FUZZ_CHECK(!message.empty());
    FUZZ_CHECK(message.find(kFileName) != std::string_view::npos);
    FUZZ_CHECK(PrintableUtf8(message));
    FUZZ_CHECK(SameTables(out, sentinel));
  }

  if (accepted) {
    CheckAccepted(out);
    PhysicsData again;
    scatrix::ReadPhysicsData(text, kFileName, again);
    FUZZ_CHECK(SameTables(out, again));
    RunOnTables(out);
  }

  if (const auto verdict = ReadPlain(text)) {
    FUZZ_CHECK(accepted == verdict->has_value());
    if (accepted) FUZZ_CHECK(SameTables(out, **verdict));
  }
  return 0;
}

// bench_raster: the shared raster alone. Load and one Start at the defaults with a fixed clock
// on surfaces that record every primitive, then the recorded primitives drawn again and again
// into the three pictures' rasters at a device scale (2 for a 2x screen, whose 1-pixel lines
// become 2 device pixels wide). Prints one line of key=value pairs: the CPU time per photon
// of drawing one run's primitives (the median of the repetitions), the lines per photon, and a
// checksum of the three rasters (equal between builds that draw the same pixels).
//
// Several scales, separated by commas, are timed side by side: each repetition draws at every
// scale in turn, so that all see the machine alike, and each scale's line starts with scale=S
// and ends with the ratio of its median to the first scale's.
//
//   bench_raster [PHOTONS [REPETITIONS [SCALE[,SCALE...]]]]   (default 100000, 15 and 1)
//   bench_raster 20000 3 1,1.25,1.5,2

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/handlers.h"
#include "app/simulation.h"
#include "bench/bench_load.h"
#include "core/form_layout.h"
#include "core/memory_form.h"
#include "core/raster.h"
#include "core/pumps.h"
#include "core/recording_surface.h"

namespace {

using namespace scatrix;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void Replay(const std::vector<Primitive>& primitives, DrawingSurface& surface) {
  for (const Primitive& p : primitives) {
    switch (p.op) {
      case Primitive::Op::Line: surface.Line(p.a, p.b, p.c, p.d, p.colour); break;
      case Primitive::Op::Box: surface.Box(p.a, p.b, p.c, p.d, p.colour); break;
      case Primitive::Op::FilledBox: surface.FilledBox(p.a, p.b, p.c, p.d, p.colour); break;
      case Primitive::Op::SetLineWidth: surface.SetLineWidth(static_cast<int>(p.a)); break;
      case Primitive::Op::Text: surface.Text(p.a, p.b, p.text); break;
      case Primitive::Op::Clear: surface.Clear(); break;
    }
  }
}

// FNV-1a over the pixels.
std::uint64_t Checksum(const Raster& raster, std::uint64_t hash) {
  const std::uint32_t* p = raster.Bits();
  for (std::size_t i = 0, n = static_cast<std::size_t>(raster.Width()) * raster.Height(); i < n;
       ++i) {
    hash = (hash ^ p[i]) * 0x100000001b3ull;
  }
  return hash;
}

// The scales of a comma-separated list; empty when one is not a positive number.
std::vector<double> ParseScales(const char* text) {
  std::vector<double> scales;
  for (const char* p = text;;) {
    char* end = nullptr;
    const double scale = std::strtod(p, &end);
    if (end == p || !(scale > 0.0) || (*end != ',' && *end != '\0')) return {};
    scales.push_back(scale);
    if (*end == '\0') return scales;
    p = end + 1;
  }
}

// The CPU seconds of each drawing of the recorded primitives at a scale (sorted), the
// repetitions going round the scales, and the checksum of the scale's rasters.
struct Timing {
  std::vector<double> seconds;
  std::uint64_t checksum = 0;
};

std::vector<Timing> TimeScales(const RecordingSurface (&recorded)[3],
                               const std::vector<double>& scales, int repetitions) {
  std::vector<Timing> timings(scales.size());
  for (int rep = 0; rep < repetitions; ++rep) {
    for (std::size_t k = 0; k < scales.size(); ++k) {
      std::vector<RasterSurface> surfaces;
      for (int i = 1; i <= 3; ++i) surfaces.emplace_back(layout::PictureAt(i), scales[k]);
      const double began = CpuSeconds();
      for (int i = 0; i < 3; ++i) Replay(recorded[i].primitives, surfaces[i]);
      // Reading the pixels draws, within the time, what still waits to be drawn.
      for (const RasterSurface& s : surfaces) s.Pixels();
      timings[k].seconds.push_back(CpuSeconds() - began);
      std::uint64_t hash = 0xcbf29ce484222325ull;
      for (const RasterSurface& s : surfaces) hash = Checksum(s.Pixels(), hash);
      timings[k].checksum = hash;
    }
  }
  for (Timing& t : timings) std::sort(t.seconds.begin(), t.seconds.end());
  return timings;
}

}  // namespace

int main(int argc, char** argv) {
  const long long photons = argc > 1 ? std::atoll(argv[1]) : 100000;
  const int repetitions = std::max(1, argc > 2 ? std::atoi(argv[2]) : 15);
  const std::vector<double> scales = ParseScales(argc > 3 ? argv[3] : "1");
  if (scales.empty()) {
    std::fprintf(stderr, "bench_raster: SCALE must be a positive number or a list like 1,2\n");
    return 2;
  }
  RecordingSurface recorded[3];
  NullPump pump;
  MemoryForm form;
  Simulation sim(Ports{recorded[0], recorded[1], recorded[2], pump, form},
                 [] { return std::string("10:00:00"); });
  if (!bench::LoadBesideProgram(sim)) return 1;
  form.SetText(Field::Text6, std::to_string(photons));
  Start(sim);
  const double n = static_cast<double>(sim.state.TotalPhotons);

  long long lines = 0;
  for (const RecordingSurface& r : recorded) {
    lines += std::count_if(r.primitives.begin(), r.primitives.end(),
                           [](const Primitive& p) { return p.op == Primitive::Op::Line; });
  }
  const std::vector<Timing> timings = TimeScales(recorded, scales, repetitions);
  const auto median = [](const Timing& t) { return t.seconds[t.seconds.size() / 2]; };
  for (std::size_t k = 0; k < scales.size(); ++k) {
    const Timing& t = timings[k];
    if (scales.size() > 1) std::printf("scale=%g ", scales[k]);
    std::printf("photons=%lld draw_us_per_photon=%.4f min_us_per_photon=%.4f "
                "lines_per_photon=%.3f checksum=%016llx",
                static_cast<long long>(sim.state.TotalPhotons), 1e6 * median(t) / n,
                1e6 * t.seconds.front() / n, static_cast<double>(lines) / n,
                static_cast<unsigned long long>(t.checksum));
    if (scales.size() > 1) std::printf(" ratio_to_first=%.2f", median(t) / median(timings[0]));
    std::printf("\n");
  }
  return 0;
}

// bench_raster: the shared raster alone. Load and one Start at the defaults with a fixed clock
// on surfaces that record every primitive, then the recorded primitives drawn again and again
// into the three pictures' rasters at a device scale (2 for a 2x screen, whose 1-pixel lines
// become 2 device pixels wide). Prints one line of key=value pairs: the CPU time per photon
// of drawing one run's primitives (the median of the repetitions), the lines per photon, and a
// checksum of the three rasters (equal between builds that draw the same pixels).
//
//   bench_raster [PHOTONS [REPETITIONS [SCALE]]]        (default 100000, 15 and 1)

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

}  // namespace

int main(int argc, char** argv) {
  const long long photons = argc > 1 ? std::atoll(argv[1]) : 100000;
  const int repetitions = std::max(1, argc > 2 ? std::atoi(argv[2]) : 15);
  const double scale = argc > 3 ? std::atof(argv[3]) : 1.0;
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
  std::vector<double> seconds;
  std::uint64_t hash = 0;
  for (int rep = 0; rep < repetitions; ++rep) {
    std::vector<RasterSurface> surfaces;
    for (int i = 1; i <= 3; ++i) surfaces.emplace_back(layout::PictureAt(i), scale);
    const double began = CpuSeconds();
    for (int i = 0; i < 3; ++i) Replay(recorded[i].primitives, surfaces[i]);
    seconds.push_back(CpuSeconds() - began);
    hash = 0xcbf29ce484222325ull;
    for (const RasterSurface& s : surfaces) hash = Checksum(s.Pixels(), hash);
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("photons=%lld draw_us_per_photon=%.4f min_us_per_photon=%.4f lines_per_photon=%.3f "
              "checksum=%016llx\n",
              static_cast<long long>(sim.state.TotalPhotons), 1e6 * seconds[seconds.size() / 2] / n,
              1e6 * seconds.front() / n, static_cast<double>(lines) / n,
              static_cast<unsigned long long>(hash));
  return 0;
}

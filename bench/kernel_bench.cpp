// bench_kernel: the core alone. Load and one Start at the defaults with a fixed clock, on ports
// that do nothing but count: no drawing, no events, counters stored and never formatted.
// Prints one line of key=value pairs: CPU time per photon of the run and the number of pumps,
// drawing calls and field writes it made per photon; then the CPU time of one reading of the
// material file's text (the mean of 200).
//
//   bench_kernel [PHOTONS]        (default 1000000)

#include <time.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/handlers.h"
#include "app/simulation.h"
#include "bench/bench_load.h"
#include "core/memory_form.h"
#include "core/recording_surface.h"

namespace {

using namespace scatrix;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

class CountingSurface : public PrimitiveLogSurface {
 public:
  long long calls = 0;

 protected:
  void Log(const Primitive&) override { ++calls; }
};

class CountingPump : public EventPump {
 public:
  void ProcessEvents() override { ++pumps; }
  long long pumps = 0;
};

// The in-memory form, with its writes summed over all fields.
long long Writes(const MemoryForm& form) {
  long long sum = 0;
  for (long long w : form.writes) sum += w;
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  const long long photons = argc > 1 ? std::atoll(argv[1]) : 1000000;
  CountingSurface plan, side, chart;
  CountingPump pump;
  MemoryForm form;
  Simulation sim(Ports{plan, side, chart, pump, form}, [] { return std::string("10:00:00"); });
  if (!bench::LoadBesideProgram(sim)) return 1;
  form.SetText(Field::Text6, std::to_string(photons));
  const long long pumps0 = pump.pumps, writes0 = Writes(form);
  const long long calls0 = plan.calls + side.calls + chart.calls;
  const double began = CpuSeconds();
  Start(sim);
  const double cpu = CpuSeconds() - began;
  const double n = static_cast<double>(sim.state.TotalPhotons);
  std::printf("photons=%lld cpu_us_per_photon=%.4f pumps=%lld pumps_per_photon=%.3f "
              "draws_per_photon=%.3f writes_per_photon=%.3f\n",
              static_cast<long long>(sim.state.TotalPhotons), 1e6 * cpu / n, pump.pumps - pumps0,
              static_cast<double>(pump.pumps - pumps0) / n,
              static_cast<double>(plan.calls + side.calls + chart.calls - calls0) / n,
              static_cast<double>(Writes(form) - writes0 - 1) / n);

  std::ifstream in(FindMaterialFile(bench::ProgramDir()), std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  constexpr int kReadings = 200;
  PhysicsData data;
  const double readBegan = CpuSeconds();
  for (int i = 0; i < kReadings; ++i) ReadPhysicsData(text, "material.dat", data);
  std::printf("material_read_us=%.1f\n", 1e6 * (CpuSeconds() - readBegan) / kReadings);
  return 0;
}

// bench_kernel: the core alone. Load and one Start at the defaults with a fixed clock, on ports
// that do nothing but count: no drawing, no events, counters stored and never formatted.
// Prints one line of key=value pairs: CPU time per photon of the run and the number of pumps,
// drawing calls and field writes it made per photon.
//
//   bench_kernel [PHOTONS]        (default 1000000)

#include <time.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/handlers.h"
#include "core/simulation.h"

namespace {

using namespace scatrix;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

class CountingSurface : public DrawingSurface {
 public:
  void Line(float, float, float, float, int) override { ++calls; }
  void Box(float, float, float, float, int) override { ++calls; }
  void FilledBox(float, float, float, float, int) override { ++calls; }
  void SetLineWidth(int) override { ++calls; }
  void Text(float, float, std::string_view) override { ++calls; }
  void Clear() override { ++calls; }
  long long calls = 0;
};

class CountingPump : public EventPump {
 public:
  void ProcessEvents() override { ++pumps; }
  long long pumps = 0;
};

// Texts kept as typed; counters kept as numbers and only formatted if the core reads them back.
class BareForm : public Form {
 public:
  std::string GetText(int field) const override {
    if (field < 1 || field > 12) return {};
    return isCount_[field] ? std::to_string(counts_[field]) : texts_[field];
  }
  void SetText(int field, std::string_view text) override {
    if (field < 1 || field > 12) return;
    ++writes;
    texts_[field].assign(text);
    isCount_[field] = false;
  }
  void SetCount(int field, std::int64_t value) override {
    if (field < 1 || field > 12) return;
    ++writes;
    counts_[field] = value;
    isCount_[field] = true;
  }
  bool IsChecked(int box) const override { return box >= 1 && box <= 2 && checks_[box]; }
  void SetChecked(int box, bool checked) override {
    if (box >= 1 && box <= 2) checks_[box] = checked;
  }
  void Report(std::string_view message) override {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  }
  long long writes = 0;

 private:
  std::array<std::string, 13> texts_{};
  std::array<std::int64_t, 13> counts_{};
  std::array<bool, 13> isCount_{};
  std::array<bool, 3> checks_{};
};

}  // namespace

int main(int argc, char** argv) {
  const long long photons = argc > 1 ? std::atoll(argv[1]) : 1000000;
  CountingSurface plan, side, chart;
  CountingPump pump;
  BareForm form;
  Simulation sim(Ports{plan, side, chart, pump, form}, [] { return std::string("10:00:00"); });
  std::error_code ec;
  const auto programDir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  try {
    Load(sim, FindMaterialFile(programDir));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  form.SetText(6, std::to_string(photons));
  const long long pumps0 = pump.pumps, writes0 = form.writes;
  const long long calls0 = plan.calls + side.calls + chart.calls;
  const double began = CpuSeconds();
  Start(sim);
  const double cpu = CpuSeconds() - began;
  const double n = static_cast<double>(sim.state.TotalPhotons);
  std::printf(
      "photons=%lld cpu_us_per_photon=%.4f pumps=%lld pumps_per_photon=%.3f "
      "draws_per_photon=%.3f writes_per_photon=%.3f\n",
      static_cast<long long>(sim.state.TotalPhotons), 1e6 * cpu / n, pump.pumps - pumps0,
      static_cast<double>(pump.pumps - pumps0) / n,
      static_cast<double>(plan.calls + side.calls + chart.calls - calls0) / n,
      static_cast<double>(form.writes - writes0 - 1) / n);
  return 0;
}

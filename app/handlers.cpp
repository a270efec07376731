#include "app/handlers.h"

#include <system_error>

#include "app/run_simulation.h"
#include "core/simulation.h"
#include "source/spectrum_chart.h"
#include "source/tube_spectrum.h"

namespace scatrix {

std::vector<std::filesystem::path> MaterialFilePlaces(const std::filesystem::path& programDir) {
  std::error_code ec;
  std::vector<std::filesystem::path> places{std::filesystem::current_path(ec) / "material.dat"};
  if (!programDir.empty()) {
    auto beside = programDir / "material.dat";
    if (beside.lexically_normal() != places.front().lexically_normal()) places.push_back(beside);
  }
  return places;
}

std::filesystem::path FindMaterialFile(const std::filesystem::path& programDir) {
  const auto places = MaterialFilePlaces(programDir);
  for (const auto& place : places) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(place, ec)) return place;
  }
  std::string report = "material.dat: the physics data file was not found. Looked in:";
  for (const auto& place : places) report += "\n  " + place.string();
  throw DataFileError(report);
}

void Load(Simulation& sim, const std::filesystem::path& materialFile) {
  LoadPhysicsData(sim.data, sim.rng, sim.clock, materialFile);
  ResetSpectrumChart(sim);
  static constexpr const char* kDefaults[] = {"100", "2.5", "1", "0", "0", "100",
                                              "0",   "0",   "0", "0", "20"};
  for (int field = 1; field <= 11; ++field) sim.form.SetText(field, kDefaults[field - 1]);
  sim.form.SetChecked(1, false);
  sim.form.SetChecked(2, true);
}

bool Start(Simulation& sim) {
  if (sim.exitRequested) return false;
  sim.state.SlowMode = sim.form.IsChecked(1) ? 1 : 0;
  sim.state.FillPhantom = sim.form.IsChecked(2) ? 1 : 0;
  if (auto refusal = BuildTubeSpectrum(sim)) {
    sim.form.Report(*refusal);
    return false;
  }
  try {
    RunSimulation(sim);
  } catch (const RunAborted&) {
    return false;
  }
  return true;
}

void Clear(Simulation& sim) {
  sim.Picture1.Clear();
  sim.Picture2.Clear();
  sim.Picture3.Clear();
  ResetSpectrumChart(sim);
  for (int i = 1; i <= 300; ++i) sim.state.EnergyHistogram[i] = 0;
  for (int field : {5, 7, 8, 9, 10}) sim.form.SetText(field, "0");
}

void Exit(Simulation& sim) {
  sim.form.Hide();
  sim.exitRequested = true;
}

void Unload(Simulation& sim) { sim.exitRequested = true; }

}  // namespace scatrix

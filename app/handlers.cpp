#include "app/handlers.h"

#include <climits>
#include <system_error>

#include "app/run_simulation.h"
#include "app/simulation.h"
#include "core/leading_number.h"
#include "physics/printable.h"
#include "transport/lookups.h"
#include "tube/tube_spectrum.h"
#include "views/spectrum_chart.h"

namespace scatrix {

namespace {

// The histogram and the counters back to 0, at Load and at Clear.
void ZeroCounts(RunState& s) {
  for (int j = 1; j <= kEnergyBins; ++j) s.EnergyHistogram[j] = 0;
  s.CoherentCount = 0;
  s.IncoherentCount = 0;
  s.PhotoCount = 0;
  s.TransmittedCount = 0;
  s.TotalPhotons = 0;
}

// The spectrum from the tube entries Text1..Text4; a voltage of 150 kV or more is capped at
// 149.5 kV, and the field says so.
std::optional<Message> BuildSpectrumFromEntries(Simulation& sim) {
  double V = LeadingNumber(sim.form.GetText(Field::Text1));
  if (V >= 150) {
    sim.form.SetText(Field::Text1, "149.5");
    V = 149.5;
  }
  const double tInh = 0.1 * LeadingNumber(sim.form.GetText(Field::Text2));
  const double tAl = 0.1 * LeadingNumber(sim.form.GetText(Field::Text3));
  const double tCu = 0.1 * LeadingNumber(sim.form.GetText(Field::Text4));
  RunState& s = sim.state;
  return BuildTubeSpectrum(sim.data, V, tInh, tAl, tCu, s.Spectrum, s.SpectrumCdf, s.SpectrumBins);
}

}  // namespace

std::vector<std::filesystem::path> MaterialFilePlaces(const std::filesystem::path& programDir) {
  // The working directory's file by its whole name, unless that name is too long to be opened:
  // then by its name relative to the working directory.
  std::error_code ec;
  std::filesystem::path here = std::filesystem::current_path(ec) / "material.dat";
  if (ec || here.native().size() >= PATH_MAX) here = "material.dat";
  std::vector<std::filesystem::path> places{here};
  if (!programDir.empty()) {
    // Beside the program (a build folder), then where an installation keeps its data.
    for (auto place :
         {programDir / "material.dat", programDir / ".." / "share" / "scatrix" / "material.dat"}) {
      bool seen = false;
      for (const auto& before : places)
        seen = seen || before.lexically_normal() == place.lexically_normal();
      if (!seen) places.push_back(place);
    }
  }
  return places;
}

std::filesystem::path FindMaterialFile(const std::filesystem::path& programDir) {
  const auto places = MaterialFilePlaces(programDir);
  for (const auto& place : places) {
    // A place is passed over only when nothing is there (or it cannot be looked at); anything
    // there that is not a regular file is refused, so that the user learns why it was not used.
    switch (const FileType type = TypeOfFile(place)) {
      case FileType::Regular: return place;
      case FileType::Missing:
      case FileType::Unreachable: break;
      default: throw DataFileError::NotRegularFile(place.string(), type);
    }
  }
  std::string report = "material.dat: the physics data file was not found. Looked in:";
  std::string where;
  for (const auto& place : places) {
    report += "\n  " + Printable(place.string());
    where += (where.empty() ? "  " : "\n  ") + place.string();
  }
  throw DataFileError(report, DataFileError::Kind::NotFound, where);
}

void Load(Simulation& sim, const std::filesystem::path& materialFile) {
  LoadPhysicsData(sim.data, sim.rng, sim.clock, materialFile);
  sim.lookups = Lookups(sim.data);
  ResetSpectrumChart(sim.Picture3);
  ZeroCounts(sim.state);
  static constexpr struct {
    Field field;
    const char* text;
  } kDefaults[] = {{Field::Text1, "100"}, {Field::Text2, "2.5"}, {Field::Text3, "1"},
                   {Field::Text4, "0"},   {Field::Text5, "0"},   {Field::Text6, "100"},
                   {Field::Text7, "0"},   {Field::Text8, "0"},   {Field::Text9, "0"},
                   {Field::Text10, "0"},  {Field::Text11, "20"}};
  for (const auto& d : kDefaults) sim.form.SetText(d.field, d.text);
  sim.form.SetChecked(Check::Check1, false);
  sim.form.SetChecked(Check::Check2, true);
}

StartOutcome Start(Simulation& sim) {
  if (sim.exitRequested) return StartOutcome::EndedByExit;
  if (sim.stopRequested) return StartOutcome::Stopped;
  if (sim.runDepth >= kMaxNestedRuns) {
    // Told once until the outermost run ends.
    if (!sim.nestingReported) {
      sim.nestingReported = true;
      sim.form.Report(Message{MessageCode::NestingLimit, {kMaxNestedRuns}});
    }
    return StartOutcome::NotTaken;
  }
  sim.state.SlowMode = sim.form.IsChecked(Check::Check1) ? 1 : 0;
  sim.state.FillPhantom = sim.form.IsChecked(Check::Check2) ? 1 : 0;
  if (auto refusal = BuildSpectrumFromEntries(sim)) {
    sim.form.Report(*refusal);
    return StartOutcome::Refused;
  }
  struct Depth {
    Simulation& sim;
    explicit Depth(Simulation& s) : sim(s) { ++sim.runDepth; }
    ~Depth() {
      if (--sim.runDepth == 0) sim.nestingReported = false;
    }
  } depth(sim);
  try {
    RunSimulation(sim);
  } catch (const RunAborted&) {
    return StartOutcome::EndedByExit;
  }
  return sim.stopRequested ? StartOutcome::Stopped : StartOutcome::Ran;
}

void Clear(Simulation& sim) {
  sim.Picture1.Clear();
  sim.Picture2.Clear();
  sim.Picture3.Clear();
  ResetSpectrumChart(sim.Picture3);
  ZeroCounts(sim.state);
  for (Field field : {Field::Text5, Field::Text7, Field::Text8, Field::Text9, Field::Text10}) {
    sim.form.SetText(field, "0");
  }
}

void Exit(Simulation& sim) {
  sim.form.Hide();
  sim.exitRequested = true;
}

void Unload(Simulation& sim) { sim.exitRequested = true; }

}  // namespace scatrix

#pragma once

#include <filesystem>
#include <vector>

namespace scatrix {

class Simulation;

// The places where material.dat is looked for, in order: the working directory, the program's
// own folder, then ../share/scatrix beside it (an installed program).
std::vector<std::filesystem::path> MaterialFilePlaces(const std::filesystem::path& programDir);
// The first place where something of that name is: the place when it is a regular file;
// otherwise throws DataFileError refusing it (a folder, a pipe, a device, a symbolic link that
// leads nowhere), or naming every place looked in when there is nothing anywhere.
std::filesystem::path FindMaterialFile(const std::filesystem::path& programDir);

// Window created, before it is shown: physics data, empty chart, field defaults, check boxes.
// Throws DataFileError when the file cannot be used.
void Load(Simulation& sim, const std::filesystem::path& materialFile);
// What became of a press of Start.
enum class StartOutcome {
  Ran,          // the run went to its end
  Refused,      // the spectrum build refused the entries; the reason went to the form's Report
  EndedByExit,  // Exit was asked for before or during the run
  NotTaken,     // pressed inside kMaxNestedRuns nested runs: nothing done
  Stopped,      // a stop was asked for (Simulation::stopRequested): the run ended after the
                // photon in flight, or did not begin
};

// Start pressed: check boxes, spectrum build, run.
StartOutcome Start(Simulation& sim);
// Clear pressed: pictures wiped, chart and counters reset.
void Clear(Simulation& sim);
// Exit pressed or window closed: the window hides and every run stops at its next pump.
void Exit(Simulation& sim);
void Unload(Simulation& sim);

}  // namespace scatrix

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace scatrix {

class Simulation;

// The places where material.dat is looked for, in order: the working directory, then the
// program's own folder.
std::vector<std::filesystem::path> MaterialFilePlaces(const std::filesystem::path& programDir);
// The first place that holds the file; throws DataFileError naming every place looked in.
std::filesystem::path FindMaterialFile(const std::filesystem::path& programDir);

// Window created, before it is shown: physics data, empty chart, field defaults, check boxes.
// Throws DataFileError when the file cannot be used.
void Load(Simulation& sim, const std::filesystem::path& materialFile);
// Start pressed: check boxes, spectrum build, run. Returns false when the Start was refused
// (the reason went to the form's Report) or the run was ended by Exit.
bool Start(Simulation& sim);
// Clear pressed: pictures wiped, chart and counters reset.
void Clear(Simulation& sim);
// Exit pressed or window closed: the window hides and every run stops at its next pump.
void Exit(Simulation& sim);
void Unload(Simulation& sim);

}  // namespace scatrix

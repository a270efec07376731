#pragma once

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

#include "app/handlers.h"
#include "app/simulation.h"

namespace scatrix::bench {

// The folder of the running benchmark (Linux), where the build puts material.dat.
inline std::filesystem::path ProgramDir() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

// Load as the window does, from the data file the program would find; false, with the reader's
// message on standard error, when it is refused.
inline bool LoadBesideProgram(Simulation& sim) {
  try {
    Load(sim, FindMaterialFile(ProgramDir()));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return false;
  }
  return true;
}

}  // namespace scatrix::bench

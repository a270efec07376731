/*
 * Returns an empty optional without reading or changing the simulation.
 */
#include "source/tube_spectrum.h"

#include "app/simulation.h"

namespace scatrix {

std::optional<std::string> BuildTubeSpectrum(Simulation&) { return std::nullopt; }

}  // namespace scatrix

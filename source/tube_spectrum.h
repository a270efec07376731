#pragma once

#include <optional>
#include <string>

namespace scatrix {

class Simulation;

// Start's spectrum build from Text1..Text4 (may rewrite Text1 to "149.5"). The spectrum is
// built into a scratch copy and taken over only when a photon of at least 5 keV can be drawn
// from it; otherwise the shared spectrum stays as it was and the reason is returned.
std::optional<std::string> BuildTubeSpectrum(Simulation& sim);

}  // namespace scatrix

#pragma once

namespace scatrix {

class Simulation;

// Pumps of one slow-mode pause.
inline constexpr int kSlowPauseSteps = 10000;

// The slow-mode delay: kSlowPauseSteps steps of a logarithm and one event pump each; after each
// step the pump is told how far the pause has got, so a window can pace it.
void SlowPause(Simulation& sim);

}  // namespace scatrix

#pragma once

#include <initializer_list>

#include "physics/rng.h"

namespace scatrix::testing {

// The generator's draw k / 16384.1, computed exactly as the generator does.
inline double Draw(int k) { return k / Rng::RngDivisor; }

// The most draws ForceDraws can set.
inline constexpr int kMostForcedDraws = 24;

// Sets the generator so that its next draws are exactly k / 16384.1 for the given k, in order (at
// most kMostForcedDraws): with every entry 0 and the cursors at 24 and 55, the first 24 steps
// add the still-zero entries 24..1 to entries 55..32; the 25th adds entry 55, by then the first
// draw, to entry 31. A test that asks for more fails.
void ForceDraws(Rng& rng, std::initializer_list<int> values);

// How many steps the generator took from `before` to `after` (-1 when not found within 200).
int DrawsTaken(Rng before, const Rng& after);

}  // namespace scatrix::testing

#pragma once

#include "physics/rng.h"

namespace scatrix {

// What the history computes from a single draw, taken once for each of the generator's 16384
// draws k / 16384.1: every entry is the very value the expression gives for that draw, so a
// lookup returns the same bits as the computation.
struct DrawTables {
  double logOfDraw[Rng::RngModulus];  // std::log(draw); -inf for the draw 0
  // std::cos and std::sin of the azimuth draw * (Pi * 2), side by side, as they are read.
  struct CosSin {
    double cos, sin;
  } azimuth[Rng::RngModulus];
};

// Built on first use, then shared; safe to call from any thread.
const DrawTables& TheDrawTables();

}  // namespace scatrix

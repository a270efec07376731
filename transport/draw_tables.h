#pragma once

#include <cmath>

#include "physics/physics_data.h"
#include "physics/rng.h"

namespace scatrix {

// What the history computes from a single draw k: the logarithm of the path draw, and the
// cosine and sine of the azimuth draw * (Pi * 2).
inline double LogOfDraw(int k) { return std::log(Rng::DrawOf(k)); }
struct CosSin {
  double cos, sin;
};
inline CosSin AzimuthOfDraw(int k) {
  const double psi = Rng::DrawOf(k) * (Pi * 2);
  return {std::cos(psi), std::sin(psi)};
}

// Those values taken once for each of the generator's 16384 draws k / 16384.1: every entry is
// the very value the function gives for that draw, so a lookup returns the same bits.
struct DrawTables {
  double logOfDraw[Rng::RngModulus];  // LogOfDraw(k); -inf for the draw 0
  CosSin azimuth[Rng::RngModulus];    // AzimuthOfDraw(k), the two side by side as they are read
};

// Built on first use, then shared; safe to call from any thread.
const DrawTables& TheDrawTables();

// Whether the history looks its draws' values up in the tables, asking for the coming draws'
// entries ahead of their lookups, or computes them. WebAssembly has no prefetch, and there the
// lookups missed the cache after each burst of drawing: the module computes the values, which
// costs it less (in the browser's profile, the simulation's time fell by about a fifth).
#if defined(__wasm__)
inline constexpr bool kLookUpDraws = false;
#else
inline constexpr bool kLookUpDraws = true;
#endif

}  // namespace scatrix

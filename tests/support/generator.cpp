/*
 * Puts a generator into a state whose next draws are known, and measures how far apart two states
 * are by replaying steps.
 */
#include "tests/support/generator.h"

#include <gtest/gtest.h>

namespace scatrix::testing {

void ForceDraws(Rng& rng, std::initializer_list<int> values) {
  if (values.size() > kMostForcedDraws) {
    ADD_FAILURE() << "ForceDraws sets at most " << kMostForcedDraws << " draws, not "
                  << values.size();
    return;
  }
  rng.RngState.fill(0);
  int slot = 55;
  // Filled downwards from 55: {7, 9} puts 7 in entry 55 and 9 in entry 54.
  for (int k : values) rng.RngState[slot--] = k;
  rng.RngIndexA = 24;
  rng.RngIndexB = 55;
}

int DrawsTaken(Rng before, const Rng& after) {
  for (int n = 0; n <= 200; ++n) {
    if (before.RngState == after.RngState && before.RngIndexA == after.RngIndexA &&
        before.RngIndexB == after.RngIndexB)
      return n;
    before.NextRandom();
  }
  return -1;
}

}  // namespace scatrix::testing

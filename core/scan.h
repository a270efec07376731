#pragma once

namespace scatrix {

// What the scan `int i = first; while (i < last && goesOn(i)) ++i;` finds, for a `goesOn` that
// holds over a leading part of [first, last) and nowhere after it (a search of sorted values):
// found by bisection, with the step chosen by a conditional move rather than a branch, since
// the branch of a bisection is taken at random and mispredicted about every other step.
template <class GoesOn>
int ScanBySteps(int first, int last, GoesOn goesOn) {
  int n = last - first;
  if (n <= 0) return first;
  int base = first;
  while (n > 1) {
    const int half = n / 2;
    base = goesOn(base + half) ? base + half : base;
    n -= half;
  }
  return base + (goesOn(base) ? 1 : 0);
}

}  // namespace scatrix

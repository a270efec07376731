#pragma once

namespace scatrix {

// The first index of [first, last) at which `holds` is false, or `last` when it holds at every
// one: what the scan `int i = first; while (i < last && holds(i)) ++i;` finds, for a `holds` that
// is true over a leading part of the range and nowhere after it (a search of sorted values).
// Found by bisection, with the step chosen by a conditional move rather than a branch, since the
// branch of a bisection is taken at random and mispredicted about every other step.
template <class Holds>
int PartitionPoint(int first, int last, Holds holds) {
  int n = last - first;
  if (n <= 0) return first;
  int base = first;
  while (n > 1) {
    const int half = n / 2;
    base = holds(base + half) ? base + half : base;
    n -= half;
  }
  return base + (holds(base) ? 1 : 0);
}

}  // namespace scatrix

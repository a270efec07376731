#include "core/partition_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace scatrix {
namespace {

int Linear(int first, int last, const std::vector<double>& a, double x) {
  int i = first;
  while (i < last && x >= a[i]) ++i;
  return i;
}

// For sorted values (with runs of equal values), every x at, between and beside them, and every
// range within them, the bisection finds what the scan finds.
TEST(PartitionPoint, FindsWhatTheScanFindsOverSortedValues) {
  const std::vector<std::vector<double>> tables = {
      {}, {1}, {1, 2}, {0, 0, 0, 1, 1, 2, 3, 3, 3, 3, 4}, {-5, -1, 0.5, 0.5, 0.75, 10, 1e300},
  };
  for (const auto& a : tables) {
    std::vector<double> xs = {-1e308, 1e308, std::nan(""), -INFINITY, INFINITY};
    for (double v : a)
      xs.insert(xs.end(), {v, std::nextafter(v, -INFINITY), std::nextafter(v, INFINITY)});
    const int n = static_cast<int>(a.size());
    for (int first = 0; first <= n; ++first) {
      for (int last = first; last <= n; ++last) {
        for (double x : xs) {
          const int found = PartitionPoint(first, last, [&](int i) { return x >= a[i]; });
          ASSERT_EQ(found, Linear(first, last, a, x))
              << "x " << x << " in [" << first << ", " << last << ") of " << n << " values";
        }
      }
    }
  }
}

}  // namespace
}  // namespace scatrix

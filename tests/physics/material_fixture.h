#pragma once

#include <charconv>
#include <functional>
#include <string>
#include <vector>

#include "physics/physics_data.h"

namespace scatrix::testing {

// A synthetic, valid material file held as its items, with the tables it must load to. Items
// are written by std::to_chars, so each one reads back as exactly the double it came from.
struct MaterialFixture {
  int rows = 0;
  std::vector<std::string> items;  // items[k - 1] is item k
  PhysicsData expected;
};

inline std::string Write(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// Item numbers of the blocks, 1-based as the reports give them.
inline int EnergyItem(int row) { return 3 + 4 * (row - 1); }
inline int CoefficientItem(int row, int column) { return EnergyItem(row) + column; }
struct GridItems {
  int rows;
  int X(int point) const { return 3 + 4 * rows + 3 * (point - 1); }
  int Coherent(int point) const { return X(point) + 1; }
  int Incoherent(int point) const { return X(point) + 2; }
  // block 0 TargetMu, 1 AluminiumMu, 2 CopperMu
  int Dropped(int block, int entry) const { return X(46) + 600 * block + 2 * (entry - 1); }
  int Mu(int block, int entry) const { return Dropped(block, entry) + 1; }
};

// Phantom energies rise from 5 keV to 150 keV; the grid runs 0, 0.2, ..., 8.6 and ends at 10.
inline MaterialFixture BuildMaterial(int rows) {
  MaterialFixture f;
  f.rows = rows;
  PhysicsData& d = f.expected;
  auto add = [&f](double value) { f.items.push_back(Write(value)); };
  add(rows);
  add(1.5);
  for (int r = 1; r <= rows; ++r) {
    const double mev = r == rows ? 0.15 : 0.005 + 0.004 * (r - 1);
    add(mev);
    d.PhantomCoefficients[r][4] = mev * 1000;
    const double coefficients[] = {0, 0.01 * r + 0.001, 0.2 - 0.001 * r, 5.0 / (r * r)};
    for (int c = 1; c <= 3; ++c) {
      add(coefficients[c]);
      d.PhantomCoefficients[r][c] = coefficients[c];
    }
  }
  for (int p = 1; p <= 45; ++p) {
    d.MomentumTransferGrid[p] = p == 45 ? 10.0 : 0.2 * (p - 1);
    d.CoherentCumulative[p] = 0.01 * (p - 1) * (p - 1);
    d.IncoherentScatterFn[p] = 0.05 * p;
    add(d.MomentumTransferGrid[p]);
    add(d.CoherentCumulative[p]);
    add(d.IncoherentScatterFn[p]);
  }
  d.IncoherentScatterFnMax = d.IncoherentScatterFn[45];
  d.CoherentCumulativeMax = d.CoherentCumulative[45];
  std::array<double, 301>* tables[] = {&d.TargetMu, &d.AluminiumMu, &d.CopperMu};
  for (int b = 0; b < 3; ++b) {
    for (int i = 1; i <= 300; ++i) {
      (*tables[b])[i] = (b + 1) * 1000.0 / (i * i) + 0.1 * b;
      add(0.5 * i);
      add((*tables[b])[i]);
    }
  }
  return f;
}

// How many items stand on each line of the usual layout: N and the second header number, then
// one line per phantom row, grid point and attenuation entry.
inline std::vector<int> RowLayout(int rows) {
  std::vector<int> perLine = {2};
  perLine.insert(perLine.end(), rows, 4);
  perLine.insert(perLine.end(), 45, 3);
  perLine.insert(perLine.end(), 900, 2);
  return perLine;
}

// Line of item `number` in the usual layout.
inline int LineOf(int rows, int number) {
  int line = 1;
  for (int count : RowLayout(rows)) {
    if (number <= count) return line;
    number -= count;
    ++line;
  }
  return line;
}

// The usual layout: comma-separated rows, LF line ends; items beyond the layout go on one more line.
inline std::string JoinRows(const std::vector<std::string>& items, int rows,
                            const char* separator = ",", const char* lineEnd = "\n") {
  std::string text;
  std::size_t k = 0;
  for (int count : RowLayout(rows)) {
    if (k >= items.size()) break;
    for (int c = 0; c < count && k < items.size(); ++c, ++k) {
      if (c > 0) text += separator;
      text += items[k];
    }
    text += lineEnd;
  }
  for (bool first = true; k < items.size(); ++k, first = false) {
    if (!first) text += separator;
    text += items[k];
  }
  return text;
}

inline std::string JoinAll(const std::vector<std::string>& items, const char* separator) {
  std::string text;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) text += separator;
    text += items[k];
  }
  return text;
}

}  // namespace scatrix::testing

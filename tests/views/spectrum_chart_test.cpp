/*
 * Checks the spectrum chart by recording its primitives and comparing them one by one with lists
 * written out in chart units. The short helpers below build expected primitives whose unused
 * fields must match the recorded ones: coordinates 0, and colour -1 for text and line width.
 * Together the tests cover the empty chart, the bar added for one count in a bin, and the redrawn
 * frame.
 */
#include "views/spectrum_chart.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/recording_surface.h"

namespace scatrix {
namespace {

using Op = Primitive::Op;

Primitive L(float x1, float y1, float x2, float y2, int colour) {
  return {Op::Line, x1, y1, x2, y2, colour, {}};
}
Primitive B(Op op, float x1, float y1, float x2, float y2, int colour) {
  return {op, x1, y1, x2, y2, colour, {}};
}
Primitive T(float x, float y, const char* text) { return {Op::Text, x, y, 0, 0, -1, text}; }
Primitive W(int width) { return {Op::SetLineWidth, static_cast<float>(width), 0, 0, 0, -1, {}}; }

void ExpectPrimitives(const std::vector<Primitive>& actual,
                      const std::vector<Primitive>& expected) {
  // The sizes must match before the loop indexes both lists. A failed ASSERT leaves only this
  // helper, and the calling test carries on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(actual[k], expected[k])
        << "#" << k << ": " << Describe(actual[k]) << " expected " << Describe(expected[k]);
  }
}

TEST(SpectrumChart, ResetDrawsTheEmptyChart) {
  RecordingSurface chart;
  ResetSpectrumChart(chart);

  std::vector<Primitive> expected;
  // Counting in float is exact for these whole numbers, so the end values are included: 14
  // vertical lines from 1300 to 5200 and 9 horizontal ones from 300 to 1900.
  for (float x = 1300; x <= 5200; x += 300) expected.push_back(L(x, 100, x, 2100, 8));
  for (float y = 300; y <= 1900; y += 200) expected.push_back(L(1000, y, 5500, y, 8));
  for (const Primitive& t :
       {T(1000, 2120, "0"), T(2450, 2120, "50"), T(3900, 2120, "100"), T(5400, 2120, "150"),
        T(3500, 2250, "Photon energy in keV"), T(200, 500, "Relative"), T(230, 700, "Photon"),
        T(260, 900, "number")}) {
    expected.push_back(t);
  }
  // The frame comes after the grid and labels at 2 pixels, then the width goes back to 1 for
  // whatever is drawn next.
  expected.push_back(W(2));
  expected.push_back(B(Op::Box, 1000, 100, 5500, 2100, 0));
  expected.push_back(W(1));
  ASSERT_EQ(expected.size(), 14u + 9u + 8u + 3u);
  ExpectPrimitives(chart.primitives, expected);
}

struct BarRow {
  const char* name;
  int bin;
  std::int64_t count;
  bool drawn;
  float left, right, top;
};

TEST(SpectrumChart, DrawsTheBarOfABinBelow200Counts) {
  // A bar's right edge is 1000 + 15 * bin and its left edge 14 units before that, which leaves a
  // gap of 1 to the next bin. Its top is 2100 - 10 * count: bin 100 with count 2 spans 2486 to
  // 2500 and rises to 2080. Count 200 would land on the plot box's upper edge at 100, and from
  // there on nothing is drawn.
  const BarRow rows[] = {
      {"firstBarOfLowestBin", 10, 1, true, 1136, 1150, 2090},
      {"firstBarOfHighestBin", 299, 1, true, 5471, 5485, 2090},
      {"secondCount", 100, 2, true, 2486, 2500, 2080},
      {"count199ReachesTheTop", 150, 199, true, 3236, 3250, 110},
      {"count200NotDrawn", 150, 200, false, 0, 0, 0},
      {"count1000NotDrawn", 150, 1000, false, 0, 0, 0},
  };
  for (const BarRow& row : rows) {
    // Failures inside ExpectPrimitives report the helper's own position, so the trace is what
    // names the row.
    SCOPED_TRACE(row.name);
    RecordingSurface chart;
    EXPECT_EQ(DrawEnergyBar(chart, row.bin, row.count), row.drawn);
    if (row.drawn) {
      ExpectPrimitives(chart.primitives,
                       {B(Op::FilledBox, row.left, 2100, row.right, row.top, 12)});
    } else {
      EXPECT_TRUE(chart.primitives.empty());
    }
  }
}

TEST(SpectrumChart, RedrawFrameIsOneOutlineAroundThePlotBox) {
  RecordingSurface chart;
  RedrawSpectrumFrame(chart);
  ExpectPrimitives(chart.primitives, {B(Op::Box, 1000, 99, 5500, 2103, 0)});
}

}  // namespace
}  // namespace scatrix

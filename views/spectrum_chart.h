#pragma once

#include <cstdint>

namespace scatrix {

class DrawingSurface;

// Grid, labels and frame of the empty chart.
void ResetSpectrumChart(DrawingSurface& chart);
// The bar of bin j at `count` photons; returns whether one was drawn: the plot box ends at 200
// counts, from where the bar stays at its 199-count height.
bool DrawEnergyBar(DrawingSurface& chart, int bin, std::int64_t count);
// The chart frame once more, at the end of a run.
void RedrawSpectrumFrame(DrawingSurface& chart);

}  // namespace scatrix

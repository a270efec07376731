#include "source/spectrum_chart.h"

#include "core/palette.h"
#include "core/simulation.h"
#include "core/slow_pause.h"

namespace scatrix {

// Picture3 user units: x 0..6000 left to right, y 0..2500 top to bottom. Bin j has its bar's
// right edge at x = 1000 + 15 j (0..150 keV over 1000..5500); a count c reaches y = 2100 - 10 c.

void ResetSpectrumChart(Simulation& sim) {
  DrawingSurface& p = sim.Picture3;
  for (int x = 1300; x <= 5200; x += 300) p.Line(x, 100, x, 2100, colour::kGrey);
  for (int y = 300; y <= 1900; y += 200) p.Line(1000, y, 5500, y, colour::kGrey);

  struct Label {
    const char* text;
    float x, y;
  };
  static constexpr Label kLabels[] = {
      {"0", 1000, 2120},       {"50", 2450, 2120},    {"100", 3900, 2120},
      {"150", 5400, 2120},     {"Photon energy in keV", 3500, 2250},
      {"Relative", 200, 500},  {"Photon", 230, 700},  {"number", 260, 900},
  };
  for (const Label& label : kLabels) p.Text(label.x, label.y, label.text);

  p.SetLineWidth(2);
  p.Box(1000, 100, 5500, 2100, colour::kBlack);
  p.SetLineWidth(1);

  RunState& s = sim.state;
  for (int j = 1; j <= kEnergyBins; ++j) s.EnergyHistogram[j] = 0;
  s.CoherentCount = 0;
  s.IncoherentCount = 0;
  s.PhotoCount = 0;
  s.TransmittedCount = 0;
  s.TotalPhotons = 0;
}

void RecordIncidentEnergy(Simulation& sim, int bin) {
  const std::int64_t c = ++sim.state.EnergyHistogram[bin];
  // The plot box ends at 200 counts: from there on the bar stays at its 199-count height.
  if (c >= 200) return;
  const float x = static_cast<float>(1000 + 15 * bin);
  sim.Picture3.FilledBox(x - 14, 2100, x, static_cast<float>(2100 - 10 * c),
                         colour::kLightRed);
  if (sim.state.SlowMode == 1) SlowPause(sim);
  sim.Pump();
}

void RedrawSpectrumFrame(Simulation& sim) {
  sim.Picture3.Box(1000, 99, 5500, 2103, colour::kBlack);
}

}  // namespace scatrix

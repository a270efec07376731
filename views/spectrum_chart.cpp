#include "views/spectrum_chart.h"

#include "core/palette.h"
#include "core/ports.h"

namespace scatrix {

// Chart user units: x 0..6000 left to right, y 0..2500 top to bottom. Bin j has its bar's
// right edge at x = 1000 + 15 j (0..150 keV over 1000..5500); a count c reaches y = 2100 - 10 c.

void ResetSpectrumChart(DrawingSurface& chart) {
  for (int x = 1300; x <= 5200; x += 300) chart.Line(x, 100, x, 2100, colour::kGrey);
  for (int y = 300; y <= 1900; y += 200) chart.Line(1000, y, 5500, y, colour::kGrey);

  struct Label {
    const char* text;
    float x, y;
  };
  static constexpr Label kLabels[] = {
      {"0", 1000, 2120},
      {"50", 2450, 2120},
      {"100", 3900, 2120},
      {"150", 5400, 2120},
      {"Photon energy in keV", 3500, 2250},
      {"Relative", 200, 500},
      {"Photon", 230, 700},
      {"number", 260, 900},
  };
  for (const Label& label : kLabels) chart.Text(label.x, label.y, label.text);

  chart.SetLineWidth(2);
  chart.Box(1000, 100, 5500, 2100, colour::kBlack);
  chart.SetLineWidth(1);
}

bool DrawEnergyBar(DrawingSurface& chart, int bin, std::int64_t count) {
  if (count >= 200) return false;
  const float x = static_cast<float>(1000 + 15 * bin);
  chart.FilledBox(x - 14, 2100, x, static_cast<float>(2100 - 10 * count), colour::kLightRed);
  return true;
}

void RedrawSpectrumFrame(DrawingSurface& chart) { chart.Box(1000, 99, 5500, 2103, colour::kBlack); }

}  // namespace scatrix

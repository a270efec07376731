#pragma once

#include <cstdint>

namespace scatrix::window_colour {

// Every colour of the window outside the drawings, as 0xRRGGBB. The drawings themselves use the
// palette indices of core/palette.h.
inline constexpr std::uint32_t kFace = 0xC0C0C0;              // window, buttons, spectrum chart
inline constexpr std::uint32_t kDarkGrey = 0x404040;          // view backgrounds, opaque labels
inline constexpr std::uint32_t kBlack = 0x000000;             // captions, counters, label borders
inline constexpr std::uint32_t kWhite = 0xFFFFFF;             // view texts, field backgrounds
inline constexpr std::uint32_t kDarkBlue = 0x0000C0;          // input fields, the counters' heading
inline constexpr std::uint32_t kBlue = 0x0000FF;              // the panel heading
inline constexpr std::uint32_t kYellow = 0xFFFF00;            // view titles
inline constexpr std::uint32_t kLegendPrimary = 0xFF0000;     // legend: primary track
inline constexpr std::uint32_t kLegendIncoherent = 0x00FF00;  // legend: incoherent scattering
inline constexpr std::uint32_t kLegendCoherent = 0xFF00FF;    // legend: coherent scattering

// The bevels: panel frame lines and the 2-pixel sunken border round each picture (outer ring
// shadow above and left, light below and right; inner ring dark above and left, midlight below
// and right).
inline constexpr std::uint32_t kBevelShadow = 0x808080;
inline constexpr std::uint32_t kBevelLight = 0xFFFFFF;
inline constexpr std::uint32_t kBevelDark = 0x404040;
inline constexpr std::uint32_t kBevelMidlight = 0xDFDFDF;
inline constexpr std::uint32_t kBevelMid = 0xA0A0A0;

// The rest of the widget palette.
inline constexpr std::uint32_t kHighlight = 0x000080;
inline constexpr std::uint32_t kToolTip = 0xFFFFE1;

}  // namespace scatrix::window_colour

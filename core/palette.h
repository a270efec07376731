#pragma once

#include <array>
#include <cstdint>

namespace scatrix {

// The standard 16-colour palette; every colour of the drawings is an index into it.
inline constexpr int kPaletteSize = 16;
inline constexpr std::array<std::uint32_t, kPaletteSize> kPaletteRgb = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The palette indices the model draws with.
namespace colour {
inline constexpr int kBlack = 0;          // chart frame
inline constexpr int kGrey = 8;           // chart grid
inline constexpr int kLightGreen = 10;    // track after an incoherent scattering
inline constexpr int kLightCyan = 11;     // phantom
inline constexpr int kLightRed = 12;      // primary track, beam outline, histogram bars
inline constexpr int kLightMagenta = 13;  // track after a coherent scattering
inline constexpr int kWhite = 15;         // scales

inline constexpr int kPrimaryTrack = kLightRed;
inline constexpr int kIncoherentTrack = kLightGreen;
inline constexpr int kCoherentTrack = kLightMagenta;
}  // namespace colour

}  // namespace scatrix

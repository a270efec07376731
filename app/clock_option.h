#pragma once

#include <optional>
#include <string_view>

#include "physics/physics_data.h"

namespace scatrix {

// True for a reading of the time of day "HH:MM:SS" (00:00:00 to 23:59:59).
bool IsClockReading(std::string_view text);

// The value of a --clock option, "HH:MM:SS" or "HH:MM:SS,HH:MM:SS": a clock that gives the
// first reading, then the second (the first again when only one is given) at every later call.
// Empty when the value is not of that form.
std::optional<Clock> FixedClockFromOption(std::string_view value);

}  // namespace scatrix

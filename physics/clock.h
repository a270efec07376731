#pragma once

#include <functional>
#include <string>

namespace scatrix {

// A reading of the time of day as "HH:MM:SS" at every call; start-up takes two in a row.
using Clock = std::function<std::string()>;

// The local time of day.
std::string SystemClock();

}  // namespace scatrix

/*
 * Formats the local time through localtime_r, which fills the caller's own struct, not a shared
 * one.
 */
#include "physics/clock.h"

#include <ctime>

namespace scatrix {

std::string SystemClock() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

}  // namespace scatrix

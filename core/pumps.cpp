/*
 * Counts a pump before calling onPump, so the first call gets 1.
 */
#include "core/pumps.h"

namespace scatrix {

void ScriptedPump::ProcessEvents() {
  ++pumps;
  if (onPump) onPump(pumps);
}

}  // namespace scatrix

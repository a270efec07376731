#pragma once

#include "physics/physics_data.h"

namespace scatrix {

// Makes data.lookups from the tables of an accepted file: what the attenuation lookup and the
// scattering samplers would otherwise compute again and again. Every result stays the same to
// the bit. Call it again after any change to the tables.
void PrepareLookups(PhysicsData& data);

}  // namespace scatrix

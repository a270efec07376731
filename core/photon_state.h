#pragma once

#include "core/palette.h"

namespace scatrix {

// The photon being followed. Direction of travel is
// (sinTheta * cosPhi, sinTheta * sinPhi, cosTheta); sinTheta is never negative.
struct PhotonState {
  double energy = 0.0;
  double x = 0.0, y = 0.0, z = 0.0;
  double cosTheta = 1.0, sinTheta = 0.0;
  double cosPhi = 1.0, sinPhi = 0.0;
  int colourIndex = colour::kPrimaryTrack;
  int primaryFlag = 1;
};

// What a scattering sampler returns: the scattering angle (0..180 degrees) and the new energy,
// or that it gave up, having used every attempt it was allowed.
struct ScatterResult {
  double cosScatter = 1.0;
  double sinScatter = 0.0;
  double newEnergy = 0.0;
  bool gaveUp = false;
};

}  // namespace scatrix

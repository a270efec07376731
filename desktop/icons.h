#pragma once

#include <QPixmap>

namespace scatrix {

// The window icon: an X-ray tube with a photon leaving its anode.
QPixmap TubeIcon();
// The picture beside the fill switch: a filled phantom slab with a photon track.
QPixmap PhantomFillIcon();

}  // namespace scatrix

#include "transport/draw_tables.h"

#include <cmath>
#include <memory>

#include "physics/physics_data.h"

namespace scatrix {

namespace {
std::unique_ptr<DrawTables> BuildDrawTables() {
  auto tables = std::make_unique<DrawTables>();
  for (int k = 0; k < Rng::RngModulus; ++k) {
    const double draw = Rng::DrawOf(k);
    tables->logOfDraw[k] = std::log(draw);
    const double psi = draw * (Pi * 2);
    tables->azimuth[k] = {std::cos(psi), std::sin(psi)};
  }
  return tables;
}
}  // namespace

const DrawTables& TheDrawTables() {
  static const std::unique_ptr<DrawTables> tables = BuildDrawTables();
  return *tables;
}

}  // namespace scatrix

/*
 * Computes the logarithm and azimuth of every draw on the first request, then serves later calls
 * from that one copy.
 */
#include "transport/draw_tables.h"

#include <memory>

namespace scatrix {

namespace {
std::unique_ptr<DrawTables> BuildDrawTables() {
  auto tables = std::make_unique<DrawTables>();
  for (int k = 0; k < Rng::RngModulus; ++k) {
    tables->logOfDraw[k] = LogOfDraw(k);
    tables->azimuth[k] = AzimuthOfDraw(k);
  }
  return tables;
}
}  // namespace

const DrawTables& TheDrawTables() {
  // Threads that arrive during the first build wait here until it finishes.
  static const std::unique_ptr<DrawTables> tables = BuildDrawTables();
  return *tables;
}

}  // namespace scatrix

#pragma once

#include <initializer_list>
#include <string>

#include "core/memory_form.h"
#include "core/recording_surface.h"
#include "core/simulation.h"

namespace scatrix::testing {

// Attenuation tables with the shape of the real ones (steep at low energy), written so that
// every entry is a correctly rounded quotient: tube_spectrum_reference.py builds the same
// numbers bit for bit.
inline void SyntheticTables(PhysicsData& data) {
  for (int i = 1; i <= 300; ++i) {
    const double i2 = static_cast<double>(i * i);
    const double i3 = static_cast<double>(i * i * i);
    data.TargetMu[i] = 4.0e6 / i2 + 80.0;
    const double al = 5.6e5 / i3 + 0.5;
    data.AluminiumMu[i] = al < 3000.0 ? al : 3000.0;
    data.CopperMu[i] = 2.2e7 / i3 + 1.0;
  }
}

// A fresh simulation with in-memory ports, synthetic tables and the default tube entries.
struct SourceFixture {
  RecordingSurface picture1, picture2, picture3;
  ScriptedPump pump;
  MemoryForm form;
  Simulation sim{Ports{picture1, picture2, picture3, pump, form}, [] { return std::string("10:20:30"); }};

  SourceFixture() {
    SyntheticTables(sim.data);
    SetTube("100", "2.5", "1", "0");
  }
  void SetTube(const char* kV, const char* inherent, const char* aluminium, const char* copper) {
    form.SetText(Field::Text1, kV);
    form.SetText(Field::Text2, inherent);
    form.SetText(Field::Text3, aluminium);
    form.SetText(Field::Text4, copper);
  }
};

// Makes the generator's next draws k / 16384.1 for the given k, in order (at most 22).
inline void ForceDraws(Rng& rng, std::initializer_list<int> ks) {
  rng.RngState.fill(0);
  rng.RngIndexA = 24;
  rng.RngIndexB = 55;
  int slot = 55;
  for (int k : ks) rng.RngState[slot--] = k;
}

}  // namespace scatrix::testing

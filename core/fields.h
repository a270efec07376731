#pragma once

namespace scatrix {

// The window's text fields, named as its controls. Inputs: Text1 tube voltage (kV), Text2
// inherent filtration, Text3 aluminium filter, Text4 copper filter (mm), Text11 phantom
// thickness (cm), Text6 photons per run. Counters: Text5 photons sent in since the last Clear,
// Text7 photoelectric absorptions, Text8 coherent and Text9 incoherent scatterings, Text10
// transmitted primaries. Text12 the energy of the current photon (keV).
enum class Field {
  Text1 = 1,
  Text2,
  Text3,
  Text4,
  Text5,
  Text6,
  Text7,
  Text8,
  Text9,
  Text10,
  Text11,
  Text12
};
inline constexpr int kFieldCount = 12;

// The check boxes: Check1 slow mode, Check2 phantom drawn filled.
enum class Check { Check1 = 1, Check2 };
inline constexpr int kCheckCount = 2;

// 1-based slot of a field or box in the arrays that hold them.
constexpr int Slot(Field field) { return static_cast<int>(field); }
constexpr int Slot(Check box) { return static_cast<int>(box); }
constexpr Field FieldAt(int slot) { return static_cast<Field>(slot); }

}  // namespace scatrix

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/fields.h"

namespace scatrix {

// The latest text or count written to each field. A count is kept as a number and formatted
// only when read, so a run pays nothing for a counter field it rewrites every photon.
class FieldStore {
 public:
  std::string Text(Field field) const;
  void SetText(Field field, std::string_view text);
  void SetCount(Field field, std::int64_t value);
  bool HoldsCount(Field field) const { return isCount_[Slot(field)]; }
  std::int64_t Count(Field field) const { return counts_[Slot(field)]; }

 private:
  // 1-based like the fields: slot 0 unused.
  std::array<std::string, kFieldCount + 1> texts_{};
  std::array<std::int64_t, kFieldCount + 1> counts_{};
  std::array<bool, kFieldCount + 1> isCount_{};
};

}  // namespace scatrix

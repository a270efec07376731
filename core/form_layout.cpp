/*
 * Scans the constant table for an exact, case-sensitive name; callers must not free the result.
 */
#include "core/form_layout.h"

namespace scatrix::layout {

const Control* FindControl(std::string_view name) {
  for (const Control& control : kControls) {
    if (name == control.name) return &control;
  }
  return nullptr;
}

}  // namespace scatrix::layout

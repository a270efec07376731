/*
 * Looks up a setting by name, collects its value as a text or box state, and later writes only the
 * collected ones.
 */
#include "app/setup_options.h"

namespace scatrix {

const SetupOption* FindSetupOption(std::string_view name) {
  for (const SetupOption& option : kSetupOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

bool FormSetup::Take(const SetupOption& option, std::string_view value) {
  if (!option.box) {
    texts[option.slot] = std::string(value);
    return true;
  }
  if (value != "0" && value != "1") return false;
  boxes[option.slot] = value == "1";
  return true;
}

void FormSetup::ApplyTo(Form& form) const {
  // Slots start at 1, so element 0 of either array is never read here.
  for (int slot = 1; slot <= kFieldCount; ++slot) {
    // Tests presence, not content: "--kv=" sets an empty text, while an option not given leaves
    // Load's.
    if (texts[slot]) form.SetText(FieldAt(slot), *texts[slot]);
  }
  for (int slot = 1; slot <= kCheckCount; ++slot) {
    if (boxes[slot]) form.SetChecked(static_cast<Check>(slot), *boxes[slot]);
  }
}

std::string BoxValueRefusal(const SetupOption& option, std::string_view prefix) {
  return std::string(prefix) + std::string(option.name) + " needs 0 or 1";
}

}  // namespace scatrix

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/fields.h"
#include "core/ports.h"

namespace scatrix {

// A setting of the form that a set-up handed out may give: a field's text or a check box. Its
// name is the option of scatrix-batch and of the window (--kv 80) and the setting in the page's
// address (?kv=80), so one table names them for all three.
struct SetupOption {
  std::string_view name;
  int slot;  // Text1..Text12, or Check1..Check2 for a box
  bool box;  // a check box, given as 0 or 1; else a field's text, taken as typed
  // Beside the option in a program's help; the defaults are those Load gives.
  std::string_view help;
};

inline constexpr SetupOption kSetupOptions[] = {
    {"kv", 1, false, R"(Text1, tube voltage in kV               (default "100"))"},
    {"inherent", 2, false, R"(Text2, inherent filtration in mm Al     (default "2.5"))"},
    {"al", 3, false, R"(Text3, aluminium filter in mm           (default "1"))"},
    {"cu", 4, false, R"(Text4, copper filter in mm              (default "0"))"},
    {"thickness", 11, false, R"(Text11, phantom thickness in cm         (default "20"))"},
    {"photons", 6, false, R"(Text6, photons per run                  (default "100"))"},
    {"fill", 2, true, "Check2, phantom drawn filled            (default 1)"},
    {"slow", 1, true, "Check1, slow mode                       (default 0)"},
};

// Below the help of the fields' options.
inline constexpr std::string_view kSetupTextsNote =
    "These take the text as typed into the field; it is read by the leading-number rule.";

// The option of that name, or null.
const SetupOption* FindSetupOption(std::string_view name);

// The settings given, each left unset keeping what Load gives.
struct FormSetup {
  std::optional<std::string> texts[kFieldCount + 1];
  std::optional<bool> boxes[kCheckCount + 1];

  // Takes `value` for `option`: a field's text as it is, a box's as "0" or "1". A box's other
  // value is refused: false, the set-up unchanged.
  bool Take(const SetupOption& option, std::string_view value);
  // Types the texts into their fields and sets the boxes, after Load.
  void ApplyTo(Form& form) const;
};

// What a refused value of a box is told: "--fill needs 0 or 1" with `prefix` "--".
std::string BoxValueRefusal(const SetupOption& option, std::string_view prefix);

}  // namespace scatrix

#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace scatrix {

// What the core tells the user; each shell words it from the one catalogue below.
enum class MessageCode {
  TubeVoltageTooLow,     // Start refused: Text1 below 5 kV
  SpectrumOverflows,     // Start refused: filters so negative that the spectrum overflows
  FiltersAbsorbAll,      // Start refused: the filters leave no photon
  FiltersLeaveTooLittle, // Start refused: too small a share at 5 keV and above to draw from
  SpectrumBelowCutoff,   // Start refused: the filtered spectrum is 0 at 5 keV and above
  HistoryAbandoned,      // a photon reached a bound of its history; args: the interaction
                         // bound, the bound on scattering attempts
  NestingLimit,          // a Start pressed during runs nested this deep; args: the bound
  DataFileUnusable,      // start-up stopped: material.dat missing or refused (details apart)
  DataFileNotFound,      // material.dat in none of the places; args: the places, one a line
  DataFileItemRefused,   // an item of the data file breaks a rule; args: file, item, line
  DataFileUnreadable,    // the data file cannot be opened or read, or is too large; no args
  NoDisplay,             // the window found no display to open on; args: the settings that
                         // name the display and the platform
  ScaleFactorIgnored,    // QT_SCALE_FACTOR is no finite number above 0; args: its value
};

struct Message {
  MessageCode code;
  std::vector<std::string> args;

  Message(MessageCode c, std::initializer_list<std::string> a = {}) : code(c), args(a) {}
  Message(MessageCode c, std::initializer_list<long long> numbers);
};

enum class Language { Japanese, English };

// The text of a message in a language, its arguments put in.
std::string MessageText(const Message& message, Language language);

}  // namespace scatrix

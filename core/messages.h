#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "physics/physics_data.h"

namespace scatrix {

// What the core tells the user; each shell words it from the one catalogue below.
enum class MessageCode {
  TubeVoltageTooLow,      // Start refused: Text1 below 5 kV
  SpectrumOverflows,      // Start refused: filters so negative that the spectrum overflows
  FiltersAbsorbAll,       // Start refused: the filters leave no photon
  FiltersLeaveTooLittle,  // Start refused: too small a share at 5 keV and above to draw from
  SpectrumBelowCutoff,    // Start refused: the filtered spectrum is 0 at 5 keV and above
  HistoryAbandoned,       // a photon reached a bound of its history; args: the interaction
                          // bound, the bound on scattering attempts
  NestingLimit,           // a Start pressed during runs nested this deep; args: the bound
  DataFileUnusable,       // start-up stopped: material.dat missing or refused (details apart)
  DataFileNotFound,       // material.dat in none of the places; args: the places, one a line
  DataFileItemRefused,    // an item of the data file breaks a rule; args: file, item, line
  DataFileUnreadable,     // the data file cannot be opened or read; no args
  DataFileNotRegular,     // the data file is not a regular file; args: file, what it is
                          // (FileTypeText)
  DataFileTooLarge,       // the data file is too large; args: file, the limit in MiB
  DataFileNotReceived,    // the page asked for the data file and the server refused it; args:
                          // the address, the HTTP status
  DataFileNoAnswer,       // the page asked for the data file and got no answer; args: the address
  ClockSettingRefused,    // the page's clock setting is not a time of day; args: the setting
  NoDisplay,              // the window found no display to open on; args: the settings that
                          // name the display and the platform
  ScaleFactorIgnored,     // QT_SCALE_FACTOR is no finite number above 0; args: its value
  BoxSettingRefused,      // a box of the page's set-up is given neither 0 nor 1; args: its name,
                          // the value
  SaveDuringRun,          // pictures or results asked to be saved while a run is under way
  SaveFailed,             // a file could not be written; args: the file, why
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

// What a file that is not a regular file is, as DataFileNotRegular names it in a language.
std::string FileTypeText(FileType type, Language language);

// Where the fault of a data file the reader refused lies, worded from the catalogue, naming the
// file as `name` where the message names one (the reader's own report, in English, also names the
// rule broken).
std::string DataFileFaultText(const DataFileError& error, const std::string& name,
                              Language language);

}  // namespace scatrix

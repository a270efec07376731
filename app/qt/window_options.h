#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/messages.h"

namespace scatrix {

// The window's command line. The options of Qt itself (-platform, -display, -style, ...) are
// left for the application object; everything else must be one of ours.
struct WindowOptions {
  std::optional<Language> language;  // --lang en|ja
  std::optional<std::string> clock;  // --clock HH:MM:SS[,HH:MM:SS], checked
  bool help = false;
  bool version = false;
  std::string error;  // why the command line was refused; empty when it was taken
};

WindowOptions ParseWindowOptions(const std::vector<std::string>& args);

extern const char* const kWindowUsage;
extern const char* const kWindowHelp;

// The window's language from the environment's locale variables (LC_ALL, LC_MESSAGES, LANG,
// then LANGUAGE as gettext reads them): Japanese for a Japanese locale and for C, POSIX or none
// at all, so the window is as designed by default; English for every other language.
Language LanguageFromEnvironment();
// The same rule on the values of the variables (an unset one given as empty).
Language LanguageFromLocale(const std::string& lcAll, const std::string& lcMessages,
                            const std::string& lang, const std::string& language);

}  // namespace scatrix

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/setup_options.h"
#include "core/messages.h"

namespace scatrix {

// The window's command line. The options of Qt itself (-platform, -display, -style, ...) are
// left for the application object; everything else must be one of ours.
struct WindowOptions {
  std::optional<Language> language;  // --lang en|ja
  std::optional<std::string> clock;  // --clock HH:MM:SS[,HH:MM:SS], checked
  FormSetup setup;                   // --kv 80 --fill 0 ...: the set-up the window opens with
  bool help = false;
  bool version = false;
  std::string error;  // why the command line was refused; empty when it was taken
};

WindowOptions ParseWindowOptions(const std::vector<std::string>& args);

// The settings that choose the display the window opens on, as a message shows them: Qt's
// -platform and -display options, else QT_QPA_PLATFORM (when set) and DISPLAY, and
// WAYLAND_DISPLAY when set; e.g. "QT_QPA_PLATFORM=bogus, DISPLAY=:0", or "DISPLAY=" when DISPLAY
// is unset or empty. `getEnv` reads a variable (nullptr when unset), as std::getenv does.
std::string DisplaySettings(const std::vector<std::string>& args,
                            const std::function<const char*(const char*)>& getEnv);

// The usage line, and the help that follows it for --help.
std::string WindowUsage();
std::string WindowHelp();

// The window's language from the environment's locale variables (LC_ALL, LC_MESSAGES, LANG,
// then LANGUAGE as gettext reads them): Japanese for a Japanese locale and for C, POSIX or none
// at all, so the window is as designed by default; English for every other language.
Language LanguageFromEnvironment();
// The same rule on the values of the variables (an unset one given as empty).
Language LanguageFromLocale(const std::string& lcAll, const std::string& lcMessages,
                            const std::string& lang, const std::string& language);

}  // namespace scatrix

/*
 * Reads the window program's command line and environment and words its usage and help. Usage and
 * help list the set-up options from one table, kSetupOptions, while the parser looks their names
 * up with FindSetupOption. ParseWindowOptions goes through the arguments once, stops at the first
 * error and leaves it in the result for the caller to act on. The language choice depends on four
 * locale strings alone, with a thin wrapper that reads them from the environment.
 */
#include "desktop/window_options.h"

#include <cstdlib>
#include <string_view>

#include "app/clock_option.h"
#include "physics/printable.h"

namespace scatrix {

namespace {

// The column the explanations start in; the fixed help texts are spaced by hand to the same one,
// so a change here means re-spacing them.
constexpr std::size_t kHelpColumn = 19;

constexpr std::string_view kHelpStart =
    "The X-ray scattering simulator window.\n"
    "\n"
    "  --lang en|ja     the window's language (default: Japanese for a Japanese, C or POSIX\n"
    "                   locale, English for any other)\n"
    "  --clock HH:MM:SS[,HH:MM:SS]\n"
    "                   the time of day the random number generator is seeded from, so that a\n"
    "                   demonstration shows the same photons again (default: the system clock)\n"
    "\n"
    "The set-up the window opens with, by the names scatrix-batch gives it, so that a desktop\n"
    "launcher opens a prepared demonstration (scatrix --kv 80 --cu 0.5 --photons 2000):\n";

constexpr std::string_view kHelpEnd =
    "  --version        the version, then exit\n"
    "  --help           the usage and the options, then exit\n"
    "\n"
    "Qt's own options (-platform, -display, -style, ...) are taken as well.\n"
    "\n"
    "The window needs a display (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM); without one it\n"
    "says so and exits with status 1. scatrix-batch runs the same simulation without a display.\n";

std::string SetupOptionWithValue(const SetupOption& option) {
  return "--" + std::string(option.name) + (option.box ? " 0|1" : " TEXT");
}

}  // namespace

std::string WindowUsage() {
  std::string usage = "usage: scatrix [--lang en|ja] [--clock HH:MM:SS[,HH:MM:SS]]";
  for (const SetupOption& option : kSetupOptions)
    usage += " [" + SetupOptionWithValue(option) + "]";
  return usage + " [--version] [--help]";
}

std::string WindowHelp() {
  std::string help(kHelpStart);
  // Takes either the text options or the boxes, so that the two passes below put the note on texts
  // between the groups.
  const auto add = [&](bool boxes) {
    for (const SetupOption& option : kSetupOptions) {
      if (option.box != boxes) continue;
      std::string head = "  " + SetupOptionWithValue(option);
      // Pads a head of 11 characters with 8 blanks. resize would also cut a longer one, so a head,
      // its two leading blanks included, has to stay below 19 characters.
      head.resize(kHelpColumn, ' ');
      help += head + std::string(option.help) + "\n";
    }
  };
  add(false);
  help += "    " + std::string(kSetupTextsNote) + "\n";
  add(true);
  return help + "\n" + std::string(kHelpEnd);
}

namespace {

// Qt's own options that take a value, and those that stand alone.
constexpr std::string_view kQtValued[] = {"-platform",
                                          "-platformpluginpath",
                                          "-platformtheme",
                                          "-plugin",
                                          "-qwindowgeometry",
                                          "-qwindowicon",
                                          "-qwindowtitle",
                                          "-display",
                                          "-geometry",
                                          "-style",
                                          "-stylesheet",
                                          "-session",
                                          "-name",
                                          "-title",
                                          "-visual"};
constexpr std::string_view kQtAlone[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

template <std::size_t N>
bool OneOf(std::string_view arg, const std::string_view (&names)[N]) {
  for (std::string_view name : names) {
    // Qt's options count with one dash or two: for "--style" the first dash is dropped and
    // "-style" compared. The size test keeps arg[1] inside the text.
    if (arg == name || (arg.size() > 1 && arg[1] == '-' && arg.substr(1) == name)) return true;
  }
  return false;
}

}  // namespace

WindowOptions ParseWindowOptions(const std::vector<std::string>& args) {
  WindowOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string> value;
    // Splits at the first equals sign and only after two dashes, so a value may hold further ones.
    // "--lang=" carries an empty value, which is not the same as none.
    if (const std::size_t equals = arg.find('=');
        arg.starts_with("--") && equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = std::string(arg.substr(equals + 1));
    }
    const auto takeValue = [&]() -> bool {
      if (value) return true;
      if (i + 1 >= args.size()) return false;
      // Moves the loop on past the value, so it is not read as an option itself; whatever comes
      // next is taken, even when it starts with a dash.
      value = args[++i];
      return true;
    };
    if (name == "--help" || name == "-h") {
      options.help = true;
    } else if (name == "--version") {
      options.version = true;
    } else if (name == "--lang") {
      if (!takeValue()) {
        options.error = "--lang needs a value";
      } else if (*value == "en") {
        options.language = Language::English;
      } else if (*value == "ja") {
        options.language = Language::Japanese;
      } else {
        options.error = "--lang needs en or ja, not \"" + *value + "\"";
      }
    } else if (name == "--clock") {
      if (!takeValue()) {
        options.error = "--clock needs a value";
      } else if (!FixedClockFromOption(*value)) {
        options.error = "--clock needs HH:MM:SS or HH:MM:SS,HH:MM:SS, not \"" + *value + "\"";
      } else {
        options.clock = *value;
      }
    } else if (const SetupOption* setup = name.starts_with("--") ? FindSetupOption(name.substr(2))
                                                                 : nullptr) {
      if (!takeValue()) {
        options.error = std::string(name) + " needs a value";
      } else if (!options.setup.Take(*setup, *value)) {
        options.error = BoxValueRefusal(*setup, "--");
      }
    } else if (OneOf(arg, kQtValued)) {
      // Skips the value unread, so that the xcb of "-platform xcb" is not refused as a stray
      // argument. As the last argument the option just ends the loop.
      ++i;
    } else if (OneOf(arg, kQtAlone)) {
    } else if (arg.starts_with("-")) {
      options.error = "unknown option " + std::string(arg);
    } else {
      options.error = "unexpected argument \"" + std::string(arg) + "\"";
    }
    if (!options.error.empty()) break;
  }
  return options;
}

std::string DisplaySettings(const std::vector<std::string>& args,
                            const std::function<const char*(const char*)>& getEnv) {
  std::optional<std::string> platform, display;
  // Stops one short of the end so that ++i finds a value; of a repeated option the last counts.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "-platform" || arg == "--platform") platform = args[++i];
    else if (arg == "-display" || arg == "--display") display = args[++i];
  }
  std::string settings;
  const auto add = [&](std::string_view name, std::string_view separator, const char* value) {
    if (!settings.empty()) settings += ", ";
    settings.append(name).append(separator) += PrintableStart(value ? value : "", 40);
  };
  if (platform) add("-platform", " ", platform->c_str());
  else if (const char* value = getEnv("QT_QPA_PLATFORM")) add("QT_QPA_PLATFORM", "=", value);
  // DISPLAY is named even when unset, its null turned into an empty text by add, so the result is
  // never empty.
  if (display) add("-display", " ", display->c_str());
  else add("DISPLAY", "=", getEnv("DISPLAY"));
  if (const char* value = getEnv("WAYLAND_DISPLAY")) add("WAYLAND_DISPLAY", "=", value);
  return settings;
}

namespace {

// The language part of a locale name: "ja_JP.UTF-8" -> "ja", "C.UTF-8" -> "C".
std::string_view LanguagePart(std::string_view locale) {
  return locale.substr(0, locale.find_first_of("_.@"));
}

bool IsCLocale(std::string_view locale) {
  const std::string_view part = LanguagePart(locale);
  // An empty part covers the case of no locale variable being set.
  return part.empty() || part == "C" || part == "POSIX";
}

}  // namespace

// The first non-empty of LC_ALL, LC_MESSAGES and LANG decides. With LANG "de_DE.UTF-8" and
// LANGUAGE "ja:en" the first entry, ja, wins and the window is Japanese; with LANG "C" the
// function returns before LANGUAGE is looked at.
Language LanguageFromLocale(const std::string& lcAll, const std::string& lcMessages,
                            const std::string& lang, const std::string& language) {
  std::string_view locale = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
  if (IsCLocale(locale)) return Language::Japanese;
  // LANGUAGE, a list of languages by preference, counts only beside a real locale.
  if (!language.empty()) {
    const std::string_view first = std::string_view(language).substr(0, language.find(':'));
    // A list that starts with a colon has no first entry and leaves the locale as it was.
    if (!first.empty()) locale = first;
  }
  return LanguagePart(locale) == "ja" ? Language::Japanese : Language::English;
}

Language LanguageFromEnvironment() {
  const auto get = [](const char* name) {
    const char* value = std::getenv(name);
    // getenv gives null for an unset variable, which a std::string must not be built from; unset
    // and empty then count alike.
    return std::string(value ? value : "");
  };
  return LanguageFromLocale(get("LC_ALL"), get("LC_MESSAGES"), get("LANG"), get("LANGUAGE"));
}

}  // namespace scatrix

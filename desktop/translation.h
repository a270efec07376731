#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include <QString>

#include "core/messages.h"

class QTranslator;

namespace scatrix {

// The window's words in one language. The Japanese texts in the sources are the source texts;
// English comes from the compiled catalogue scatrix_en.qm, looked for beside the program
// (translations/) and in the installed share/scatrix/translations.
class Translation {
 public:
  explicit Translation(Language language = Language::Japanese);
  ~Translation();
  Translation(const Translation&) = delete;
  Translation& operator=(const Translation&) = delete;

  Language Lang() const { return language_; }
  // The text in this language: the source text itself in Japanese, its translation in English
  // (the source text when the catalogue lacks it or could not be loaded).
  QString Text(const char* context, const char* source) const;
  // A caption or tip of the window's layout table (context "Form2").
  QString Caption(const char* source) const { return Text("Form2", source); }
  // Whether the English catalogue was found; always true for Japanese.
  bool Complete() const { return language_ == Language::Japanese || translator_ != nullptr; }

 private:
  Language language_;
  std::unique_ptr<QTranslator> translator_;
};

// The folders that may hold the compiled catalogues, in order.
std::vector<std::filesystem::path> TranslationPlaces(const std::filesystem::path& programDir);

// Qt's own words (the buttons of message boxes) in the language, from Qt's catalogues.
void InstallToolkitTranslation(Language language);

}  // namespace scatrix

/*
 * Supplies the window's words: Japanese needs no catalogue and passes the source text through,
 * while English loads the first catalogue found and looks each text up there. The program's folder
 * comes from the application object, so for English that must exist first.
 */
#include "desktop/translation.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace scatrix {

namespace {

std::filesystem::path ProgramDir() {
  return std::filesystem::path(
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
}

}  // namespace

std::vector<std::filesystem::path> TranslationPlaces(const std::filesystem::path& programDir) {
  return {programDir / "translations", programDir / ".." / "share" / "scatrix" / "translations"};
}

Translation::Translation(Language language) : language_(language) {
  if (language_ == Language::Japanese) return;
  auto translator = std::make_unique<QTranslator>();
  for (const auto& place : TranslationPlaces(ProgramDir())) {
    if (translator->load(QStringLiteral("scatrix_en"), QFile::decodeName(place.string().c_str()))) {
      translator_ = std::move(translator);
      return;
    }
  }
  qWarning("scatrix: the English catalogue scatrix_en.qm was not found; the window stays Japanese");
  // From here Lang() says Japanese, so whatever takes its language from it agrees with the
  // untranslated window.
  language_ = Language::Japanese;
}

Translation::~Translation() = default;

QString Translation::Text(const char* context, const char* source) const {
  if (translator_) {
    const QString translated = translator_->translate(context, source);
    // An empty result means the catalogue has no entry.
    if (!translated.isEmpty()) return translated;
  }
  return QString::fromUtf8(source);
}

void InstallToolkitTranslation(Language language) {
  if (language != Language::Japanese) return;
  // installTranslator does not take ownership; the application as parent keeps the translator
  // alive and deletes it at the end.
  auto* qt = new QTranslator(QCoreApplication::instance());
  if (qt->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
  } else {
    delete qt;
  }
}

}  // namespace scatrix

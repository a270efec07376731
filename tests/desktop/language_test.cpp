// The window in both languages: the choice of language, the command line, the English captions
// and their fit in the fixed layout, reports and the start-up error in the window's language.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "app/handlers.h"
#include "desktop/form2.h"
#include "desktop/picture_box.h"
#include "desktop/shell.h"
#include "desktop/translation.h"
#include "desktop/window_options.h"
#include "core/added_captions.h"
#include "core/form_layout.h"

namespace scatrix {
namespace {

// A constant time, passed to each Shell in place of a running clock, so that nothing in these
// tests depends on when they run.
std::string FixedClock() { return "12:34:56"; }

// From U+3000 upwards lie kana, kanji and the full-width forms such as Ｘ. The signs ° and × lie
// below it, so an English caption may keep them.
bool HasJapanese(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x3000) return true;
  }
  return false;
}

TEST(WindowLanguage, FollowsTheLocaleJapaneseForJapaneseAndForNoLocale) {
  // The rows fix the order of precedence. LC_ALL wins over LANG, as en_GB beats ja_JP, and
  // LC_MESSAGES wins over LANG too. LANGUAGE then overrides a real locale, but not C. A language
  // other than Japanese gives English, so LANGUAGE=fr turns a Japanese locale into an English
  // window.
  const struct {
    const char *lcAll, *lcMessages, *lang, *language;
    Language expected;
  } kCases[] = {
      {"", "", "", "", Language::Japanese},
      {"", "", "C", "", Language::Japanese},
      {"", "", "C.UTF-8", "", Language::Japanese},
      {"", "", "POSIX", "", Language::Japanese},
      {"", "", "C", "en_US:en", Language::Japanese},  // LANGUAGE is ignored under C
      {"", "", "ja_JP.UTF-8", "", Language::Japanese},
      {"", "", "ja_JP.eucJP", "", Language::Japanese},
      {"", "", "en_US.UTF-8", "", Language::English},
      {"", "", "de_DE.UTF-8", "", Language::English},
      {"", "", "jv_ID.UTF-8", "", Language::English},  // Javanese is not Japanese
      {"en_GB.UTF-8", "", "ja_JP.UTF-8", "", Language::English},
      {"", "ja_JP.UTF-8", "en_US.UTF-8", "", Language::Japanese},
      {"C", "", "en_US.UTF-8", "", Language::Japanese},
      {"", "", "en_US.UTF-8", "ja:en", Language::Japanese},
      {"", "", "ja_JP.UTF-8", "fr", Language::English},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(LanguageFromLocale(c.lcAll, c.lcMessages, c.lang, c.language), c.expected)
        << "LC_ALL=" << c.lcAll << " LC_MESSAGES=" << c.lcMessages << " LANG=" << c.lang
        << " LANGUAGE=" << c.language;
  }
}

TEST(WindowOptions, TakesItsOwnAndQtsOptionsAndRefusesAnyOther) {
  // Arguments are given without the program name, and an empty optional means that the option was
  // not on the line. Some accepted options have no column here: --kv=80, --photons 5, --fill 0 and
  // --slow=1 must merely be taken without error. The same name with a single dash, -kv, is
  // refused, and so is an empty value, --slow=.
  const struct {
    std::vector<std::string> args;
    std::optional<Language> language;
    std::optional<std::string> clock;
    bool help, version;
    const char* error;  // a part of the refusal; empty when the line is taken
  } kCases[] = {
      {{}, {}, {}, false, false, ""},
      {{"--lang", "en"}, Language::English, {}, false, false, ""},
      {{"--lang=ja"}, Language::Japanese, {}, false, false, ""},
      {{"--clock", "10:00:00"}, {}, "10:00:00", false, false, ""},
      {{"--clock=23:59:59,00:00:01", "--lang", "en"},
       Language::English,
       "23:59:59,00:00:01",
       false,
       false,
       ""},
      {{"-platform", "offscreen", "--lang", "ja"}, Language::Japanese, {}, false, false, ""},
      {{"-style", "fusion", "-reverse"}, {}, {}, false, false, ""},
      {{"--help"}, {}, {}, true, false, ""},
      {{"--version"}, {}, {}, false, true, ""},
      {{"--lang", "fr"}, {}, {}, false, false, "--lang needs en or ja"},
      {{"--lang"}, {}, {}, false, false, "--lang needs a value"},
      {{"--clock", "24:00:00"}, {}, {}, false, false, "--clock needs HH:MM:SS"},
      {{"--clock", "10:00"}, {}, {}, false, false, "--clock needs HH:MM:SS"},
      {{"--kv=80", "--photons", "5", "--lang", "en"}, Language::English, {}, false, false, ""},
      {{"--fill", "0", "--slow=1"}, {}, {}, false, false, ""},
      {{"--fill", "2"}, {}, {}, false, false, "--fill needs 0 or 1"},
      {{"--slow="}, {}, {}, false, false, "--slow needs 0 or 1"},
      {{"--photons"}, {}, {}, false, false, "--photons needs a value"},
      {{"--runs", "5"}, {}, {}, false, false, "unknown option --runs"},
      {{"-kv", "80"}, {}, {}, false, false, "unknown option -kv"},
      {{"-x"}, {}, {}, false, false, "unknown option -x"},
      {{"material.dat"}, {}, {}, false, false, "unexpected argument"},
  };
  for (const auto& c : kCases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    const WindowOptions got = ParseWindowOptions(c.args);
    // A refused line is checked for its message alone, by substring; what the other members hold
    // after a refusal is left open.
    if (*c.error) {
      EXPECT_NE(got.error.find(c.error), std::string::npos) << line << ": " << got.error;
      continue;
    }
    EXPECT_EQ(got.error, "") << line;
    EXPECT_EQ(got.language, c.language) << line;
    EXPECT_EQ(got.clock, c.clock) << line;
    EXPECT_EQ(got.help, c.help) << line;
    EXPECT_EQ(got.version, c.version) << line;
  }
}

TEST(WindowOptions, DisplaySettingsNameWhatChoseTheDisplay) {
  // An option on the command line replaces the variable of the same purpose: -platform xcb hides
  // QT_QPA_PLATFORM=wayland. The double dash form is shown with one dash. DISPLAY appears even
  // when unset, unless -display takes its place. Control bytes and the bytes of a direction mark
  // come out as \x escapes, and a value of 50 characters is cut and ends in dots.
  const struct {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    const char* shown;
  } kCases[] = {
      {{}, {}, "DISPLAY="},
      {{}, {{"DISPLAY", ""}}, "DISPLAY="},
      {{"--lang", "en"}, {{"DISPLAY", ":59"}}, "DISPLAY=:59"},
      {{}, {{"QT_QPA_PLATFORM", "bogus"}, {"DISPLAY", ":0"}}, "QT_QPA_PLATFORM=bogus, DISPLAY=:0"},
      {{"-platform", "xcb", "-display", ":61"},
       {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}},
       "-platform xcb, -display :61"},
      {{"--platform", "wayland"},
       {{"WAYLAND_DISPLAY", "wayland-1"}},
       "-platform wayland, DISPLAY=, WAYLAND_DISPLAY=wayland-1"},
      {{}, {{"DISPLAY", "\x1b[2J\xe2\x80\xae:0"}}, "DISPLAY=\\x1b[2J\\xe2\\x80\\xae:0"},
      {{},
       {{"DISPLAY", std::string(50, 'x')}},
       "DISPLAY=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."},
  };
  for (const auto& c : kCases) {
    // Answers like getenv, with null for a variable that is not set, so an unset and an empty
    // DISPLAY are told apart on the way in. The pointer leads into the row's own map, which stays
    // unchanged during the call.
    const auto get = [&](const char* name) -> const char* {
      const auto found = c.env.find(name);
      return found == c.env.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(DisplaySettings(c.args, get), c.shown);
  }
}

// Every text a user reads on the window: captions, buttons, check boxes and tips.
QStringList WindowWords(const Form2& window) {
  QStringList words;
  // findChildren searches the whole widget tree, so labels nested in other widgets count too. A
  // label that shows just a pixmap has no text and is skipped.
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) words << label->text();
  }
  for (const QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->toolTip().isEmpty()) words << widget->toolTip();
  }
  // A button without a caption, such as Check2, adds an empty string, which passes the Japanese
  // check.
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    words << button->text();
  }
  return words;
}

TEST(EnglishWindow, SpeaksEnglishThroughout) {
  Shell english(FixedClock, Language::English);
  // The shell's language can differ from the one asked for when the catalogue is not found.
  // Stopping here gives that one cause instead of a failure for each caption.
  ASSERT_EQ(english.Lang(), Language::English) << "scatrix_en.qm was not found";
  Form2& window = english.Window();
  for (const QString& text : WindowWords(window)) {
    EXPECT_FALSE(HasJapanese(text)) << text.toStdString();
  }
  EXPECT_EQ(window.findChild<QLabel*>("Label1_1")->text(), QStringLiteral("Tube voltage"));
  EXPECT_EQ(window.findChild<QLabel*>("Label1_0")->text(), QStringLiteral(" Plan view "));
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8(Form2::kCaption));
}

// Every caption and tip of the layout table, and every caption added to it, has its English in
// the catalogue, and none is left in Japanese.
TEST(EnglishWindow, TheCatalogueCoversTheWholeLayoutTable) {
  // Uses the catalogue directly, without a window, so it also reaches texts that a window doesn't
  // show at the moment.
  const Translation english(Language::English);
  ASSERT_TRUE(english.Complete());
  for (const layout::Control& control : layout::kControls) {
    for (const char* text : {control.caption, control.tooltip}) {
      // A control may have neither caption nor tip; null and empty texts have nothing to
      // translate.
      if (!text || !*text) continue;
      EXPECT_FALSE(HasJapanese(english.Caption(text))) << control.name << " \"" << text << '"';
    }
  }
  for (const char* caption : layout::kAddedCaptions) {
    EXPECT_FALSE(HasJapanese(english.Caption(caption))) << '"' << caption << '"';
  }
}

TEST(JapaneseWindow, KeepsTheDesignsCaptions) {
  Shell japanese(FixedClock, Language::Japanese);
  EXPECT_EQ(japanese.Window().findChild<QLabel*>("Label1_1")->text(),
            QString::fromUtf8("Ｘ線管電圧"));
  EXPECT_EQ(japanese.Window().findChild<QLabel*>("Label14")->text(),
            QString::fromUtf8("入射光子総数"));
  // The design's 6600, 7800 twips at 15 twips to the pixel.
  EXPECT_EQ(japanese.Window().findChild<QLabel*>("Label1_1")->pos(), QPoint(440, 520));
}

// The room of the window's pictures, fields, buttons and check boxes, which no caption may enter.
std::vector<std::pair<QString, QRect>> Occupied(const Form2& window) {
  std::vector<std::pair<QString, QRect>> rooms;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    // Picture4 is a plain QLabel and can't be told from a caption by its type, so it is picked out
    // by name. The rectangles are relative to each widget's parent, so comparing them with label
    // positions needs labels and rooms to share one parent.
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
        qobject_cast<const PictureBox*>(w) || w->objectName() == QLatin1String("Picture4")) {
      rooms.emplace_back(w->objectName(), w->geometry());
    }
  }
  return rooms;
}

// Where the letters of a label's caption are drawn: its ink, as the label lays the text out
// (left aligned or centred, centred vertically in its contents).
QRect Ink(const QLabel* label) {
  const QFontMetrics metrics(label->font());
  const QRect contents = label->contentsRect();
  const int width = metrics.horizontalAdvance(label->text());
  // Can be negative when a centred caption is wider than its box: an advance of 100 in 94 pixels
  // starts at -3, so blanks are cut equally at both ends.
  const int left = label->alignment() & Qt::AlignHCenter ? (contents.width() - width) / 2 : 0;
  // tightBoundingRect measures from the baseline, so the baseline's place in the box is needed.
  // With a contents height of 20, a font height of 16 and an ascent of 13 it lies at 2 + 13 = 15.
  const int baseline = (contents.height() - metrics.height()) / 2 + metrics.ascent();
  return metrics.tightBoundingRect(label->text())
      .translated(label->pos() + contents.topLeft() + QPoint(left, baseline));
}

// Each caption, measured with the font metrics of the face it is drawn in, lies inside the
// window, clear of every picture, field and button and of every other caption; the captions of
// the control panel stay inside the panel's bevelled frame.
void ExpectCaptionsFit(Language language) {
  // The function must return void, because ASSERT_GE below leaves it with a plain return.
  Shell shell(FixedClock, language);
  const Form2& window = shell.Window();
  // From the frame's twips: Line2 6480 / 15 = 432, Line3 12720 / 15 = 848, Line1 7080 / 15 = 472
  // and Line4 10440 / 15 = 696. The rectangle covers x 434 to 847 and y 474 to 694, so ink on a
  // line counts as leaving the panel.
  const QRect panel(434, 474, 414, 221);  // inside Line2 (x 432), Line3 (x 848), Line1, Line4
  const auto rooms = Occupied(window);
  std::vector<const QLabel*> captions;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    // Leaves out the pixmap label and blank texts, which have no ink to place.
    if (!label->text().trimmed().isEmpty()) captions.push_back(label);
  }
  // Guards against a search that finds few or no labels, with which the loop below would prove
  // nothing.
  ASSERT_GE(captions.size(), 30u);
  for (const QLabel* label : captions) {
    const std::string name =
        label->objectName().toStdString() + " \"" + label->text().toStdString() + "\"";
    // Asks for the face in use, not the one requested. A fallback font has other widths, and the
    // measurements below would then say nothing about the intended look.
    const QFontInfo used(label->font());
    EXPECT_TRUE(QStringList({"MotoyaLMaru", "IPAGothic", "Liberation Serif", "Liberation Sans",
                             "TeX Gyre Schola"})
                    .contains(used.family()))
        << name << " is drawn in " << used.family().toStdString();
    const QFontMetrics metrics(label->font());
    const QRect text = metrics.boundingRect(label->text());
    // The padding blanks of a centred title or legend chip may be cut at both ends; its letters
    // fit.
    EXPECT_LE(metrics.horizontalAdvance(label->text().trimmed()), label->contentsRect().width())
        << name;
    // The font's bounding box may be up to two pixels taller than the label.
    EXPECT_LE(text.height(), label->height() + 2) << name;
    const QRect box = Ink(label);
    EXPECT_TRUE(QRect(0, 0, Form2::kWidth, Form2::kHeight).contains(box)) << name;
    // Decides by the ink whether a caption belongs to the panel. The 10 extra pixels still catch
    // one that has slipped a little over the lower frame, down to y 704, so that it fails instead
    // of passing as an outside caption. The row at 10560 twips begins at y 704 and ends below that
    // limit.
    if (box.top() >= panel.top() && box.bottom() <= panel.bottom() + 10) {
      EXPECT_TRUE(panel.contains(box)) << name << " leaves the panel";
    }
    for (const auto& [room, rect] : rooms) {
      // Ink is compared, not the label's box, so label boxes may overlap a field as long as no
      // letters reach it.
      EXPECT_FALSE(box.intersects(rect)) << name << " runs into " << room.toStdString();
    }
    for (const QLabel* other : captions) {
      // A caption would always intersect itself. Each pair is met twice, once from either side, so
      // a clash is reported for both captions.
      if (other == label) continue;
      EXPECT_FALSE(box.intersects(Ink(other)))
          << name << " runs into " << other->objectName().toStdString();
    }
  }
}

TEST(CaptionFit, JapaneseCaptionsFitTheirRoom) { ExpectCaptionsFit(Language::Japanese); }
TEST(CaptionFit, EnglishCaptionsFitTheirRoom) { ExpectCaptionsFit(Language::English); }

TEST(WindowReports, AreWordedInTheWindowsLanguage) {
  for (const Language language : {Language::Japanese, Language::English}) {
    Shell shell(FixedClock, language);
    // The report goes in as a message code, so the wording must come from the language the shell
    // was built with.
    shell.Fields().Report(Message{MessageCode::TubeVoltageTooLow});
    // Must stop here on a wrong count, since the next line reads the first report.
    ASSERT_EQ(shell.Fields().Reports().size(), 1u);
    EXPECT_EQ(shell.Fields().Reports()[0],
              MessageText(Message{MessageCode::TubeVoltageTooLow}, language));
  }
}

// True when the text holds a word of Latin letters other than the file's name.
bool HasEnglishWords(QString text) {
  // The text is taken by value because remove() changes it. The file name goes first, as it is the
  // same in both languages.
  text.remove(QStringLiteral("material.dat"));
  // Two letters in a row make a word, so single letters in paths such as /a or /w/ don't count as
  // English.
  return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

TEST(StartupError, TheBoxSpeaksOneLanguage) {
  const DataFileError refused("material.dat, item 7 (line 2): phantom energies must rise strictly",
                              DataFileError::Kind::Refused, "material.dat", 7, 2);
  const DataFileError missing("material.dat: the physics data file was not found. Looked in:\n  /a",
                              DataFileError::Kind::NotFound, "  /a");
  const DataFileError unreadable("material.dat: cannot be opened: Permission denied");
  const DataFileError folder = DataFileError::NotRegularFile("/w/material.dat", FileType::Folder);
  const DataFileError pipe = DataFileError::NotRegularFile("/w/material.dat", FileType::Pipe);
  const DataFileError large(
      "/w/material.dat: larger than 64 MiB, too large to be a physics data file",
      DataFileError::Kind::TooLarge, "/w/material.dat");
  // The list holds pointers, so the errors are used in place and not copied.
  for (const DataFileError* error : {&refused, &missing, &unreadable, &folder, &pipe, &large}) {
    // Adds the error's text to failures inside this pass; the checks themselves don't say which
    // error was in use.
    SCOPED_TRACE(error->what());
    const auto english = StartupErrorBox(Language::English, *error);
    EXPECT_FALSE(
        HasJapanese(english->text() + english->informativeText() + english->detailedText()));
    // In English the error's own text is shown word for word, while in Japanese the same text
    // moves to the details.
    EXPECT_EQ(english->informativeText(), QString::fromUtf8(error->what()));
    const auto japanese = StartupErrorBox(Language::Japanese, *error);
    // The detailed text is left out on purpose, since it holds the English report.
    EXPECT_FALSE(HasEnglishWords(japanese->text() + japanese->informativeText()))
        << (japanese->text() + japanese->informativeText()).toStdString();
    EXPECT_EQ(japanese->detailedText(), QString::fromUtf8(error->what()))
        << "the report stays at hand";
  }
  // Position must survive the translation, with item and line in the Japanese word order.
  EXPECT_TRUE(
      StartupErrorBox(Language::Japanese, refused)->informativeText().contains("項目 7 (2 行目)"));
  // The folder that was searched must be named in Japanese too, or the user could not tell where
  // the file was expected.
  EXPECT_TRUE(StartupErrorBox(Language::Japanese, missing)->informativeText().contains("/a"));
  // The whole sentence is compared, so the path, the kind of object and the demand for a regular
  // file must all be there.
  EXPECT_EQ(StartupErrorBox(Language::Japanese, folder)->informativeText(),
            QString::fromUtf8("/w/material.dat はフォルダで、通常のファイルではありません。"
                              "物理データファイルは通常のファイルでなければなりません。"));
  EXPECT_TRUE(
      StartupErrorBox(Language::Japanese, pipe)->informativeText().contains("名前付きパイプ"));
  EXPECT_EQ(
      StartupErrorBox(Language::Japanese, large)->informativeText(),
      QString::fromUtf8(
          "/w/material.dat は 64 メビバイトを超えていて、物理データファイルとしては大きすぎます。"));
  // A file name that would reorder the line or is not UTF-8 is shown by the printable rule.
  const DataFileError odd =
      DataFileError::NotRegularFile("/w/\xe2\x80\xae\xff.dat", FileType::Folder);
  // The expected text holds doubled backslashes: the box must show the visible characters \xe2 and
  // so on, not the bytes themselves. The ordinary parts of the path, /w/ and .dat, stay as they
  // are.
  EXPECT_TRUE(StartupErrorBox(Language::Japanese, odd)
                  ->informativeText()
                  .startsWith(QString::fromUtf8("/w/\\xe2\\x80\\xae\\xff.dat は")));
}

}  // namespace
}  // namespace scatrix

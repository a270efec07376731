#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "desktop/form2.h"
#include "desktop/picture_box.h"
#include "desktop/save_actions.h"
#include "desktop/shell.h"
#include "desktop/window_options.h"
#include "tests/desktop/run_cues.h"

namespace scatrix {
namespace {

namespace fs = std::filesystem;

constexpr const char* kClock = "10:20:30";

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// scatrix-batch with the arguments given and the clock of these tests: its JSON without the
// photon rate, which a saved result does not hold.
std::string BatchResult(const std::string& arguments) {
  const std::string command =
      std::string(SCATRIX_BIN_DIR) + "/scatrix-batch --clock " + kClock + " " + arguments;
  std::FILE* out = ::popen(command.c_str(), "r");
  EXPECT_NE(out, nullptr) << command;
  std::string json;
  char buffer[4096];
  for (std::size_t n; out && (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
    json.append(buffer, n);
  if (out) {
    EXPECT_EQ(::pclose(out), 0) << command;
  }
  const std::size_t rate = json.find(",\"photonsPerSecond\":");
  EXPECT_NE(rate, std::string::npos) << json;
  if (rate != std::string::npos) json.erase(rate, json.find(',', rate + 1) - rate);
  return json;
}

QImage Png(const fs::path& path) {
  return QImage(QString::fromStdString(path.string())).convertToFormat(QImage::Format_RGB32);
}

// The window opened as `scatrix ARGS...` would open it, with a fixed clock.
class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "scatrix_save_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }

  void Open(const std::vector<std::string>& args) {
    const WindowOptions options = ParseWindowOptions(args);
    ASSERT_EQ(options.error, "");
    shell.Load(FindMaterialFile(SCATRIX_BIN_DIR), options.setup);
    shell.Show();
    shell.Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shell.Window()));
  }
  // Every file asked for is `name` in the test's folder; the kinds asked for are noted.
  void SaveAs(const std::string& name) {
    shell.Saving().SetChooser([this, name](SaveActions::Kind kind, const QString&) {
      asked.push_back(kind);
      return QString::fromStdString((folder / name).string());
    });
  }
  void Click(int button) { QTest::mouseClick(shell.Window().Command(button), Qt::LeftButton); }
  void Keys(Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(&shell.Window(), Qt::Key_S, modifiers);
  }

  Shell shell{[] { return std::string(kClock); }};
  fs::path folder;
  std::vector<SaveActions::Kind> asked;
};

TEST_F(SaveTest, TheWindowOpensWithTheTextsOfItsOptions) {
  Open({"--kv", "80", "--photons", "300", "--fill=0", "--thickness", " 15cm"});
  const char* expected[] = {"", "80", "2.5", "1", "0", "0", "300", "0", "0", "0", "0", " 15cm", ""};
  for (int field = 1; field <= 12; ++field) {
    EXPECT_EQ(shell.Window().Text(field)->text().toStdString(), expected[field]) << "Text" << field;
  }
  EXPECT_FALSE(shell.Window().Check(2)->isChecked());
  EXPECT_FALSE(shell.Window().Check(1)->isChecked());
}

// Ctrl+Shift+S before any Start, after one and after a second without Clear: the counters,
// the histogram and the fields are those of scatrix-batch --runs 0, 1 and 2, byte for byte;
// the histogram's CSV is written beside.
TEST_F(SaveTest, ResultsAreTheBatchsAfterEachStart) {
  Open({"--kv", "80", "--cu", "0.5", "--photons", "300"});
  const std::string settings = "--kv 80 --cu 0.5 --photons 300 --runs ";
  for (int runs = 0; runs <= 2; ++runs) {
    if (runs > 0) Click(1);
    SaveAs("after" + std::to_string(runs) + ".json");
    Keys(Qt::ControlModifier | Qt::ShiftModifier);
    const fs::path saved = folder / ("after" + std::to_string(runs) + ".json");
    EXPECT_EQ(Read(saved), BatchResult(settings + std::to_string(runs))) << runs << " runs";
    const std::string csv = Read(folder / ("after" + std::to_string(runs) + ".csv"));
    EXPECT_TRUE(csv.starts_with("bin,energy_keV,count\n0,0,0\n1,0.5,")) << csv.substr(0, 80);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 302);
  }
  EXPECT_EQ(asked, std::vector<SaveActions::Kind>(3, SaveActions::Kind::Results));
  EXPECT_TRUE(shell.Fields().Reports().empty());
}

// Ctrl+S and each picture's context menu save the PNG of scatrix-batch --picture, pixel for
// pixel, texts included: both draw them with the same fonts into the same raster. On a screen of
// device pixel ratio R (QT_SCALE_FACTOR=2, a test of its own) the pictures saved are the ones
// shown, those of --picture --scale R.
TEST_F(SaveTest, PicturesAreTheBatchsPictureByKeysAndByEachContextMenu) {
  Open({"--kv", "80", "--photons", "300", "--thickness", "10"});
  Click(1);
  const double ratio = shell.Window().devicePixelRatioF();
  EXPECT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
  const fs::path batchPicture = folder / "batch.png";
  BatchResult("--kv 80 --photons 300 --thickness 10 --picture " + batchPicture.string() +
              " --scale " + std::to_string(ratio));
  const QImage expected = Png(batchPicture);
  ASSERT_EQ(expected.size(), QSize(856, 743) * ratio);

  SaveAs("keys.png");
  Keys(Qt::ControlModifier);
  EXPECT_EQ(Png(folder / "keys.png"), expected);

  for (int n = 1; n <= 3; ++n) {
    const std::string name = "menu" + std::to_string(n) + ".png";
    SaveAs(name);
    PictureBox* picture = shell.Window().Picture(n);
    QMenu* menu = shell.Saving().Menu();
    // Through the window, which turns a right click into the picture's context menu event.
    QTest::mouseClick(shell.Window().windowHandle(), Qt::RightButton, {},
                      picture->mapTo(&shell.Window(), QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); })) << "Picture" << n;
    QAction* item = shell.Saving().Action(SaveActions::Kind::Pictures);
    ASSERT_TRUE(menu->actions().contains(item));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(folder / name); })) << "Picture" << n;
    EXPECT_EQ(Png(folder / name), expected) << "Picture" << n;
    EXPECT_FALSE(menu->isVisible());
  }
  EXPECT_EQ(asked, std::vector<SaveActions::Kind>(4, SaveActions::Kind::Pictures));
}

// The menu names both actions with their keys, in the window's language.
TEST_F(SaveTest, TheMenuOffersBothWithTheirKeys) {
  Open({});
  const QList<QAction*> items = shell.Saving().Menu()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), QString::fromUtf8("図を保存…"));
  EXPECT_EQ(items[1]->text(), QString::fromUtf8("結果を保存…"));
  EXPECT_EQ(items[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  EXPECT_EQ(items[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  Shell english([] { return std::string(kClock); }, Language::English);
  ASSERT_EQ(english.Lang(), Language::English);
  EXPECT_EQ(english.Saving().Action(SaveActions::Kind::Pictures)->text(),
            QStringLiteral("Save pictures…"));
  EXPECT_EQ(english.Saving().Action(SaveActions::Kind::Results)->text(),
            QStringLiteral("Save results…"));
}

// During a run nothing is saved and the window says why; the run goes on to its end.
TEST_F(SaveTest, NothingIsSavedDuringARun) {
  Open({"--photons", "3000"});
  SaveAs("during.png");
  testing::RunCues cues(shell);
  cues.When([&] { return shell.Sim().state.TotalPhotons >= 100; },
            [&] { Keys(Qt::ControlModifier); });
  cues.When([&] { return shell.Sim().state.TotalPhotons >= 200; },
            [&] { Keys(Qt::ControlModifier | Qt::ShiftModifier); });
  Click(1);
  EXPECT_TRUE(cues.Done());
  EXPECT_EQ(shell.Sim().state.TotalPhotons, 3000);
  EXPECT_TRUE(asked.empty()) << "no file was asked for";
  EXPECT_FALSE(fs::exists(folder / "during.png"));
  const std::string refusal = MessageText(Message{MessageCode::SaveDuringRun}, Language::Japanese);
  EXPECT_EQ(shell.Fields().Reports(), std::vector<std::string>(2, refusal));
}

TEST_F(SaveTest, AFileThatCannotBeWrittenIsTold) {
  Open({});
  SaveAs("no-such-folder/pictures.png");
  EXPECT_FALSE(shell.Saving().Save(SaveActions::Kind::Pictures));
  ASSERT_EQ(shell.Fields().Reports().size(), 1u);
  const std::string report = shell.Fields().Reports()[0];
  EXPECT_NE(report.find((folder / "no-such-folder/pictures.png").string()), std::string::npos)
      << report;
  EXPECT_NE(report.find("保存できませんでした"), std::string::npos) << report;
}

// Without a chooser the file dialog asks, proposing the file name; cancelled, nothing is saved
// and nothing is told.
TEST_F(SaveTest, TheFileDialogAsksWhere) {
  Open({});
  const QString chosen = QString::fromStdString((folder / "chosen").string());
  QString proposed;
  const auto answer = [&](bool accept) {
    QTimer::singleShot(0, [&, accept] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      proposed = dialog->selectedFiles().value(0);
      if (accept) {
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept();
      } else {
        dialog->reject();
      }
    });
  };
  answer(false);
  EXPECT_FALSE(shell.Saving().Save(SaveActions::Kind::Results));
  EXPECT_TRUE(proposed.endsWith(QStringLiteral("/scatrix-results.json"))) << proposed.toStdString();
  answer(true);
  EXPECT_TRUE(shell.Saving().Save(SaveActions::Kind::Results));
  EXPECT_TRUE(fs::exists(folder / "chosen.json")) << "the suffix the dialog adds";
  EXPECT_TRUE(fs::exists(folder / "chosen.csv"));
  answer(true);
  EXPECT_TRUE(shell.Saving().Save(SaveActions::Kind::Pictures));
  EXPECT_TRUE(proposed.endsWith(QStringLiteral("/scatrix-pictures.png"))) << proposed.toStdString();
  EXPECT_EQ(Png(folder / "chosen.png").size(), QSize(856, 743));
  EXPECT_TRUE(shell.Fields().Reports().empty());
}

TEST(HistogramFileBeside, TakesThePlaceOfTheJsonSuffix) {
  const struct {
    const char* results;
    const char* histogram;
  } rows[] = {{"/a/run.json", "/a/run.csv"},
              {"run.JSON", "run.csv"},
              {"run", "run.csv"},
              {"run.json.txt", "run.json.txt.csv"},
              {"/a.json/run", "/a.json/run.csv"}};
  for (const auto& row : rows) {
    EXPECT_EQ(HistogramFileBeside(QString::fromUtf8(row.results)), QString::fromUtf8(row.histogram))
        << row.results;
  }
}

}  // namespace
}  // namespace scatrix

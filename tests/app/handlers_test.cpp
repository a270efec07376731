/*
 * Exercises the window handlers Load, Clear, Start, Exit and Unload, and the search for the data
 * file, on test windows that record fields, messages, pumps and drawing. Most tests take a loaded
 * window, change its entries, call a handler and compare what it left behind. Expected drawings
 * and spectra are not written out: they come from calling ResetSpectrumChart or BuildTubeSpectrum
 * directly on separate objects. The data file tests change the working directory of the whole
 * process, so an InFreshFolder object has to be alive around them.
 */
#include "app/handlers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <utility>

#include "tests/app/test_window.h"
#include "tube/tube_spectrum.h"
#include "views/spectrum_chart.h"

namespace scatrix {
namespace {

using testing::TestWindow;

TEST(Load, GivesTheWindowItsDefaults) {
  SCATRIX_LOADED_WINDOW(w);
  const struct {
    int field;
    const char* text;
  } rows[] = {{1, "100"}, {2, "2.5"}, {3, "1"}, {4, "0"},  {5, "0"},   {6, "100"},
              {7, "0"},   {8, "0"},   {9, "0"}, {10, "0"}, {11, "20"}, {12, ""}};
  for (const auto& row : rows)
    EXPECT_EQ(w.form.GetText(FieldAt(row.field)), row.text) << "Text" << row.field;
  EXPECT_FALSE(w.form.IsChecked(Check::Check1)) << "Slow";
  EXPECT_TRUE(w.form.IsChecked(Check::Check2)) << "phantom fill";
  // The row for field 12 would also accept an empty text written by Load; the write count rules
  // that out.
  EXPECT_EQ(w.form.writes[12], 0) << "Text12 is left alone";

  const RunState& s = w.sim.state;
  EXPECT_EQ(
      s.TotalPhotons + s.PhotoCount + s.CoherentCount + s.IncoherentCount + s.TransmittedCount, 0);
  // Bin 0 is included here, unlike after Clear, which has to leave that bin alone.
  for (int i = 0; i <= 300; ++i) EXPECT_EQ(s.EnergyHistogram[i], 0) << "bin " << i;

  // Both views plain; the chart is exactly the empty chart.
  EXPECT_TRUE(w.picture1.primitives.empty());
  EXPECT_TRUE(w.picture2.primitives.empty());
  RecordingSurface chartAlone;
  ResetSpectrumChart(chartAlone);
  EXPECT_EQ(w.picture3.primitives, chartAlone.primitives);
}

TEST(Load, RefusesAMissingDataFile) {
  TestWindow w;
  EXPECT_THROW(Load(w.sim, std::filesystem::path(SCATRIX_BIN_DIR) / "no-such-material.dat"),
               DataFileError);
}

// The working directory for the life of the object: a fresh folder, removed afterwards.
class InFreshFolder {
 public:
  // Members are initialised before this body runs, so before_ already holds the old directory when
  // the process moves.
  InFreshFolder() { EXPECT_EQ(::chdir(path.c_str()), 0); }
  ~InFreshFolder() {
    // The process goes back before the members are destroyed, so it has left the folder by the
    // time that is removed.
    EXPECT_EQ(::fchdir(before_), 0);
    ::close(before_);
  }

  const testing::ScratchFolder folder{"scatrix_find"};
  // Refers to the path obtained from folder, so folder must stay declared above it.
  const std::filesystem::path& path = folder.path();

 private:
  // A descriptor finds the way back with fchdir however deep a test has descended, with no path
  // name needed.
  const int before_ = ::open(".", O_RDONLY | O_DIRECTORY);
};

// Without an overwrite option copy_file throws if the target exists, so callers need a free name.
void CopyMaterialTo(const std::filesystem::path& to) {
  std::filesystem::copy_file(testing::MaterialFile(), to);
}

// Anything under the name in the working folder other than a regular file is refused, naming it
// and what it is, even though the program's own folder holds a good file.
TEST(FindMaterialFile, WorkingFolderEntryThatIsNotARegularFileIsRefusedNotPassedOver) {
  InFreshFolder here;
  const std::filesystem::path program = here.path / "program";
  std::filesystem::create_directory(program);
  CopyMaterialTo(program / "material.dat");
  const std::filesystem::path entry = here.path / "material.dat";
  const struct {
    const char* name;
    std::function<void()> make;
    FileType type;  // Regular: this place is found; Missing: the program's own is found
  } rows[] = {
      {"nothing", [] {}, FileType::Missing},
      {"regular file", [&] { CopyMaterialTo(entry); }, FileType::Regular},
      {"folder", [&] { std::filesystem::create_directory(entry); }, FileType::Folder},
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(entry.c_str(), 0644), 0); }, FileType::Pipe},
      {"link loop", [&] { std::filesystem::create_symlink("material.dat", entry); },
       FileType::LinkLoop},
      {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", entry); },
       FileType::Device},
      {"link to nothing", [&] { std::filesystem::create_symlink("gone", entry); },
       FileType::LinkToNothing},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts with the name free. For a symbolic link remove_all deletes the link itself,
    // so /dev/zero is not touched, and a name that does not exist is no error.
    std::filesystem::remove_all(entry);
    row.make();
    try {
      const std::filesystem::path found = FindMaterialFile(program);
      EXPECT_EQ(found, row.type == FileType::Regular ? entry : program / "material.dat");
      // Catches an entry that was passed over: for the folder row the line above expects the
      // program's file and would accept it, but the type is then neither Regular nor Missing.
      EXPECT_TRUE(row.type == FileType::Regular || row.type == FileType::Missing);
    } catch (const DataFileError& error) {
      EXPECT_EQ(error.kind, DataFileError::Kind::NotRegular) << error.what();
      EXPECT_EQ(error.type, row.type) << error.what();
      EXPECT_EQ(error.file, entry.string());
      EXPECT_TRUE(std::string(error.what()).starts_with(entry.string() + ": ")) << error.what();
    }
  }
}

// A working folder whose whole name is longer than a name can be: its file is still found, and
// read, by its name relative to the folder.
TEST(FindMaterialFile, WorkingFolderDeeperThanTheLongestNameIsStillLookedIn) {
  InFreshFolder here;
  // 200 characters fit the usual limit of 255 for one name, so it is the whole path that becomes
  // too long.
  const std::string step(200, 'd');
  std::size_t length = here.path.native().size();
  // Descends by relative names, because an absolute one would fail past the limit. Each step adds
  // 201, a slash and the name: with PATH_MAX 4096 and a start of 40, 20 steps give 4060 and the
  // 21st ends the loop at 4261.
  while (length <= PATH_MAX) {
    ASSERT_EQ(::mkdir(step.c_str(), 0755), 0);
    ASSERT_EQ(::chdir(step.c_str()), 0);
    length += 1 + step.size();
  }
  testing::WriteFile("material.dat", testing::ReadFile(testing::MaterialFile()));
  const std::filesystem::path found = FindMaterialFile({});
  EXPECT_EQ(found, "material.dat");
  SCATRIX_LOADED_WINDOW(w);
  testing::TestWindow deep;
  ASSERT_TRUE(testing::LoadMaterial(deep.sim, found));
  // Equal coefficients show that the relative name led to the same data as the ordinary load.
  EXPECT_EQ(deep.sim.data.TargetMu, w.sim.data.TargetMu);
}

TEST(Clear, WipesPicturesAndCountersAndLeavesTheInputsAlone) {
  SCATRIX_LOADED_WINDOW(w);
  w.form.SetText(Field::Text6, "3");
  // A completed run first, so that Clear meets a built spectrum and a generator already in use.
  ASSERT_EQ(Start(w.sim), StartOutcome::Ran);
  // Inputs as a user may leave them, counters and histogram as a run may leave them.
  const struct {
    int field;
    const char* text;
  } inputs[] = {{1, "80"}, {2, "3"}, {3, "0.5"}, {4, "0.1"}, {6, "abc"}, {11, "15"}, {12, "37.5"}};
  for (const auto& input : inputs) w.form.SetText(FieldAt(input.field), input.text);
  w.form.SetChecked(Check::Check1, true);
  w.form.SetChecked(Check::Check2, false);
  RunState& s = w.sim.state;
  s.PhotoCount = 4;
  s.CoherentCount = 5;
  s.IncoherentCount = 6;
  s.TransmittedCount = 7;
  s.EnergyHistogram.fill(9);
  // Taken after the test's own SetText calls, so any later difference in the write counts comes
  // from Clear.
  const auto writesBefore = w.form.writes;
  const auto spectrumBefore = s.Spectrum;
  const auto generatorBefore = w.sim.rng.RngState;
  // Marks where Clear's drawing will begin in the chart's record, which still holds everything
  // drawn before.
  const std::size_t chartFrom = w.picture3.primitives.size();
  w.clearJournal.clear();

  Clear(w.sim);

  EXPECT_EQ(w.clearJournal, (std::vector<int>{1, 2, 3})) << "Picture1, Picture2, Picture3 in order";
  for (const auto& input : inputs) {
    EXPECT_EQ(w.form.GetText(FieldAt(input.field)), input.text) << "Text" << input.field;
    // Comparing write counts also catches an input rewritten with the very same text.
    EXPECT_EQ(w.form.writes[input.field], writesBefore[input.field]) << "Text" << input.field;
  }
  EXPECT_TRUE(w.form.IsChecked(Check::Check1));
  EXPECT_FALSE(w.form.IsChecked(Check::Check2));
  for (int field : {5, 7, 8, 9, 10})
    EXPECT_EQ(w.form.GetText(FieldAt(field)), "0") << "Text" << field;
  EXPECT_EQ(
      s.TotalPhotons + s.PhotoCount + s.CoherentCount + s.IncoherentCount + s.TransmittedCount, 0);
  for (int i = 1; i <= 300; ++i) EXPECT_EQ(s.EnergyHistogram[i], 0) << "bin " << i;
  EXPECT_EQ(s.EnergyHistogram[0], 9) << "bin 0 is no energy of a photon";
  EXPECT_EQ(s.Spectrum, spectrumBefore);
  // The generator is not reseeded, so a run after Clear carries on the random sequence instead of
  // repeating it.
  EXPECT_EQ(w.sim.rng.RngState, generatorBefore);

  // The views are left plain; the chart is wiped and drawn empty again.
  EXPECT_EQ(w.picture1.primitives.back().op, Primitive::Op::Clear);
  EXPECT_EQ(w.picture2.primitives.back().op, Primitive::Op::Clear);
  RecordingSurface chartAlone;
  ResetSpectrumChart(chartAlone);
  // Order counts as well: one Clear primitive first, then exactly the primitives of an empty
  // chart.
  EXPECT_EQ(testing::Since(w.picture3, chartFrom),
            testing::Join(
                {{Primitive{Primitive::Op::Clear, 0, 0, 0, 0, -1, {}}}, chartAlone.primitives}));
}

TEST(Start, ReadsTheCheckBoxesIntoTheRunState) {
  const struct {
    bool slow, fill;
  } rows[] = {{false, true}, {false, false}, {true, true}, {true, false}};
  // The rows where the two boxes differ would expose a mix-up between them.
  for (const auto& row : rows) {
    SCATRIX_LOADED_WINDOW(w);
    w.form.SetText(Field::Text6, "0");
    w.form.SetChecked(Check::Check1, row.slow);
    w.form.SetChecked(Check::Check2, row.fill);
    ASSERT_EQ(Start(w.sim), StartOutcome::Ran);
    EXPECT_EQ(w.sim.state.SlowMode, row.slow ? 1 : 0) << "slow " << row.slow;
    EXPECT_EQ(w.sim.state.FillPhantom, row.fill ? 1 : 0) << "fill " << row.fill;
  }
}

// Start reads the tube entries by the leading-number rule, filters in mm, caps a voltage of
// 150 kV or more at 149.5 kV and writes that into Text1, and builds the spectrum from those
// four numbers; a refused build leaves the spectrum as it was.
TEST(Start, BuildsTheSpectrumFromTheTubeEntries) {
  // The last four numbers are what Start should read from the texts. The cap sets in at 150, not
  // at 149.5: "200" becomes 149.5, while "149.9" stays 149.9 although it is larger.
  const struct {
    const char* name;
    const char *text1, *text2, *text3, *text4;
    std::optional<MessageCode> refusal;
    const char* text1After;
    double kV, inherent, aluminium, copper;
  } rows[] = {
      {"defaults", "100", "2.5", "1", "0", {}, "100", 100, 2.5, 1, 0},
      {"at 150 capped", "150", "2.5", "1", "0", {}, "149.5", 149.5, 2.5, 1, 0},
      {"at 200 capped", "200", "0", "0", "0.1", {}, "149.5", 149.5, 0, 0, 0.1},
      {"149.9 not capped", "149.9", "2.5", "1", "0", {}, "149.9", 149.9, 2.5, 1, 0},
      {"full-width digits and units",
       "８０ kV",
       " 3mm",
       "0.5",
       "0.25",
       {},
       "８０ kV",
       80,
       3,
       0.5,
       0.25},
      {"not a number", "abc", "2.5", "1", "0", MessageCode::TubeVoltageTooLow, "abc", 0, 2.5, 1, 0},
      {"capped, then absorbed", "200", "2.5", "50000", "0", MessageCode::FiltersAbsorbAll, "149.5",
       149.5, 2.5, 50000, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SCATRIX_LOADED_WINDOW(w);
    w.form.SetText(Field::Text6, "0");
    // This run with the default entries gives the state a spectrum that a refused build can then
    // be seen to preserve.
    ASSERT_EQ(Start(w.sim), StartOutcome::Ran);
    RunState expected = w.sim.state;
    // Works on the copied state. A refusal leaves that copy with the first run's spectrum, so the
    // comparisons at the end serve accepted and refused rows alike. The factor 0.1 turns mm into
    // cm, 2.5 mm into 0.25 cm.
    const auto expectedRefusal = BuildTubeSpectrum(
        w.sim.data, row.kV, 0.1 * row.inherent, 0.1 * row.aluminium, 0.1 * row.copper,
        expected.Spectrum, expected.SpectrumCdf, expected.SpectrumBins);
    ASSERT_EQ(expectedRefusal.has_value(), row.refusal.has_value());
    for (const auto& [field, text] : {std::pair{Field::Text1, row.text1},
                                      {Field::Text2, row.text2},
                                      {Field::Text3, row.text3},
                                      {Field::Text4, row.text4}}) {
      w.form.SetText(field, text);
    }

    const StartOutcome outcome = Start(w.sim);
    EXPECT_EQ(outcome, row.refusal ? StartOutcome::Refused : StartOutcome::Ran);
    if (row.refusal) {
      // Exactly one message also means that the first, accepted run posted none.
      ASSERT_EQ(w.form.messages.size(), 1u);
      EXPECT_EQ(w.form.messages.back().code, *row.refusal);
    }
    // The capped voltage stays in Text1 even if the build is then refused, as the row with 50000
    // mm of aluminium shows.
    EXPECT_EQ(w.form.GetText(Field::Text1), row.text1After);
    EXPECT_EQ(w.sim.state.Spectrum, expected.Spectrum);
    EXPECT_EQ(w.sim.state.SpectrumCdf, expected.SpectrumCdf);
    EXPECT_EQ(w.sim.state.SpectrumBins, expected.SpectrumBins);
  }
}

TEST(Start, ARefusedSpectrumRunsNothing) {
  SCATRIX_LOADED_WINDOW(w);
  w.form.SetText(Field::Text1, "0");
  // A nonzero entry here, so that a run wrongly going ahead would show in the pumps and photon
  // count below.
  w.form.SetText(Field::Text6, "5");
  ASSERT_EQ(Start(w.sim), StartOutcome::Refused) << "the spectrum build accepted 0 kV";
  ASSERT_EQ(w.form.reports.size(), 1u);
  EXPECT_FALSE(w.form.reports.front().empty());
  EXPECT_EQ(w.pump.pumps, 0);
  EXPECT_EQ(w.sim.state.TotalPhotons, 0);
  EXPECT_TRUE(w.picture1.primitives.empty());
  // A refusal is not an exit: the request flag stays clear.
  EXPECT_FALSE(w.sim.exitRequested);
}

TEST(Exit, HidesTheWindowAndNoLaterStartRuns) {
  SCATRIX_LOADED_WINDOW(w);
  Exit(w.sim);
  EXPECT_TRUE(w.form.hidden);
  EXPECT_TRUE(w.sim.exitRequested);
  // The exit request outlasts the call, so Start gives up before its first pump.
  EXPECT_EQ(Start(w.sim), StartOutcome::EndedByExit);
  EXPECT_EQ(w.pump.pumps, 0);
  EXPECT_EQ(w.sim.state.TotalPhotons, 0);
}

TEST(Unload, EndsEveryRunAtItsNextPump) {
  SCATRIX_LOADED_WINDOW(w);
  long long pumpAtUnload = 0;
  // Unload is called from inside the running Start, at the moment Text5 shows 2, and the pump
  // count is noted there.
  w.AtText5("2", [&] {
    Unload(w.sim);
    pumpAtUnload = w.pump.pumps;
  });
  EXPECT_EQ(Start(w.sim), StartOutcome::EndedByExit);
  // No further pump is counted after Unload, and the photon total stays at 2.
  EXPECT_EQ(w.pump.pumps, pumpAtUnload);
  EXPECT_EQ(w.sim.state.TotalPhotons, 2);
  // The window stays closed to new runs as well, just as after Exit.
  EXPECT_EQ(Start(w.sim), StartOutcome::EndedByExit);
}

}  // namespace
}  // namespace scatrix

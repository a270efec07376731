/*
 * Checks how named options fill the form before a run and how results are written out after it. An
 * option name leads to a text field or a box; FormSetup collects the values and ApplyTo then
 * writes just those into the form. After a run the state and the form become JSON, and the energy
 * histogram becomes CSV, both compared as exact text.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "app/result_json.h"
#include "app/setup_options.h"
#include "tests/app/test_window.h"

namespace scatrix {
namespace {

TEST(SetupOptions, NameOnlyTheConditionsAndTheBoxesEachOnce) {
  std::set<std::string_view> names;
  // Kept apart because fields and boxes are numbered separately: slots 1 and 2 occur in both.
  std::set<int> fields, boxes;
  for (const SetupOption& option : kSetupOptions) {
    // insert reports false for an element already in the set, so a repeated name or slot fails
    // here.
    EXPECT_TRUE(names.insert(option.name).second) << option.name;
    EXPECT_TRUE((option.box ? boxes : fields).insert(option.slot).second) << option.name;
    EXPECT_EQ(FindSetupOption(option.name), &option);
  }
  // The inputs of a run; never a counter nor the photon's energy, which a run writes.
  EXPECT_EQ(fields, (std::set<int>{1, 2, 3, 4, 6, 11}));
  EXPECT_EQ(boxes, (std::set<int>{1, 2}));
  EXPECT_EQ(FindSetupOption("runs"), nullptr);
  // Names are matched with regard to case: "kv" exists, "KV" does not.
  EXPECT_EQ(FindSetupOption("KV"), nullptr);
}

TEST(SetupOptions, TakeFieldTextsAsTypedAndBoxesAsZeroOrOne) {
  const struct {
    const char* name;
    std::string value;
    bool taken;
  } rows[] = {
      {"kv", "80", true},     {"kv", " 120 kV", true},   {"kv", "", true},
      {"cu", "０．５", true}, {"photons", "2e3x", true}, {"thickness", "<b>&", true},
      {"fill", "0", true},    {"slow", "1", true},       {"fill", "2", false},
      {"fill", "", false},    {"slow", "yes", false},    {"slow", " 1", false},
      {"fill", "01", false},  {"fill", "1 ", false},
  };
  for (const auto& row : rows) {
    const SetupOption& option = *FindSetupOption(row.name);
    FormSetup setup;
    // Field texts are never refused, even when empty or not numeric. A box takes exactly "0" or
    // "1", so "01" and " 1" are turned down.
    EXPECT_EQ(setup.Take(option, row.value), row.taken) << row.name << "=" << row.value;
    if (option.box) {
      // A refused value leaves the box unset, so applying the setup would not touch it.
      EXPECT_EQ(setup.boxes[option.slot].has_value(), row.taken) << row.name;
      if (row.taken) {
        EXPECT_EQ(*setup.boxes[option.slot], row.value == "1");
      }
    } else {
      EXPECT_EQ(setup.texts[option.slot], row.value) << row.name;
    }
  }
  EXPECT_EQ(BoxValueRefusal(*FindSetupOption("fill"), "--"), "--fill needs 0 or 1");
}

TEST(SetupOptions, ApplyOnlyWhatWasGivenOverTheDefaults) {
  SCATRIX_LOADED_WINDOW(w);
  FormSetup setup;
  ASSERT_TRUE(setup.Take(*FindSetupOption("kv"), "80"));
  ASSERT_TRUE(setup.Take(*FindSetupOption("photons"), "300"));
  // The same option given twice: the later value replaces the earlier one, so Text1 ends as 81.
  ASSERT_TRUE(setup.Take(*FindSetupOption("kv"), "81"));
  ASSERT_TRUE(setup.Take(*FindSetupOption("fill"), "0"));
  setup.ApplyTo(w.form);
  // Indexed by slot number, which starts at 1; the first entry is only a filler.
  const char* expected[] = {"", "81", "2.5", "1", "0", "0", "300", "0", "0", "0", "0", "20", ""};
  for (int slot = 1; slot <= kFieldCount; ++slot) {
    EXPECT_EQ(w.form.GetText(FieldAt(slot)), expected[slot]) << "Text" << slot;
  }
  EXPECT_FALSE(w.form.IsChecked(Check::Check2));
  EXPECT_FALSE(w.form.IsChecked(Check::Check1)) << "the slow box keeps its default";
}

// The JSON a shell saves is, byte for byte, the batch's without its photon rate.
TEST(SavedResult, IsTheBatchResultWithoutThePhotonRate) {
  SCATRIX_LOADED_WINDOW(w);
  w.form.SetText(Field::Text6, "40");
  // Quotes and a line break, so that the check of the saved text covers JSON escaping.
  w.form.SetText(Field::Text1, "80 \"kV\"\n");
  ASSERT_EQ(Start(w.sim), StartOutcome::Ran);
  const std::string saved = ResultJson(w.sim.state, w.form);
  std::string batch = ResultJson(w.sim.state, w.form, BatchResultMembers{1234.5, {}, false});
  const std::string rate = ",\"photonsPerSecond\":1234.5";
  // Has to hold before the erase below, which would throw if the position were npos.
  ASSERT_NE(batch.find(rate), std::string::npos) << batch;
  batch.erase(batch.find(rate), rate.size());
  EXPECT_EQ(saved, batch);
  EXPECT_NE(saved.find("\"TotalPhotons\":40,"), std::string::npos);
  EXPECT_NE(saved.find("\"Text1\":\"80 \\\"kV\\\"\\n\""), std::string::npos) << saved;
  EXPECT_TRUE(saved.ends_with(",\"refused\":null}\n")) << saved;

  // The interrupted member appears only when its flag is set, after the refusal; the result above,
  // with the flag false, ends at refused.
  const std::string refused =
      ResultJson(w.sim.state, w.form, BatchResultMembers{0, std::string("no \"kV\""), true});
  EXPECT_TRUE(refused.ends_with(",\"refused\":\"no \\\"kV\\\"\",\"interrupted\":true}\n"))
      << refused;
}

TEST(HistogramCsv, HoldsEveryBinWithItsEnergyAndCount) {
  RunState state;
  state.EnergyHistogram[1] = 3;
  // Too large for 32 bits, so a narrower count would show up in the text.
  state.EnergyHistogram[141] = 1234567890123;
  state.EnergyHistogram[300] = 7;
  std::istringstream lines(HistogramCsv(state));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "bin,energy_keV,count");
  int bin = 0;
  while (std::getline(lines, line)) {
    std::ostringstream expected;
    // Bin 141 gives 70.5 and bin 300 gives 150: default stream formatting drops a trailing ".0",
    // and the CSV has to do the same.
    expected << bin << ',' << 0.5 * bin << ',' << state.EnergyHistogram[bin];
    EXPECT_EQ(line, expected.str());
    ++bin;
  }
  // Rows run from bin 0 to bin 300, both included.
  EXPECT_EQ(bin, 301);
  EXPECT_TRUE(HistogramCsv(state).ends_with("300,150,7\n"));
  EXPECT_NE(HistogramCsv(state).find("\n141,70.5,1234567890123\n"), std::string::npos);
}

}  // namespace
}  // namespace scatrix

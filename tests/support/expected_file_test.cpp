#include "tests/support/expected_file.h"

#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/files.h"

namespace scatrix::testing {
namespace {

// SCATRIX_REWRITE_EXPECTED set as given (unset for nullptr) for the life of the object.
class RewriteSwitch {
 public:
  explicit RewriteSwitch(const char* value) {
    if (const char* before = std::getenv(kName)) before_ = before;
    if (value != nullptr) {
      ::setenv(kName, value, 1);
    } else {
      ::unsetenv(kName);
    }
  }
  ~RewriteSwitch() {
    if (before_) {
      ::setenv(kName, before_->c_str(), 1);
    } else {
      ::unsetenv(kName);
    }
  }

 private:
  static constexpr const char* kName = "SCATRIX_REWRITE_EXPECTED";
  std::optional<std::string> before_;
};

TEST(ExpectedFile, AMismatchLeavesTheActualResultsBesideTheFileUntilTheyMatchAgain) {
  const RewriteSwitch off(nullptr);
  const ScratchFolder folder("scatrix_expected");
  const std::filesystem::path expected = folder / "results.txt";
  const std::filesystem::path actual = folder / "results.txt.actual";
  WriteFile(expected, "a 1\nb 2\n");

  EXPECT_TRUE(MatchesExpectedFile(expected, "a 1\nb 2\n"));
  EXPECT_FALSE(std::filesystem::exists(actual));

  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(MatchesExpectedFile(expected, "a 1\nb 3\n")),
                          "results.txt.actual");
  EXPECT_EQ(ReadFile(actual), "a 1\nb 3\n");
  EXPECT_EQ(ReadFile(expected), "a 1\nb 2\n") << "the expected file is left alone";

  EXPECT_TRUE(MatchesExpectedFile(expected, "a 1\nb 2\n"));
  EXPECT_FALSE(std::filesystem::exists(actual));
}

// Tests that own a part each: the actual file gathers every part that differs, and goes when the
// last of them matches again.
TEST(ExpectedFile, PartsOwnedByDifferentTestsAreGatheredInOneActualFile) {
  const RewriteSwitch off(nullptr);
  const ScratchFolder folder("scatrix_expected");
  const std::filesystem::path expected = folder / "results.txt";
  WriteFile(expected, "a 1\nb 2\n");
  const auto set = [](char part, char value) {
    return [=](const std::string& text) {
      std::string edited = text;
      edited[edited.find(part) + 2] = value;
      return edited;
    };
  };
  EXPECT_TRUE(EditExpected(expected, set('a', '7')));
  EXPECT_TRUE(EditExpected(expected, set('b', '8')));
  EXPECT_EQ(ReadFile(ActualFile(expected)), "a 7\nb 8\n");
  EXPECT_TRUE(EditExpected(expected, set('a', '1')));
  EXPECT_EQ(ReadFile(ActualFile(expected)), "a 1\nb 8\n");
  EXPECT_FALSE(EditExpected(expected, set('b', '2')));
  EXPECT_FALSE(std::filesystem::exists(ActualFile(expected)));
}

// Rewriting writes the expected file from what the test got, and an actual file left by an
// earlier mismatch goes; only "1" switches it on.
TEST(ExpectedFile, RewritingWritesTheExpectedFile) {
  const ScratchFolder folder("scatrix_expected");
  const std::filesystem::path expected = folder / "results.txt";
  WriteFile(expected, "old\n");
  WriteFile(ActualFile(expected), "new\n");
  {
    const RewriteSwitch other("yes");
    EXPECT_FALSE(RewritingExpected());
  }
  const RewriteSwitch on("1");
  EXPECT_TRUE(MatchesExpectedFile(expected, "new\n"));
  EXPECT_EQ(ReadFile(expected), "new\n");
  EXPECT_FALSE(std::filesystem::exists(ActualFile(expected)));
}

}  // namespace
}  // namespace scatrix::testing

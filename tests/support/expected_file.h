#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace scatrix::testing {

// Expected files: results committed beside the tests and compared with what a test gets. With
// SCATRIX_REWRITE_EXPECTED=1 in the environment a test writes each expected file it compares
// with from what it got instead (run the test program directly, and commit the files only when
// the change of results is intended). On a mismatch what the test got is written beside the
// expected file, as its name with ".actual" added (ignored by git), so that the two can be
// diffed; the actual file goes once they match again.

// Whether SCATRIX_REWRITE_EXPECTED=1 is set.
bool RewritingExpected();

// Where the actual results of a mismatch go: beside the expected file, ".actual" added.
std::filesystem::path ActualFile(const std::filesystem::path& expected);

// For the tests that own a part of an expected file (several may run at once, each in a process
// of its own): under a lock held across processes, `edit` makes the new text of the file from its
// present text. When rewriting, that is the expected file; and always the actual file beside it,
// started from the expected file's text when there is none, which goes when it comes out equal to
// the expected file. Returns whether an actual file remains, that is whether what the test got
// differs from the expected file.
bool EditExpected(const std::filesystem::path& expected,
                  const std::function<std::string(const std::string&)>& edit);

// Whether the expected file holds exactly `actual`: EditExpected with an edit that gives `actual`.
// A failure names both files.
::testing::AssertionResult MatchesExpectedFile(const std::filesystem::path& expected,
                                               const std::string& actual);

}  // namespace scatrix::testing

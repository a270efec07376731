/*
 * Compares a test's results with a committed file and keeps any difference in a second file beside
 * it. Both public checks go through one read, edit and compare sequence, which runs wholly under a
 * lock on the containing folder, so parallel test processes can't lose each other's parts.
 */
#include "tests/support/expected_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "tests/support/files.h"

namespace scatrix::testing {

namespace {

// An exclusive lock on a folder, held across processes for the life of the object.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FolderLock() {
    // Closing the descriptor also drops the flock, so no explicit unlock is needed; a copied
    // object would close it twice.
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

}  // namespace

bool RewritingExpected() {
  const char* rewrite = std::getenv("SCATRIX_REWRITE_EXPECTED");
  return rewrite != nullptr && std::string_view(rewrite) == "1";
}

std::filesystem::path ActualFile(const std::filesystem::path& expected) {
  std::filesystem::path actual = expected;
  actual += ".actual";
  return actual;
}

bool EditExpected(const std::filesystem::path& expected,
                  const std::function<std::string(const std::string&)>& edit) {
  const FolderLock lock(expected.parent_path());
  const std::filesystem::path actual = ActualFile(expected);
  std::string expectedText = ReadFile(expected);
  const bool actualThere = std::filesystem::exists(actual);
  // Updating expectedText here too makes the comparison below run against the newly written text.
  if (RewritingExpected()) {
    expectedText = edit(expectedText);
    WriteFile(expected, expectedText);
    if (!actualThere) return false;
  }
  // Editing the actual file keeps other tests' differences: with "a 1, b 2" expected and "a 7, b
  // 8" actual, restoring a gives "a 1, b 8", which still differs, so the file stays.
  const std::string text = edit(actualThere ? ReadFile(actual) : expectedText);
  if (text == expectedText) {
    std::filesystem::remove(actual);
    return false;
  }
  WriteFile(actual, text);
  return true;
}

::testing::AssertionResult MatchesExpectedFile(const std::filesystem::path& expected,
                                               const std::string& actual) {
  // The edit ignores the present text, so this test owns the whole file.
  if (!EditExpected(expected, [&](const std::string&) { return actual; })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << expected.string() << " differs from what the test got, which is in "
         << ActualFile(expected).string() << " (SCATRIX_REWRITE_EXPECTED=1 rewrites it)";
}

}  // namespace scatrix::testing

#include "app/program_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "tests/support/files.h"

namespace scatrix {
namespace {

// In a child process with 0, 1 and 2 on a pipe, closes `closed`, opens what is closed and exits
// with a bit set for each of 0, 1 and 2 that is then not /dev/null (64: the call said it failed).
int ChildWithClosed(std::initializer_list<int> closed) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(65);
    for (const int fd : {0, 1, 2}) ::dup2(ends[fd == 0 ? 0 : 1], fd);
    for (const int fd : closed) ::close(fd);
    if (!OpenClosedStandardDescriptors()) ::_exit(64);
    struct stat null {};
    ::stat("/dev/null", &null);
    int wrong = 0;
    for (int fd = 0; fd <= 2; ++fd) {
      struct stat open {};
      if (::fstat(fd, &open) != 0 || open.st_rdev != null.st_rdev || !S_ISCHR(open.st_mode)) {
        wrong |= 1 << fd;
      }
    }
    ::_exit(wrong);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProgramGuard, ClosedStandardDescriptorsAreOpenedOnDevNull) {
  EXPECT_EQ(ChildWithClosed({0, 1, 2}), 0);
  EXPECT_EQ(ChildWithClosed({1}), 1 | 4)
      << "only the closed one is opened; 0 and 2 stay as they were";
  EXPECT_EQ(ChildWithClosed({0, 2}), 2);
}

// What ReportUncaught writes on standard error for the exception being handled, and its status.
std::string ReportOf(const std::function<void()>& raise, int& status) {
  const testing::ScratchFolder folder("scatrix_guard");
  const std::filesystem::path file = folder / "stderr";
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int to = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(to, 2);
  ::close(to);
  try {
    raise();
  } catch (...) {
    status = ReportUncaught("scatrix-test");
  }
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  return testing::ReadFile(file);
}

TEST(ProgramGuard, AnUncaughtExceptionIsToldInALineAndEndsWithStatus4) {
  const struct {
    const char* name;
    std::function<void()> raise;
    const char* told;
  } rows[] = {
      {"out of memory", [] { throw std::bad_alloc(); }, "scatrix-test: stopped: out of memory\n"},
      {"a fault with its words", [] { throw std::runtime_error("no\nway\x1b[2J"); },
       "scatrix-test: stopped by a fault: no\\x0away\\x1b[2J\n"},
      {"something else", [] { throw 7; }, "scatrix-test: stopped by a fault\n"},
  };
  for (const auto& row : rows) {
    int status = -1;
    EXPECT_EQ(ReportOf(row.raise, status), row.told) << row.name;
    EXPECT_EQ(status, 4) << row.name;
  }
}

}  // namespace
}  // namespace scatrix

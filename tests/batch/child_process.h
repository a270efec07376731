#pragma once

// The programs run as child processes in a private folder, on exact argument bytes, with what a
// test sets up in the child (descriptors, limits) just before the program starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"

namespace scatrix::testing {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  // the exit status, 128 + the signal that ended it, or -1: it did not end
  std::string out, err;
};

class ChildRun : public ::testing::Test {
 protected:
  // Longer than any run of these tests takes on a loaded machine; a program still running then
  // is held up for good.
  static constexpr std::chrono::seconds kNoEnd{120};

  void SetUp() override {
    fs::create_directory(dir_);
    fs::copy_file(MaterialFile(), dir_ / "material.dat");
  }

  // Starts the program in the run folder with exactly these argument bytes; its standard
  // output goes to `stdoutFile` (a name in the run folder, made empty first as a shell would)
  // or beside the folder, its standard error beside the folder. `inChild` runs in the child
  // last, just before the program starts.
  pid_t Start(const std::vector<std::string>& args, const std::string& program,
              const std::optional<std::string>& stdoutFile,
              const std::function<void()>& inChild = {}) {
    const fs::path out = stdoutFile ? dir_ / *stdoutFile : root_ / "stdout";
    const fs::path err = root_ / "stderr";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0 ||
          ::chdir(dir_.c_str()) != 0) {
        ::_exit(127);
      }
      ::close(outFd);
      ::close(errFd);
      ::umask(022);
      if (inChild) inChild();
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    return pid;
  }

  // Waits for the program to end; one that does not end within kNoEnd is killed, status -1.
  Outcome Finish(pid_t pid, const std::optional<std::string>& stdoutFile) {
    Outcome run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kNoEnd;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    } else {
      EXPECT_EQ(ended, pid);
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    run.out = ReadFile(stdoutFile ? dir_ / *stdoutFile : root_ / "stdout");
    run.err = ReadFile(root_ / "stderr");
    return run;
  }

  Outcome Batch(const std::vector<std::string>& args,
                const std::optional<std::string>& stdoutFile = std::nullopt,
                const std::string& program = SCATRIX_BATCH_PROGRAM,
                const std::function<void()>& inChild = {}) {
    return Finish(Start(args, program, stdoutFile, inChild), stdoutFile);
  }

  // Name and content of everything in the run folder (a link as its target).
  std::map<std::string, std::string> Folder() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().native();
      files[name] = entry.is_symlink()        ? "-> " + fs::read_symlink(entry.path()).native()
                    : entry.is_regular_file() ? ReadFile(entry.path())
                                              : "(other)";
    }
    return files;
  }

  const ScratchFolder scratch_{"scatrix_batch_outputs"};
  const fs::path root_ = scratch_.path();
  const fs::path dir_ = root_ / "run";
};

}  // namespace scatrix::testing

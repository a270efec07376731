// Both programs started as a daemon, a cron job or a hostile tester would start them: with
// standard descriptors closed, with a data file that is no regular file, with too little memory
// to read a huge one.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/batch/child_process.h"

namespace {

namespace fs = std::filesystem;
using scatrix::testing::Outcome;
using scatrix::testing::ReadFile;

class StartUp : public scatrix::testing::ChildRun {};

constexpr const char* kClock = "--clock=10:00:00";

// An output the program opens never becomes its standard output or error: the trace holds
// only the trace, the picture ends where a PNG ends, as when the descriptors are open.
TEST_F(StartUp, ClosedStandardDescriptorsNeverCarryAnOutput) {
  std::vector<std::string> args{"--photons=3", kClock, "--trace", "plain.trace"};
  if (SCATRIX_HAS_PICTURE_MODULE) args.insert(args.end(), {"--picture", "plain.png"});
  const Outcome plain = Batch(args);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const struct {
    const char* name;
    std::vector<int> closed;
  } rows[] = {{"standard output closed", {1}},
              {"standard output and error closed", {1, 2}},
              {"all three closed", {0, 1, 2}},
              {"standard error closed", {2}}};
  for (const auto& row : rows) {
    std::vector<std::string> closedArgs{"--photons=3", kClock, "--trace", "t.trace"};
    if (SCATRIX_HAS_PICTURE_MODULE) closedArgs.insert(closedArgs.end(), {"--picture", "p.png"});
    const Outcome run = Batch(closedArgs, std::nullopt, SCATRIX_BATCH_PROGRAM, [&] {
      for (const int fd : row.closed) ::close(fd);
    });
    EXPECT_EQ(run.status, 0) << row.name;
    EXPECT_EQ(ReadFile(dir_ / "t.trace"), ReadFile(dir_ / "plain.trace")) << row.name;
    if (SCATRIX_HAS_PICTURE_MODULE) {
      EXPECT_EQ(ReadFile(dir_ / "p.png"), ReadFile(dir_ / "plain.png")) << row.name;
    }
  }
}

// Whatever else stands under the data file's name is refused, naming it and saying what it is:
// given by --material or found in the working folder (where it is not passed over for the file
// beside the program), and without waiting for a writer of a named pipe.
TEST_F(StartUp, DataFileThatIsNotARegularFileIsRefusedNamingItAndWhy) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* words;
  } rows[] = {
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder"},
      {"named pipe without a writer",
       [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a named pipe"},
      {"link to itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
       "a loop of symbolic links"},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "a device"},
      {"link to nothing", [](const fs::path& p) { fs::create_symlink("gone", p); },
       "a symbolic link to nothing"},
  };
  const std::string here = (fs::canonical(dir_) / "material.dat").string();
  fs::rename(dir_ / "material.dat", root_ / "material.dat");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string why = std::string(": ") + row.words +
                            ", not a regular file; the physics data file must be a regular file\n";
    row.make(dir_ / "other.dat");
    const Outcome given = Batch({"--runs=0", "--material", "other.dat"});
    EXPECT_EQ(given.status, 1) << given.out;
    EXPECT_EQ(given.err, "other.dat" + why);
    fs::remove(dir_ / "other.dat");

    row.make(dir_ / "material.dat");
    const Outcome found = Batch({"--runs=0"});
    EXPECT_EQ(found.status, 1) << found.out;
    EXPECT_EQ(found.err, here + why);
#ifdef SCATRIX_WINDOW_PROGRAM
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const Outcome window = Batch({kClock}, std::nullopt, SCATRIX_WINDOW_PROGRAM);
    EXPECT_EQ(window.status, 1);
    EXPECT_NE(window.err.find(here + why), std::string::npos) << window.err;
#endif
    fs::remove(dir_ / "material.dat");
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define SCATRIX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCATRIX_SANITIZED 1
#endif
#endif

// A limit on the address space for the child, in KiB.
std::function<void()> AddressSpaceOf(rlim_t kib) {
  return [kib] {
    const rlimit limit{kib * 1024, kib * 1024};
    ::setrlimit(RLIMIT_AS, &limit);
  };
}

// A data file of 1 GiB (sparse) is refused by its size before it is read: with an address space
// that could not hold a copy of 64 MiB of it, the programs say so and end with status 1.
TEST_F(StartUp, HugeDataFileIsRefusedByItsSizeWithLittleMemory) {
#ifdef SCATRIX_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limits leave";
#endif
  fs::resize_file(dir_ / "material.dat", std::uintmax_t{1} << 30);
  const std::string why = ": larger than 64 MiB, too large to be a physics data file\n";
  // The batch program runs in far less than 150000 KiB; a copy of 64 MiB of the file, grown as
  // it is read, would take up to twice that.
  const Outcome batch = Batch({"--material", "material.dat"}, std::nullopt, SCATRIX_BATCH_PROGRAM,
                              AddressSpaceOf(150000));
  EXPECT_EQ(batch.status, 1);
  EXPECT_EQ(batch.err, "material.dat" + why);
#ifdef SCATRIX_WINDOW_PROGRAM
  // The window on the off-screen platform starts in less than 200000 KiB, and would need more
  // than 280000 to read 64 MiB of the file.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const Outcome window =
      Batch({kClock}, std::nullopt, SCATRIX_WINDOW_PROGRAM, AddressSpaceOf(240000));
  EXPECT_EQ(window.status, 1);
  EXPECT_NE(window.err.find((fs::canonical(dir_) / "material.dat").string() + why),
            std::string::npos)
      << window.err;
#endif
}

#ifdef SCATRIX_WINDOW_PROGRAM
// The window started with descriptors 0, 1 and 2 closed has them open on /dev/null, so that the
// toolkit's connections and files never stand in for them.
TEST_F(StartUp, WindowWithClosedStandardDescriptorsHasThemOnDevNull) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const pid_t pid = Start({kClock}, SCATRIX_WINDOW_PROGRAM, std::nullopt, [] {
    for (const int fd : {0, 1, 2}) ::close(fd);
  });
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd/";
  std::vector<std::string> seen;
  const auto deadline = std::chrono::steady_clock::now() + kNoEnd;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline && ::waitpid(pid, &status, WNOHANG) == 0) {
    seen.clear();
    for (const char* fd : {"0", "1", "2"}) {
      std::error_code ec;
      seen.push_back(fs::read_symlink(fds + fd, ec).string());
    }
    // Once the program has opened a descriptor of its own, which would have taken 0 otherwise.
    if (seen == std::vector<std::string>(3, "/dev/null") && fs::exists(fds + "3")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(seen, std::vector<std::string>(3, "/dev/null"));
  ::kill(pid, SIGKILL);
  Finish(pid, std::nullopt);
}
#endif

}  // namespace

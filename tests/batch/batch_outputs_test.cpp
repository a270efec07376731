// scatrix-batch run as a child process on names made of exact bytes: outputs that would be
// written over the data file, over each other or into standard output are refused, a refused or
// interrupted run leaves the folder as it was, an interrupted run prints what it did, a terminal
// is shown the progress, and messages stay printable.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/batch/child_process.h"
#include "app/json_text.h"

namespace {

namespace fs = std::filesystem;
using scatrix::testing::Outcome;
using scatrix::testing::ReadFile;
using scatrix::testing::WriteFile;

// Every byte of the text printable well-formed UTF-8, the line breaks aside.
bool PrintableUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    const std::size_t length = scatrix::Utf8SequenceLength(text, at);
    if (length == 0 || (length == 1 && c != '\n' && (c < 0x20 || c == 0x7F))) return false;
    at += length;
  }
  return true;
}

class BatchOutputs : public scatrix::testing::ChildRun {
 protected:
  // Waits until the program holds an output in the run folder open, and returns its name there.
  std::string WaitUntilItHoldsItsOutput(pid_t pid) const;
};

constexpr const char* kClock = "--clock=10:00:00";

std::string BatchOutputs::WaitUntilItHoldsItsOutput(pid_t pid) const {
  const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
  const std::string folder = fs::canonical(dir_).native() + "/";
  for (int poll = 0; poll < 20000; ++poll) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator(fds, ec)) {
      const std::string to = fs::read_symlink(fd.path(), ec).native();
      if (!ec && to.starts_with(folder)) return to;
    }
    ::usleep(1000);
  }
  return {};
}

TEST_F(BatchOutputs, OutputThatIsTheDataFileOrTheOtherOutputOrStandardOutputIsRefused) {
  WriteFile(dir_ / "out.txt", "someone's file\n");
  WriteFile(dir_ / "stdout.json", "");
  fs::create_symlink("material.dat", dir_ / "link.dat");
  fs::create_hard_link(dir_ / "material.dat", dir_ / "hard.dat");
  // clang-format off
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* message;
    bool stdoutToFile = false;
  } rows[] = {
      {"trace is the data file found", {"--trace", "material.dat"}, "is the data file"},
      {"picture is the data file found", {"--picture=./material.dat"}, "is the data file"},
      {"trace is --material by another spelling",
       {"--material", "material.dat", "--trace", "../run/material.dat"}, "is the data file"},
      {"trace is a link to the data file", {"--trace", "link.dat"}, "is the data file"},
      {"trace is a hard link of the data file", {"--trace", "hard.dat"}, "is the data file"},
      {"trace is a --material not there yet",
       {"--material", "gone.dat", "--trace", "./gone.dat"}, "is the data file"},
      {"trace and picture one file", {"--trace", "out.txt", "--picture", "./out.txt"},
       "are the same file"},
      {"trace and picture one file not there yet", {"--trace", "new.out", "--picture", "new.out"},
       "are the same file"},
      {"trace is standard output by name", {"--trace", "stdout.json"}, "is the standard output",
       true},
      {"trace is /dev/stdout, a file", {"--trace", "/dev/stdout"}, "is the standard output",
       true},
      {"picture is /dev/fd/1, a file", {"--picture", "/dev/fd/1"}, "is the standard output",
       true},
  };
  // clang-format on
  const auto before = Folder();
  for (const auto& row : rows) {
    std::vector<std::string> args{"--photons=3", kClock};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const Outcome run =
        Batch(args, row.stdoutToFile ? std::optional<std::string>("stdout.json") : std::nullopt);
    EXPECT_EQ(run.status, 2) << row.name << "\n" << run.err;
    EXPECT_NE(run.err.find(row.message), std::string::npos) << row.name << "\n" << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << row.name << "\n" << run.err;
    EXPECT_EQ(run.out, "") << row.name;
    EXPECT_EQ(Folder(), before) << row.name;
  }
}

TEST_F(BatchOutputs, RefusedRunLeavesTheFolderAsItWas) {
  WriteFile(dir_ / "old.trace", "old trace\n");
  WriteFile(dir_ / "old.png", "old picture\n");
  WriteFile(dir_ / "broken.dat", "not a data file\n");
  const std::string alone = (dir_ / "alone").native();
  fs::create_directory(alone);
  fs::copy_file(SCATRIX_BATCH_PROGRAM, alone + "/scatrix-batch");
  // clang-format off
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    bool needsPicture = false;
    std::string program = SCATRIX_BATCH_PROGRAM;
  } rows[] = {
      {"data file missing", {"--material", "none.dat", "--trace", "old.trace"}, 1},
      {"data file refused", {"--material", "broken.dat", "--trace", "old.trace"}, 1},
      {"data file refused, new trace", {"--material", "broken.dat", "--trace", "new.trace"}, 1},
      {"Start refused", {"--kv", "4", "--runs", "3", "--trace", "old.trace"}, 3},
      {"Start refused, new trace", {"--kv", "4", "--trace", "new.trace"}, 3},
      {"picture not writable after the trace",
       {"--trace", "old.trace", "--picture", "no-folder/p.png"}, 2},
      {"picture module missing", {"--trace", "old.trace", "--picture", "old.png"}, 2, false,
       alone + "/scatrix-batch"},
      {"data file refused with a picture",
       {"--material", "broken.dat", "--trace", "old.trace", "--picture", "old.png"}, 1, true},
      {"Start refused with a picture",
       {"--kv", "4", "--trace", "new.trace", "--picture", "old.png"}, 3, true},
  };
  // clang-format on
  const auto before = Folder();
  for (const auto& row : rows) {
    if (row.needsPicture && !SCATRIX_HAS_PICTURE_MODULE) continue;
    std::vector<std::string> args{"--photons=3", kClock};
    args.insert(args.end(), row.args.begin(), row.args.end());
    if (row.program != SCATRIX_BATCH_PROGRAM)
      args.insert(args.end(), {"--material", "material.dat"});
    const Outcome run = Batch(args, std::nullopt, row.program);
    EXPECT_EQ(run.status, row.status) << row.name << "\n" << run.err;
    EXPECT_EQ(Folder(), before) << row.name << ": a file changed, appeared or was left behind";
    if (row.status == 3) {
      EXPECT_NE(run.out.find("\"refused\":\""), std::string::npos) << row.name;
    }
  }
}

// A device or a pipe is written as the run goes, never replaced: a rename over /dev/null as
// the superuser would put a plain file in place of the device.
TEST_F(BatchOutputs, DevicesAndPipesWrittenDirectly) {
  const Outcome plain = Batch({"--photons=3", kClock, "--trace", "plain.trace"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string trace = ReadFile(dir_ / "plain.trace");
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  const auto before = Folder();
  for (const std::string target : {"/dev/null", "pipe"}) {
    std::string piped;
    std::thread reader;
    if (target == "pipe") reader = std::thread([&] { piped = ReadFile(dir_ / "pipe"); });
    const Outcome run = Batch({"--photons=3", kClock, "--trace", target});
    if (reader.joinable()) reader.join();
    EXPECT_EQ(run.status, 0) << target << "\n" << run.err;
    EXPECT_NE(run.out.find("\"TotalPhotons\":3,"), std::string::npos) << target << run.out;
    EXPECT_EQ(Folder(), before) << target << ": a file appeared or was replaced";
    if (target == "pipe") {
      EXPECT_EQ(piped, trace);
      EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));
    }
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(BatchOutputs, SuccessfulRunWritesUnderTheExactBytesOfTheNames) {
  const Outcome plain = Batch({"--photons=3", kClock, "--trace", "plain.trace"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string trace = ReadFile(dir_ / "plain.trace");
  ASSERT_FALSE(trace.empty());
  std::vector<std::string> args{"--photons=3", kClock, "--trace", "t\xFF\x01.jsonl"};
  if (SCATRIX_HAS_PICTURE_MODULE) args.insert(args.end(), {"--picture", "p\xC3(\xFE.png"});
  const Outcome run = Batch(args);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto files = Folder();
  ASSERT_EQ(files.count("t\xFF\x01.jsonl"), 1u);
  EXPECT_EQ(files.at("t\xFF\x01.jsonl"), trace);
  if (SCATRIX_HAS_PICTURE_MODULE) {
    ASSERT_EQ(files.count("p\xC3(\xFE.png"), 1u);
    EXPECT_EQ(files.at("p\xC3(\xFE.png").substr(0, 8), "\x89PNG\r\n\x1A\n");
  }
  EXPECT_EQ(files.size(), SCATRIX_HAS_PICTURE_MODULE ? 4u : 3u) << "nothing else appeared";
}

// The width and height of a PNG from its header.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& png) {
  const auto word = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = at; i < at + 4 && i < png.size(); ++i) {
      v = v << 8 | static_cast<unsigned char>(png[i]);
    }
    return v;
  };
  return {word(16), word(20)};
}

// --scale R draws the client area R times as large each way, rounded; --scale 1 is the picture
// without it, byte for byte.
TEST_F(BatchOutputs, ScaleDrawsThePictureAtThatRatio) {
  if (!SCATRIX_HAS_PICTURE_MODULE) GTEST_SKIP() << "built without the picture module";
  struct Row {
    const char* scale;
    std::uint32_t width, height;
  };
  const Outcome plain = Batch({"--photons=20", kClock, "--picture", "plain.png"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string unscaled = ReadFile(dir_ / "plain.png");
  EXPECT_EQ(PngSize(unscaled), std::make_pair(856u, 743u));
  for (const Row& row : {Row{"1", 856, 743}, Row{"1.0", 856, 743}, Row{"1.25", 1070, 929},
                         Row{"1.5", 1284, 1115}, Row{"2", 1712, 1486}, Row{"4", 3424, 2972}}) {
    const Outcome run = Batch(
        {"--photons=20", kClock, "--picture", "scaled.png", std::string("--scale=") + row.scale});
    ASSERT_EQ(run.status, 0) << row.scale << ": " << run.err;
    const std::string png = ReadFile(dir_ / "scaled.png");
    EXPECT_EQ(PngSize(png), std::make_pair(row.width, row.height)) << row.scale;
    if (row.width == 856) {
      EXPECT_TRUE(png == unscaled) << row.scale;
    }
  }
}

TEST_F(BatchOutputs, ExistingTraceReplacedOnSuccessKeepingItsMode) {
  WriteFile(dir_ / "old.trace", "old trace\n");
  ::chmod((dir_ / "old.trace").c_str(), 0604);
  const Outcome run = Batch({"--photons=3", kClock, "--trace", "old.trace", "--trace=new.trace"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir_ / "old.trace"), "old trace\n") << "the last --trace is the one written";
  const Outcome again = Batch({"--photons=3", kClock, "--trace", "old.trace"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadFile(dir_ / "old.trace"), ReadFile(dir_ / "new.trace"));
  struct stat old {
  }, made{};
  ASSERT_EQ(::stat((dir_ / "old.trace").c_str(), &old), 0);
  ASSERT_EQ(::stat((dir_ / "new.trace").c_str(), &made), 0);
  EXPECT_EQ(old.st_mode & 07777, 0604u);
  EXPECT_EQ(made.st_mode & 07777, 0644u) << "0666 less the umask 022";
}

TEST_F(BatchOutputs, MessagesShowEveryOtherByteEscaped) {
  // clang-format off
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* shown;
  } rows[] = {
      {"value of an option", {"--runs=\xFF\x1B[2J"}, 2, R"(not "\xff\x1b[2J")"},
      {"unknown option", {"--k\xC3v=1"}, 2, R"(unknown option --k\xc3v)"},
      {"trace in a missing folder", {"--trace", "no-folder/\xE2\x80\xAEgnp.exe\x07"}, 2,
       R"(no-folder/\xe2\x80\xaegnp.exe\x07)"},
      {"data file", {"--material", "no\nfile\xFE"}, 1, R"(no\x0afile\xfe)"},
      {"trace is the data file", {"--material", "m\x01.dat", "--trace", "m\x01.dat"}, 2,
       R"(--trace m\x01.dat is the data file m\x01.dat)"},
      {"item of the data file", {"--material", "odd\xFF.dat"}, 1,
       R"(odd\xff.dat, item 1 (line 1): "3\xe2\x80\xae\\\xfe" is not a number)"},
  };
  // clang-format on
  WriteFile(dir_ / "odd\xFF.dat", "3\xE2\x80\xAE\\\xFE\n");
  for (const auto& row : rows) {
    const Outcome run = Batch(row.args);
    EXPECT_EQ(run.status, row.status) << row.name;
    EXPECT_NE(run.err.find(row.shown), std::string::npos) << row.name << "\n" << run.err;
    EXPECT_TRUE(PrintableUtf8(run.err)) << row.name << "\n" << run.err;
  }
}

// A run ended by a signal leaves nothing behind. Killed outright it cannot clean up, so it
// leaves nothing only where its file had no name yet (the file system has unnamed files).
TEST_F(BatchOutputs, InterruptedRunLeavesTheFolderAsItWas) {
  WriteFile(dir_ / "old.trace", "old trace\n");
  const auto before = Folder();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
    const pid_t pid = Start({"--photons=1000000000", kClock, "--trace", "old.trace"},
                            SCATRIX_BATCH_PROGRAM, std::nullopt);
    // The run is ended once it holds its output open, long before it could finish.
    const std::string held = WaitUntilItHoldsItsOutput(pid);
    ASSERT_FALSE(held.empty()) << "the output was never opened";
    ASSERT_EQ(::kill(pid, signal), 0);
    const Outcome run = Finish(pid, std::nullopt);
    EXPECT_EQ(run.status, 128 + signal) << run.err;
    if (signal == SIGKILL && !held.ends_with(" (deleted)")) {
      std::printf("no unnamed files here: a run killed outright leaves %s\n", held.c_str());
      continue;
    }
    EXPECT_EQ(Folder(), before) << "signal " << signal << ", output " << held;
  }
}

// A standard output that is a pipe or a socket would carry the trace or the picture and then the
// JSON, mixed: such an output is refused, as it is when standard output is a file. A device
// still takes it.
TEST_F(BatchOutputs, OutputThatIsAStandardOutputPipeOrSocketIsRefused) {
  enum class Into { Pipe, Socket, DevNull };
  const struct {
    const char* name;
    std::vector<std::string> args;
    Into into;
  } rows[] = {
      {"trace is /dev/stdout, a pipe", {"--trace", "/dev/stdout"}, Into::Pipe},
      {"picture is /dev/fd/1, a pipe", {"--picture", "/dev/fd/1"}, Into::Pipe},
      {"trace is /dev/stdout, a socket", {"--trace", "/dev/stdout"}, Into::Socket},
      {"trace is /dev/stdout, /dev/null", {"--trace", "/dev/stdout"}, Into::DevNull},
  };
  const auto before = Folder();
  for (const auto& row : rows) {
    int ends[2] = {-1, -1};
    switch (row.into) {
      case Into::Pipe: ASSERT_EQ(::pipe(ends), 0); break;
      case Into::Socket: ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); break;
      case Into::DevNull:
        ends[0] = ::open("/dev/null", O_RDONLY);
        ends[1] = ::open("/dev/null", O_WRONLY);
        break;
    }
    std::vector<std::string> args{"--photons=3", kClock};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const pid_t pid = Start(args, SCATRIX_BATCH_PROGRAM, std::nullopt, [&] {
      ::dup2(ends[1], 1);
      ::close(ends[0]);
      ::close(ends[1]);
    });
    ::close(ends[1]);
    std::string carried;
    std::thread reader([&] {
      char buffer[4096];
      for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        carried.append(buffer, got);
    });
    const Outcome run = Finish(pid, std::nullopt);
    reader.join();
    ::close(ends[0]);
    if (row.into == Into::DevNull) {
      EXPECT_EQ(run.status, 0) << row.name << "\n" << run.err;
    } else {
      EXPECT_EQ(run.status, 2) << row.name << "\n" << run.err;
      EXPECT_EQ(carried, "") << row.name;
      EXPECT_NE(run.err.find(row.args[0] + " " + row.args[1] +
                             " is the standard output; nothing was written"),
                std::string::npos)
          << row.name << "\n"
          << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << row.name << "\n" << run.err;
    }
    EXPECT_EQ(Folder(), before) << row.name;
  }
}

// The printed object with what differs between two runs of the same photons left out: the rate,
// the photons asked for and the mark of an interrupted run.
std::string SamePhotonsPart(const std::string& json) {
  std::string part = std::regex_replace(json, std::regex(R"("photonsPerSecond":[^,]*,)"), "");
  part = std::regex_replace(part, std::regex(R"("Text6":"[^"]*")"), "");
  return std::regex_replace(part, std::regex(R"(,"interrupted":true)"), "");
}

long long TotalPhotons(const std::string& json) {
  std::smatch count;
  return std::regex_search(json, count, std::regex(R"(^\{"TotalPhotons":([0-9]+),)"))
             ? std::stoll(count[1])
             : -1;
}

// SIGINT or SIGTERM stops the run once its photon in flight is done: the object printed is that
// of a run of the photons done, marked "interrupted", and the output is not put in place.
TEST_F(BatchOutputs, InterruptedRunPrintsTheResultOfThePhotonsDone) {
  WriteFile(dir_ / "old.trace", "old trace\n");
  const auto before = Folder();
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const pid_t pid = Start({"--photons=1000000000", kClock, "--trace", "old.trace"},
                            SCATRIX_BATCH_PROGRAM, std::nullopt);
    ASSERT_FALSE(WaitUntilItHoldsItsOutput(pid).empty()) << "the output was never opened";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // some photons, likely
    ASSERT_EQ(::kill(pid, signal), 0);
    const Outcome run = Finish(pid, std::nullopt);
    EXPECT_EQ(run.status, 128 + signal) << run.err;
    EXPECT_TRUE(run.out.ends_with(",\"refused\":null,\"interrupted\":true}\n")) << run.out;
    const long long done = TotalPhotons(run.out);
    ASSERT_GE(done, 0) << run.out;
    EXPECT_EQ(run.err, "scatrix-batch: interrupted by " +
                           std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") + " after " +
                           std::to_string(done) +
                           " photons; the result printed is of those; old.trace was not put "
                           "in place\n")
        << "one line, and no progress where standard error is no terminal";
    EXPECT_EQ(Folder(), before);

    const Outcome shorter = Batch({"--photons=" + std::to_string(done), kClock});
    ASSERT_EQ(shorter.status, 0) << shorter.err;
    EXPECT_EQ(shorter.out.find("interrupted"), std::string::npos) << shorter.out;
    EXPECT_EQ(SamePhotonsPart(run.out), SamePhotonsPart(shorter.out));
  }
}

// On a terminal the run shows its progress, a line written over itself; Ctrl-C typed there
// stops the run, the line is blanked and the note of the interruption follows.
TEST_F(BatchOutputs, TerminalShowsTheProgressAndCtrlCStopsTheRun) {
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string side = ::ptsname(terminal);
  // Standard error on the terminal, which becomes the program's controlling terminal.
  const pid_t pid = Start({"--photons=1e12", kClock}, SCATRIX_BATCH_PROGRAM, std::nullopt, [&] {
    ::setsid();
    const int fd = ::open(side.c_str(), O_RDWR);
    ::dup2(fd, 2);
    ::close(fd);
    ::close(terminal);
  });
  const std::regex progress(
      R"(\r[0-9,]+ of 1,000,000,000,000 photons \([0-9]+\.[0-9] %\), [0-9,]+ a second, ([0-9]+ d )?[0-9]+:[0-9]{2}:[0-9]{2} left)");
  std::string shown;
  const auto deadline = std::chrono::steady_clock::now() + kNoEnd;
  bool typed = false;
  for (;;) {
    pollfd ready{terminal, POLLIN, 0};
    if (::poll(&ready, 1, 100) > 0) {
      char buffer[4096];
      const ssize_t got = ::read(terminal, buffer, sizeof buffer);
      if (got <= 0) break;  // the program has ended: its side of the terminal is closed
      shown.append(buffer, got);
    }
    if (!typed && std::regex_search(shown, progress)) {
      ASSERT_EQ(::write(terminal, "\x03", 1), 1);
      typed = true;
    }
    if (std::chrono::steady_clock::now() > deadline) break;
  }
  ::close(terminal);
  const Outcome run = Finish(pid, std::nullopt);
  ASSERT_TRUE(typed) << "no progress shown:\n" << shown;
  EXPECT_EQ(run.status, 130) << shown;
  EXPECT_TRUE(run.out.ends_with(",\"interrupted\":true}\n")) << run.out;
  EXPECT_TRUE(std::regex_search(
      shown, std::regex("\r +\rscatrix-batch: interrupted by SIGINT after [0-9]+ photons")))
      << shown;
}

}  // namespace

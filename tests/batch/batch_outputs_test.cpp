// scatrix-batch run as a child process on names made of exact bytes: outputs that would be
// written over the data file, over each other or over standard output are refused, a refused or
// interrupted run leaves the folder as it was, and messages stay printable.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/batch/json.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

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

struct Outcome {
  int status = -1;
  std::string out, err;
};

class BatchOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "scatrix_batch_outputs_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    dir_ = root_ / "run";
    fs::create_directory(dir_);
    fs::copy_file(SCATRIX_MATERIAL_FILE, dir_ / "material.dat");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Starts the program in the run folder with exactly these argument bytes; its standard
  // output goes to `stdoutFile` (a name in the run folder, made empty first as a shell would)
  // or beside the folder.
  pid_t Start(const std::vector<std::string>& args, const std::string& program,
              const std::optional<std::string>& stdoutFile) {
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
      ::umask(022);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    return pid;
  }

  Outcome Finish(pid_t pid, const std::optional<std::string>& stdoutFile) {
    Outcome run;
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = Read(stdoutFile ? dir_ / *stdoutFile : root_ / "stdout");
    run.err = Read(root_ / "stderr");
    return run;
  }

  Outcome Batch(const std::vector<std::string>& args,
            const std::optional<std::string>& stdoutFile = std::nullopt,
            const std::string& program = SCATRIX_BATCH_PROGRAM) {
    return Finish(Start(args, program, stdoutFile), stdoutFile);
  }

  // Name and content of everything in the run folder (a link as its target).
  std::map<std::string, std::string> Folder() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().native();
      files[name] = entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).native()
                    : entry.is_regular_file() ? Read(entry.path())
                                              : "(other)";
    }
    return files;
  }

  fs::path root_, dir_;
};

constexpr const char* kClock = "--clock=10:00:00";

TEST_F(BatchOutputs, OutputThatIsTheDataFileOrTheOtherOutputOrStandardOutputIsRefused) {
  Write(dir_ / "out.txt", "someone's file\n");
  Write(dir_ / "stdout.json", "");
  fs::create_symlink("material.dat", dir_ / "link.dat");
  fs::create_hard_link(dir_ / "material.dat", dir_ / "hard.dat");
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
  const auto before = Folder();
  for (const auto& row : rows) {
    std::vector<std::string> args{"--photons=3", kClock};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const Outcome run = Batch(args, row.stdoutToFile ? std::optional<std::string>("stdout.json")
                                                 : std::nullopt);
    EXPECT_EQ(run.status, 2) << row.name << "\n" << run.err;
    EXPECT_NE(run.err.find(row.message), std::string::npos) << row.name << "\n" << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << row.name << "\n" << run.err;
    EXPECT_EQ(run.out, "") << row.name;
    EXPECT_EQ(Folder(), before) << row.name;
  }
}

TEST_F(BatchOutputs, RefusedRunLeavesTheFolderAsItWas) {
  Write(dir_ / "old.trace", "old trace\n");
  Write(dir_ / "old.png", "old picture\n");
  Write(dir_ / "broken.dat", "not a data file\n");
  const std::string alone = (dir_ / "alone").native();
  fs::create_directory(alone);
  fs::copy_file(SCATRIX_BATCH_PROGRAM, alone + "/scatrix-batch");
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
  const auto before = Folder();
  for (const auto& row : rows) {
    if (row.needsPicture && !SCATRIX_HAS_PICTURE_MODULE) continue;
    std::vector<std::string> args{"--photons=3", kClock};
    args.insert(args.end(), row.args.begin(), row.args.end());
    if (row.program != SCATRIX_BATCH_PROGRAM) args.insert(args.end(), {"--material", "material.dat"});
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
  const std::string trace = Read(dir_ / "plain.trace");
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  const auto before = Folder();
  for (const std::string target : {"/dev/null", "pipe"}) {
    std::string piped;
    std::thread reader;
    if (target == "pipe") reader = std::thread([&] { piped = Read(dir_ / "pipe"); });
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
  const std::string trace = Read(dir_ / "plain.trace");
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

TEST_F(BatchOutputs, ExistingTraceReplacedOnSuccessKeepingItsMode) {
  Write(dir_ / "old.trace", "old trace\n");
  ::chmod((dir_ / "old.trace").c_str(), 0604);
  const Outcome run = Batch({"--photons=3", kClock, "--trace", "old.trace", "--trace=new.trace"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read(dir_ / "old.trace"), "old trace\n") << "the last --trace is the one written";
  const Outcome again = Batch({"--photons=3", kClock, "--trace", "old.trace"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Read(dir_ / "old.trace"), Read(dir_ / "new.trace"));
  struct stat old {}, made {};
  ASSERT_EQ(::stat((dir_ / "old.trace").c_str(), &old), 0);
  ASSERT_EQ(::stat((dir_ / "new.trace").c_str(), &made), 0);
  EXPECT_EQ(old.st_mode & 07777, 0604u);
  EXPECT_EQ(made.st_mode & 07777, 0644u) << "0666 less the umask 022";
}

TEST_F(BatchOutputs, MessagesShowEveryOtherByteEscaped) {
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
  };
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
  Write(dir_ / "old.trace", "old trace\n");
  const auto before = Folder();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
    const pid_t pid = Start({"--photons=1000000000", kClock, "--trace", "old.trace"},
                            SCATRIX_BATCH_PROGRAM, std::nullopt);
    // The run is ended once it holds its output open, long before it could finish.
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    const std::string folder = fs::canonical(dir_).native() + "/";
    std::string held;
    for (int poll = 0; poll < 20000 && held.empty(); ++poll) {
      std::error_code ec;
      for (const auto& fd : fs::directory_iterator(fds, ec)) {
        const std::string to = fs::read_symlink(fd.path(), ec).native();
        if (!ec && to.starts_with(folder)) held = to;
      }
      if (held.empty()) ::usleep(1000);
    }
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

}  // namespace

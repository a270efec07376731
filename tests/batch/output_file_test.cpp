/*
 * Checks the way an output takes from its path to the finished file. Inspect fills an
 * OutputTarget, Open starts writing towards it, WriteAll sends bytes to the descriptor, and Commit
 * makes them appear under the name. An OutputFile for a regular file that goes out of scope
 * uncommitted leaves the folder as it was. The tests read this off the names, contents and modes
 * in the fixture's scratch folder.
 */
#include "batch/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace scatrix::batch {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

class OutputFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Whether the open file has no name in any folder.
  static bool Unnamed(int fd) {
    // Linux ends the link text of a descriptor whose file has no name with " (deleted)". A failed
    // read gives an empty path through `ec`, so the answer is then false and nothing is thrown.
    std::error_code ec;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec)
        .native()
        .ends_with(" (deleted)");
  }
  // Uses EXPECT because ASSERT cannot return from a function with a result; after a failure the
  // caller goes on with whatever `target` holds.
  static OutputTarget Inspected(const std::string& path) {
    OutputTarget target;
    EXPECT_TRUE(Inspect(path, target)) << path << ": " << std::strerror(errno);
    return target;
  }

  // Must stay declared before `dir_`, which is initialised from it.
  const testing::ScratchFolder scratch_{"scatrix_output"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(OutputFileTest, InspectTellsFilesReplacedFromFilesWrittenInPlace) {
  WriteFile(Path("old"), "x");
  fs::create_directory(Path("folder"));
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
  // Only a regular file or a free name is replaced; whatever else exists is written in place. The
  // /dev/stdout and /dev/fd/2 rows must hold whatever the test runner has connected to them.
  const struct {
    std::string path;
    bool exists, inPlace;
  } rows[] = {
      {Path("old"), true, false},  {Path("new"), false, false}, {"/dev/null", true, true},
      {"/dev/stdout", true, true}, {"/dev/fd/2", true, true},   {Path("folder"), true, true},
      {Path("pipe"), true, true},
  };
  for (const auto& row : rows) {
    const OutputTarget target = Inspected(row.path);
    EXPECT_EQ(target.exists, row.exists) << row.path;
    EXPECT_EQ(target.inPlace, row.inPlace) << row.path;
  }
  OutputTarget target;
  // A path that leads through a regular file fails here already, with errno set, and does not pass
  // for a new file.
  EXPECT_FALSE(Inspect(Path("old/child"), target)) << "a file is no folder";
  EXPECT_EQ(errno, ENOTDIR);
}

TEST_F(OutputFileTest, SameFileByInodeOrByNormalisedPath) {
  WriteFile(Path("data"), "d");
  WriteFile(Path("other"), "o");
  fs::create_directory(Path("sub"));
  fs::create_symlink("data", Path("link"));
  fs::create_hard_link(Path("data"), Path("hard"));
  // The target is read relative to the link's folder and leads to `new`, which never exists in
  // this test. With no inode to compare, only the normalised path can show that the two are the
  // same.
  fs::create_symlink("sub/../new", Path("dangling"));
  const struct {
    const char* name;
    std::string a, b;
    bool same;
  } rows[] = {
      {"one spelling", Path("data"), Path("data"), true},
      {"dot and dot-dot", Path("data"), Path("sub/../././data"), true},
      {"symbolic link", Path("link"), Path("data"), true},
      {"hard link", Path("hard"), Path("data"), true},
      {"two files", Path("data"), Path("other"), false},
      {"new file, two spellings", Path("new"), Path("sub/../new"), true},
      {"new file and a dangling link to it", Path("dangling"), Path("new"), true},
      {"two new files", Path("new"), Path("sub/new"), false},
      {"new file and a file", Path("new"), Path("data"), false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(SameFile(Inspected(row.a), Inspected(row.b)), row.same) << row.name;
  }
}

TEST_F(OutputFileTest, ExistingFileReplacedOnlyOnCommitWithItsMode) {
  WriteFile(Path("out"), "old");
  ::chmod(Path("out").c_str(), 0640);
  // The uncommitted round comes first: it must leave "old" in place, which the committed round
  // then starts from.
  for (const bool commit : {false, true}) {
    {
      // The inner block ends the file's life before the checks below, so they also cover what its
      // destructor leaves behind.
      OutputFile file;
      ASSERT_TRUE(file.Open(Inspected(Path("out"))));
      // Unnamed until Commit where the file system allows, else a temporary file beside it.
      EXPECT_EQ(Names().size(), Unnamed(file.Descriptor()) ? 1u : 2u);
      ASSERT_TRUE(WriteAll(file.Descriptor(), "new"));
      EXPECT_EQ(ReadFile(Path("out")), "old") << "untouched while written";
      if (commit) {
        ASSERT_TRUE(file.Commit());
      }
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"out"}) << "commit " << commit;
    EXPECT_EQ(ReadFile(Path("out")), commit ? "new" : "old");
    struct stat st;
    ASSERT_EQ(::stat(Path("out").c_str(), &st), 0);
    // The mask drops the file type bits. The 0640 set above is not what a new file gets under the
    // common umask 022 (0644), so a replacement that lost the old mode would show.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
}

TEST_F(OutputFileTest, NewFileAppearsOnlyOnCommitWithTheModeOfAPlainOpen) {
  // A plain open asks for 0666, and 0666 without the bits of 027 is 0640, the mode expected below.
  // The umask belongs to the whole process, so it is put back before the checks.
  const mode_t mask = ::umask(027);
  {
    OutputFile file;
    ASSERT_TRUE(file.Open(Inspected(Path("new"))));
    ASSERT_TRUE(WriteAll(file.Descriptor(), "discarded"));
  }
  EXPECT_TRUE(Names().empty());
  {
    OutputFile file;
    ASSERT_TRUE(file.Open(Inspected(Path("new"))));
    ASSERT_TRUE(WriteAll(file.Descriptor(), "kept"));
    ASSERT_TRUE(file.Commit());
  }
  ::umask(mask);
  EXPECT_EQ(Names(), std::vector<std::string>{"new"});
  EXPECT_EQ(ReadFile(Path("new")), "kept");
  struct stat st;
  ASSERT_EQ(::stat(Path("new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(OutputFileTest, SymbolicLinkKeptAndItsFileReplaced) {
  fs::create_directory(Path("sub"));
  WriteFile(Path("sub/real"), "old");
  fs::create_symlink("sub/real", Path("link"));
  OutputFile file;
  ASSERT_TRUE(file.Open(Inspected(Path("link"))));
  ASSERT_TRUE(WriteAll(file.Descriptor(), "new"));
  ASSERT_TRUE(file.Commit());
  // `file` is still open here, so it is Commit alone, not the destructor, that must have replaced
  // the target and kept the link.
  EXPECT_TRUE(fs::is_symlink(Path("link")));
  EXPECT_EQ(ReadFile(Path("sub/real")), "new");
  // The parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Names(), (std::vector<std::string>{"link", "sub"}));
}

TEST_F(OutputFileTest, DeviceWrittenInPlace) {
  OutputFile file;
  ASSERT_TRUE(file.Open(Inspected("/dev/null")));
  ASSERT_TRUE(WriteAll(file.Descriptor(), "nothing"));
  ASSERT_TRUE(file.Commit());
  // A Commit that renamed a file over the device would leave a regular file here when run with
  // enough rights.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(OutputFileTest, MissingFolderRefusedAtOpen) {
  OutputFile file;
  // Inspected expects success, so a missing folder is no error to Inspect; it is Open that
  // refuses, with errno telling why.
  EXPECT_FALSE(file.Open(Inspected(Path("no-such-folder/out"))));
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace scatrix::batch

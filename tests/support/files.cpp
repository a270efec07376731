/*
 * Gives tests whole-file reads and writes, and a scratch folder whose constructor creates it and
 * whose destructor hands its path to the recursive RemoveTree.
 */
#include "tests/support/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace scatrix::testing {

namespace {

// Removes `name` in the folder `at`, and all it holds, every name relative to its folder, so
// that a tree deeper than the longest path goes too.
void RemoveTree(int at, const char* name) {
  const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // A plain file cannot be opened as a folder, and O_NOFOLLOW makes a symbolic link fail too, so
  // the link itself is unlinked and its target stays untouched.
  if (fd < 0) {
    ::unlinkat(at, name, 0);
    return;
  }
  DIR* folder = ::fdopendir(fd);
  while (const dirent* entry = ::readdir(folder)) {
    // Following these two would recurse into the folder itself or climb out to its parent.
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    RemoveTree(fd, entry->d_name);
  }
  ::closedir(folder);
  ::unlinkat(at, name, AT_REMOVEDIR);
}

}  // namespace

std::filesystem::path MaterialFile() {
  return std::filesystem::path(SCATRIX_SOURCE_DIR) / "data" / "material.dat";
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
}

ScratchFolder::ScratchFolder(std::string_view prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
  // mkdtemp replaces the six X in place, so `pattern` holds the real name only once it succeeds.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() { RemoveTree(AT_FDCWD, path_.c_str()); }

}  // namespace scatrix::testing

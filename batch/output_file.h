#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace scatrix::batch {

// An output file named on the command line, looked at before anything is written to it.
struct OutputTarget {
  std::string path;     // as given
  std::string landing;  // the name the file is put under: `path` with the symbolic links of
                        // its last part followed
  bool exists = false;
  bool inPlace = false;  // written as it is (device, pipe, /dev/fd/N) instead of replaced
  dev_t device = 0;
  ino_t inode = 0;
  std::string absolute;  // normalised absolute form of `landing`, for a file not there yet
};

// Whether two targets, or a target and a file that exists, are one file: the same device and
// inode for files that exist, the same normalised path for files that do not exist yet.
inline bool SameFile(const OutputTarget& a, const OutputTarget& b) {
  if (a.exists != b.exists) return false;
  return a.exists ? a.device == b.device && a.inode == b.inode : a.absolute == b.absolute;
}

inline bool SameFile(const OutputTarget& a, const struct stat& file) {
  return a.exists && a.device == file.st_dev && a.inode == file.st_ino;
}

namespace detail {

inline bool UnderProc(const std::filesystem::path& folder) {
  std::error_code ec;
  const auto real = std::filesystem::canonical(folder.empty() ? "." : folder, ec);
  const std::string text = real.string();
  return !ec && text.starts_with("/proc/");
}

}  // namespace detail

// Looks at `path`; false with errno set when it cannot be a file to write.
inline bool Inspect(const std::string& path, OutputTarget& target) {
  namespace fs = std::filesystem;
  target = OutputTarget{};
  target.path = path;
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  // A rename lands on the name itself, so the links of the last part are followed here. Files
  // under /proc (/dev/stdout, /dev/fd/N lead there) stand for open files and are written in
  // place; their links are not followed.
  fs::path landing = path;
  for (int hops = 0;; ++hops) {
    struct stat link;
    if (::lstat(landing.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    if (detail::UnderProc(landing.parent_path())) break;
    if (hops == 40) {
      errno = ELOOP;
      return false;
    }
    std::error_code ec;
    const fs::path to = fs::read_symlink(landing, ec);
    if (ec) {
      errno = ec.value();
      return false;
    }
    landing = to.is_absolute() ? to : landing.parent_path() / to;
  }
  target.landing = landing.string();

  struct stat file;
  if (::stat(path.c_str(), &file) == 0) {
    target.exists = true;
    target.device = file.st_dev;
    target.inode = file.st_ino;
    target.inPlace = !S_ISREG(file.st_mode) || detail::UnderProc(landing.parent_path());
  } else if (errno != ENOENT) {
    return false;
  }
  std::error_code ec;
  fs::path absolute = fs::weakly_canonical(fs::absolute(landing, ec), ec);
  if (ec) absolute = fs::absolute(landing, ec).lexically_normal();
  target.absolute = absolute.string();
  return true;
}

// Writes all of `bytes`; false with errno set when a write fails.
inline bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

// The temporary files not yet put in place, removed when a signal ends the process.
class PendingFiles {
 public:
  static constexpr int kSlots = 4;

  static int Add(const std::string& path) {
    for (int slot = 0; slot < kSlots; ++slot) {
      if (inUse_[slot] == 0 && path.size() < sizeof paths_[slot]) {
        std::memcpy(paths_[slot], path.c_str(), path.size() + 1);
        inUse_[slot] = 1;
        return slot;
      }
    }
    return -1;
  }
  static void Remove(int slot) {
    if (slot >= 0) inUse_[slot] = 0;
  }

  // For the signals whose default is to end the process: the pending files are removed, then
  // the signal ends the process as it would have. A signal that is ignored or already handled
  // keeps its disposition.
  static void RemoveOnSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveAndRaise;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
                       SIGXCPU, SIGXFSZ, SIGABRT}) {
      struct sigaction before {};
      if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_DFL) {
        ::sigaction(signal, &action, nullptr);
      }
    }
  }

  // In a signal handler: removes the pending files and ends the process by `signal`, as its
  // default disposition would.
  static void RemoveAndRaise(int signal) {
    for (int slot = 0; slot < kSlots; ++slot) {
      if (inUse_[slot] != 0) ::unlink(paths_[slot]);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  }

 private:
  static inline char paths_[kSlots][4096];
  static inline volatile std::sig_atomic_t inUse_[kSlots];
};

// An output file as it is written: a temporary file beside the target, renamed over it by
// Commit, or, for a target written in place, the target itself. A file never committed leaves
// the target as it was and no temporary file behind. Where the file system allows, the
// temporary file has no name until Commit, so even a process killed outright leaves nothing.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Discard(); }

  // False with errno set when the target cannot be written.
  bool Open(const OutputTarget& target) {
    Discard();
    target_ = target;
    if (target.inPlace) {
      fd_ = ::open(target.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
      return fd_ >= 0;
    }
    struct stat existing {};
    if (target.exists) {
      // The file is only replaced when it could have been written over.
      const int probe = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (probe < 0 || ::fstat(probe, &existing) != 0) {
        const int error = errno;
        if (probe >= 0) ::close(probe);
        errno = error;
        return false;
      }
      ::close(probe);
    }
    // Created as a plain open would create the file (0666 less the umask), then given the
    // owner and mode of the file it replaces.
    folder_ = std::filesystem::path(target.landing).parent_path().string();
    if (folder_.empty()) folder_ = ".";
#ifdef O_TMPFILE
    // Commit names the file through /proc/self/fd, so that has to be there.
    if (::access("/proc/self/fd", X_OK) == 0) {
      fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      unnamed_ = fd_ >= 0;
    }
#endif
    if (fd_ < 0 && !Name()) return false;
    if (target.exists) {
      // The owner is kept where this user may give the file away (only the superuser may,
      // in general); otherwise the file becomes this user's, as any replaced file would.
      [[maybe_unused]] const int owned = ::fchown(fd_, existing.st_uid, existing.st_gid);
      ::fchmod(fd_, existing.st_mode & 07777);
    }
    return true;
  }

  int Descriptor() const { return fd_; }

  // Puts what was written in place; false with errno set when that fails (the target is then
  // as it was).
  bool Commit() {
    if (fd_ < 0) return false;
    if (target_.inPlace) {
      const bool closed = ::close(fd_) == 0;
      fd_ = -1;
      return closed;
    }
    // An unnamed file is given a temporary name beside the target first: a link cannot
    // replace a file, a rename can.
    bool done = ::fsync(fd_) == 0 && (!unnamed_ || Name());
    int error = errno;
    if (::close(fd_) != 0 && done) {
      done = false;
      error = errno;
    }
    fd_ = -1;
    if (done && ::rename(temporary_.c_str(), target_.landing.c_str()) != 0) {
      done = false;
      error = errno;
    }
    if (!done && !temporary_.empty()) ::unlink(temporary_.c_str());
    Forget();
    errno = error;
    return done;
  }

  // Leaves the target as it was: the temporary file, if any, removed.
  void Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    Forget();
  }

 private:
  // Gives the temporary file a fresh name beside the target: links the unnamed file there, or
  // creates a named file when there is none. False with errno set when that fails.
  bool Name() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      char name[40];
      std::snprintf(name, sizeof name, ".scatrix-batch-%08x", static_cast<unsigned>(random()));
      const std::string temporary = (std::filesystem::path(folder_) / name).string();
      bool made;
      if (unnamed_) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        made = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) ==
               0;
      } else {
        fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        made = fd_ >= 0;
      }
      if (made) {
        temporary_ = temporary;
        slot_ = PendingFiles::Add(temporary_);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  void Forget() {
    PendingFiles::Remove(slot_);
    slot_ = -1;
    temporary_.clear();
    unnamed_ = false;
  }

  OutputTarget target_;
  std::string folder_;
  int fd_ = -1;
  bool unnamed_ = false;   // opened with O_TMPFILE: no name until Commit
  std::string temporary_;  // the temporary file's name, once it has one
  int slot_ = -1;
};

}  // namespace scatrix::batch

#include "app/program_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>

namespace scatrix {

bool OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is taken, and the ones below `fd` are open by now.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd) {
      if (opened >= 0) ::close(opened);
      return false;
    }
  }
  return true;
}

int ReportUncaught(const char* program) noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: stopped: out of memory\n", program);
  } catch (const std::exception& fault) {
    // The fault's words may hold a file name: every control byte is shown as \xNN.
    std::fprintf(stderr, "%s: stopped by a fault: ", program);
    for (const char* c = fault.what(); *c != '\0'; ++c) {
      const auto byte = static_cast<unsigned char>(*c);
      if (byte < 0x20 || byte == 0x7F) {
        std::fprintf(stderr, "\\x%02x", byte);
      } else {
        std::fputc(byte, stderr);
      }
    }
    std::fputc('\n', stderr);
  } catch (...) {
    std::fprintf(stderr, "%s: stopped by a fault\n", program);
  }
  return kProgramFailed;
}

}  // namespace scatrix

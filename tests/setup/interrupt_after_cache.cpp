// Preloaded (LD_PRELOAD) into a start of scripts/run.sh: the moment CMake has put the cache of a
// build folder in place (its CMakeCache.txt, not one of a trial project under CMakeFiles/), the
// start's whole process group gets SIGINT, as from Ctrl-C at a terminal. The configuration is
// stopped after its cache and before build.ninja, at the same point on every machine.
#include <dlfcn.h>
#include <signal.h>

#include <cstring>

extern "C" int rename(const char* from, const char* to) {
  using Rename = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  const int result = real(from, to);
  const char* name = std::strrchr(to, '/');
  if (result == 0 && name != nullptr && std::strcmp(name, "/CMakeCache.txt") == 0 &&
      std::strstr(to, "/CMakeFiles/") == nullptr) {
    kill(0, SIGINT);
  }
  return result;
}

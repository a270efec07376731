#pragma once

#include <cstdio>
#include <cstdlib>

// A failed property ends the process, so libFuzzer keeps the input and the replay test fails;
// unlike assert() it stays active in Release builds.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

#!/usr/bin/env bash
# Set-up, Release build, then every test headless: once in Release, once built with
# AddressSanitizer and UndefinedBehaviorSanitizer (any report fails the run).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh" "$here/build"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== Release tests"
ctest --test-dir "$here/build" --output-on-failure --parallel "$jobs"

echo "== Sanitizer build and tests"
generator=(-G Ninja)
[[ -f "$here/build-asan/CMakeCache.txt" ]] && generator=()
cmake -S "$here" -B "$here/build-asan" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSCATRIX_SANITIZE=ON -DSCATRIX_BUILD_BENCH=OFF -DSCATRIX_BUILD_MATERIAL_TOOL=OFF
cmake --build "$here/build-asan" --parallel "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$here/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$here/build-asan" --output-on-failure --parallel "$jobs"

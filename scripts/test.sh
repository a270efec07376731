#!/usr/bin/env bash
# Set-up with the test tool chain; the layout of every C++ source checked against .clang-format;
# the Release build and the browser edition's site (every layer below the shells compiled by
# em++ with the page), then every test headless: once in Release
# (among them web.browser, the browser edition driven in headless Chromium against
# scatrix-batch), then once built with AddressSanitizer and UndefinedBehaviorSanitizer (any
# report fails the run); last the libFuzzer targets built with clang and run over their corpora.
# The configurations and the tests' environments are the presets of CMakePresets.json.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh" "$here/scripts/packages.txt" "$here/scripts/packages-test.txt"
cd "$here"
jobs=$(nproc)

echo "== Every C++ source laid out as .clang-format says"
bash "$here/scripts/check_format.sh"

echo "== Release build and the browser edition's site"
cmake --preset release
cmake --build --preset release --parallel "$jobs"
SCATRIX_JOBS=$jobs bash "$here/scripts/web.sh"

echo "== Release tests, the browser edition's in headless Chromium among them"
ctest --preset release --parallel "$jobs"

echo "== Sanitizer build and tests"
cmake --preset asan
cmake --build --preset asan --parallel "$jobs"
ctest --preset asan --parallel "$jobs"

echo "== libFuzzer targets, each over its corpus once"
cmake --preset fuzz
cmake --build --preset fuzz --parallel "$jobs"
build-fuzz/bin/material_reader_fuzz -runs=0 fuzz/corpus/material tests/physics/fixtures
build-fuzz/bin/leading_number_fuzz -runs=0 fuzz/corpus/leading_number

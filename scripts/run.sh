#!/usr/bin/env bash
# Builds the window once and starts it. The first start installs the Debian packages the window
# needs to be built and to run (scripts/packages.txt, no test tools), configures a Release build
# outside the source tree and builds it; later starts only let the build bring itself up to date
# (nothing is compiled unless a source changed; the packages are checked again only when the
# list changed). Arguments go to the program, e.g. `bash scripts/run.sh --lang en`.
#   SCATRIX_BUILD_DIR  the build folder (default: ~/.cache/scatrix/build-<checkout>)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/scatrix
build=${SCATRIX_BUILD_DIR:-$cache/build-$(printf '%s' "$here" | cksum | cut -d' ' -f1)}
mkdir -p "$build"

stamp="$build/.packages-checked"
if ! cmp -s "$here/scripts/packages.txt" "$stamp"; then
  "$here/scripts/setup.sh" "$here/scripts/packages.txt"
  cp "$here/scripts/packages.txt" "$stamp"
fi
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSCATRIX_BUILD_TESTS=OFF \
    -DSCATRIX_BUILD_BENCH=OFF -DSCATRIX_BUILD_MATERIAL_TOOL=OFF >/dev/null
fi
cmake --build "$build" --target scatrix
exec "$build/bin/scatrix" "$@"

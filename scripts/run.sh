#!/usr/bin/env bash
# Builds the window once and starts it. The first start installs the Debian packages the window
# needs to be built and to run (scripts/packages.txt, no test tools), configures a Release build
# outside the source tree (the `app` preset) and builds it; later starts only let the build bring
# itself up to date (nothing is compiled unless a source changed; the packages are checked again
# only when the list changed). Arguments go to the program, e.g. `bash scripts/run.sh --lang en`;
# `bash scripts/run.sh --version` builds and prints the version without opening a window.
#   SCATRIX_BUILD_DIR  the build folder (default: $XDG_CACHE_HOME/scatrix/build-<checkout>,
#                      XDG_CACHE_HOME being ~/.cache unless set to an absolute path)
# A configuration counts only when it ran to the end (.configured is written after it); one that
# was stopped, or a build that failed, is configured again by the next start. Starts from one
# checkout take turns (run.lock in the build folder): a second one waits while the first
# installs, configures or builds, not while its window is open.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

fail() {
  printf 'scripts/run.sh: %s\n' "$@" >&2
  exit 1
}

if [[ -n ${SCATRIX_BUILD_DIR:-} ]]; then
  build=$SCATRIX_BUILD_DIR
  way_out="Set SCATRIX_BUILD_DIR to a folder you can write to."
else
  if [[ ${XDG_CACHE_HOME:-} == /* ]]; then
    cache=$XDG_CACHE_HOME
  elif [[ -n ${HOME:-} ]]; then
    cache=$HOME/.cache
  else
    fail "HOME is not set or empty, so there is no place for the build folder." \
      "Set SCATRIX_BUILD_DIR to the build folder, or XDG_CACHE_HOME to a cache folder (an absolute path)."
  fi
  build=$cache/scatrix/build-$(printf '%s' "$here" | cksum | cut -d' ' -f1)
  way_out="Set SCATRIX_BUILD_DIR to a build folder you can write to, or XDG_CACHE_HOME to such a cache folder."
fi

# Names the first of the characters after the path $1 that the path contains (CMake takes them
# for list separators, escapes or comments); fails when it contains none of them.
unusable() {
  local c
  for c in "${@:2}"; do
    [[ $1 == *"$c"* ]] || continue
    if [[ $c == $'\n' ]]; then echo "a line break"; else echo "'$c'"; fi
    return 0
  done
  return 1
}
if c=$(unusable "$here" ';' "\\"); then
  fail "the checkout's path $here contains $c, which CMake cannot build from." \
    "Move or clone the checkout to a path without it."
fi
if c=$(unusable "$build" ';' '#' '"' $'\n'); then
  fail "the build folder's path $build contains $c, which CMake cannot build in." "$way_out"
fi

if ! error=$(mkdir -p -- "$build" 2>&1); then
  fail "cannot make the build folder $build (${error##*: })." "$way_out"
fi
if [[ ! -w $build ]]; then
  fail "cannot write in the build folder $build." "$way_out"
fi

owner=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [[ -n $owner && ! $owner -ef $here ]]; then
  fail "the build folder $build holds the build of another checkout, $owner." \
    "Set SCATRIX_BUILD_DIR to a folder of this checkout's own (or unset it to build in the default place)."
fi

if ! { exec 9>>"$build/run.lock"; } 2>/dev/null; then
  fail "cannot write in the build folder $build." "$way_out"
fi
if ! flock -n 9; then
  echo "scripts/run.sh: another start is using the build folder $build; waiting for it to finish" >&2
  flock 9
fi

packages="$build/.packages-checked"
if ! cmp -s "$here/scripts/packages.txt" "$packages"; then
  "$here/scripts/setup.sh" "$here/scripts/packages.txt"
  cp "$here/scripts/packages.txt" "$packages"
fi

# The configuration is keyed by the checkout and the presets, so a change of either configures
# again. A cache cut short (a full disk) ends in a line without '=', which CMake cannot read:
# such a cache is replaced by a fresh one.
configured="$build/.configured"
key="$here $(cksum <"$here/CMakePresets.json")"
if [[ ! -f $build/build.ninja || ! -f $build/CMakeCache.txt ||
      $(cat "$configured" 2>/dev/null) != "$key" ]]; then
  rm -f "$configured"
  fresh=()
  if grep -qvE '^(#|//|$)|=' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "scripts/run.sh: the cache in $build cannot be read (it was cut short); configuring afresh" >&2
    fresh=(--fresh)
  fi
  cmake -S "$here" --preset app -B "$build" "${fresh[@]}" >/dev/null ||
    fail "configuring the build in $build failed (see above)."
  [[ -f $build/build.ninja ]] || fail "configuring the build in $build wrote no build.ninja."
  printf '%s\n' "$key" >"$configured"
fi
if ! cmake --build "$build" --target scatrix; then
  rm -f "$configured"
  fail "building the window in $build failed (see above); the next start configures it again first."
fi
exec 9>&-
exec "$build/bin/scatrix" "$@"

#!/usr/bin/env bash
# scripts/run.sh as a new user meets it, in a scratch HOME, with the real configuration and build
# of the window (`--version` builds and prints the version, no window opens): what it refuses and
# says, a first configuration stopped after its cache, two starts at the same moment, a build
# that fails. Nothing here waits for a time; every wait is for a state.
#   run_script_test.sh SOURCE_DIR INTERRUPT_LIBRARY SCRATCH VERSION
set -euo pipefail
src=$1 interrupt=$2 scratch=$3 version=$4
run=$src/scripts/run.sh
export LC_ALL=C
unset SCATRIX_BUILD_DIR XDG_CACHE_HOME

rm -rf "$scratch"
mkdir -p "$scratch/home"
home=$scratch/home
# A folder that another user can read (for the read-only HOME below), and the window's process.
readonly_base=$(mktemp -d /tmp/scatrix-read-only.XXXXXX)
window=
trap '[[ -z $window ]] || kill "$window" 2>/dev/null; chmod -R u+w "$readonly_base"; rm -rf "$readonly_base"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# start NAME SCRIPT [VARIABLE=value | -u VARIABLE]...: one start of SCRIPT --version with the
# given environment; its output goes to NAME.out and NAME.err, its exit status to $status.
start() {
  local name=$1 script=$2
  status=0
  env "${@:3}" bash "$script" --version >"$scratch/$name.out" 2>"$scratch/$name.err" || status=$?
}

show() {
  local f
  for f in "$@"; do
    echo "--- $f"
    cat "$scratch/$f"
  done >&2
}

# succeeded NAME: the start ran the program.
succeeded() {
  [[ $status -eq 0 && $(tail -n 1 "$scratch/$1.out") == "scatrix $version" ]] ||
    { show "$1.out" "$1.err"; fail "$1: status $status, not the program's version"; }
}

# refused NAME TEXT...: the start stopped with status 1, ran nothing, and its message contains
# every TEXT.
refused() {
  local name=$1 text
  [[ $status -eq 1 && ! -s $scratch/$name.out ]] ||
    { show "$name.out" "$name.err"; fail "$name: status $status, not a refusal"; }
  for text in "${@:2}"; do
    grep -qF -- "$text" "$scratch/$name.err" || { show "$name.err"; fail "$name: no '$text' in the message"; }
  done
}

# Refusals come before anything is made, so none of them leaves a build folder behind.
start empty_home "$run" HOME=
refused empty_home "HOME is not set or empty" SCATRIX_BUILD_DIR XDG_CACHE_HOME
start no_home "$run" -u HOME
refused no_home "HOME is not set or empty" SCATRIX_BUILD_DIR XDG_CACHE_HOME

ln -s "$src" "$scratch/check;out"
start semicolon_checkout "$scratch/check;out/scripts/run.sh" HOME="$home"
refused semicolon_checkout "$scratch/check;out contains ';'" "path without it"

start semicolon_build "$run" HOME="$home" SCATRIX_BUILD_DIR="$scratch/build;1"
refused semicolon_build "$scratch/build;1 contains ';'" SCATRIX_BUILD_DIR
[[ ! -e $scratch/build\;1 && ! -e $home/.cache ]] || fail "a refused start made a build folder"

# A read-only HOME, for a user who cannot write in it (root can, so it is tried as nobody); the
# script is copied where that user can read it.
chmod 755 "$readonly_base"
mkdir -p "$readonly_base/checkout/scripts" "$readonly_base/home"
cp "$run" "$readonly_base/checkout/scripts/"
chmod 555 "$readonly_base/home"
as_user=()
[[ $(id -u) -ne 0 ]] || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
status=0
"${as_user[@]}" env HOME="$readonly_base/home" bash "$readonly_base/checkout/scripts/run.sh" \
  --version >"$scratch/readonly_home.out" 2>"$scratch/readonly_home.err" || status=$?
refused readonly_home "cannot make the build folder $readonly_base/home/.cache/scatrix/build-" \
  "Permission denied" SCATRIX_BUILD_DIR XDG_CACHE_HOME

# A build folder of another checkout, which has a program of that name of its own.
mkdir "$scratch/other"
cat >"$scratch/other/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(Other NONE)
add_custom_target(scatrix
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/scatrix ${PROJECT_BINARY_DIR}/bin/scatrix)
EOF
printf '#!/bin/sh\necho "the other checkout'"'"'s program"\n' >"$scratch/other/scatrix"
chmod +x "$scratch/other/scatrix"
cmake -S "$scratch/other" -B "$scratch/other-build" -G Ninja >/dev/null
start foreign_build "$run" HOME="$home" SCATRIX_BUILD_DIR="$scratch/other-build"
refused foreign_build "$scratch/other-build holds the build of another checkout, $scratch/other." \
  SCATRIX_BUILD_DIR
[[ ! -e $scratch/other-build/bin/scatrix ]] || fail "the other checkout's program was built"

# A first start stopped (SIGINT to the whole start, as from Ctrl-C) the moment CMake has written
# the cache, before it writes build.ninja.
status=0
setsid -w env HOME="$home" LD_PRELOAD="$interrupt" bash "$run" --version \
  >"$scratch/interrupted.out" 2>"$scratch/interrupted.err" || status=$?
builds=("$home"/.cache/scatrix/build-*)
build=${builds[0]}
[[ $status -eq 130 && ${#builds[@]} -eq 1 && -f $build/CMakeCache.txt && ! -e $build/build.ninja ]] ||
  { show interrupted.out interrupted.err; fail "the first configuration was not stopped between its cache and build.ninja (status $status)"; }

# Two starts at the same moment, on that folder: one by HOME, one by XDG_CACHE_HOME with HOME
# empty. While the folder is busy (its lock held by a helper here until a line comes down a
# pipe) each says it waits; once it is free both heal the stopped configuration in turn, and both
# run the program.
mkfifo "$scratch/release"
(flock 8 && echo held && read -r _) 8>>"$build/run.lock" <"$scratch/release" >"$scratch/holder.out" &
holder=$!
exec 7>"$scratch/release"
until grep -qs held "$scratch/holder.out"; do
  kill -0 "$holder" 2>/dev/null || fail "the lock could not be taken"
  sleep 0.1
done
start first "$run" HOME="$home" &
first=$!
start second "$run" HOME= XDG_CACHE_HOME="$home/.cache" &
second=$!
until grep -qs "waiting for it to finish" "$scratch/first.err" &&
      grep -qs "waiting for it to finish" "$scratch/second.err"; do
  kill -0 "$first" "$second" 2>/dev/null ||
    { show first.err second.err; fail "a start ended without waiting for the busy build folder"; }
  sleep 0.1
done
echo >&7
exec 7>&-
wait "$holder"
status=0; wait "$first" || status=$?
succeeded first
status=0; wait "$second" || status=$?
succeeded second
flock -n "$build/run.lock" true || fail "the lock is still held after both starts"

# A build that fails fails that start with a word, and the next start configures again and runs.
# Here one of the build's files is cut short in the middle of a line, as a full disk leaves it
# when the build configures itself again (CMake even says it has written its files). A cache
# that cannot be read is replaced by a fresh one.
for file in build.ninja CMakeCache.txt; do
  awk '{ if (size < 3000 || $0 !~ /^[A-Za-z_]/) { print; size += length($0) + 1 }
         else { printf "%s", substr($0, 1, 5); exit } }' "$build/$file" >"$scratch/$file.cut"
  cp "$scratch/$file.cut" "$build/$file"
  start "broken_$file" "$run" HOME="$home"
  refused "broken_$file" "building the window in $build failed" "the next start configures it again"
  start "after_broken_$file" "$run" HOME="$home"
  succeeded "after_broken_$file"
done
grep -qF "cannot be read (it was cut short); configuring afresh" "$scratch/after_broken_CMakeCache.txt.err" ||
  { show after_broken_CMakeCache.txt.err; fail "the cut cache was not replaced by a fresh one"; }

# A later start with HOME unset, by SCATRIX_BUILD_DIR: nothing to configure or compile.
start later "$run" -u HOME SCATRIX_BUILD_DIR="$build"
succeeded later
grep -q "no work to do" "$scratch/later.out" || { show later.out; fail "a later start built again"; }
[[ ! -s $scratch/later.err ]] || { show later.err; fail "a later start said something"; }

# The window, once started (on the offscreen platform), leaves the folder to other starts.
HOME=$home QT_QPA_PLATFORM=offscreen bash "$run" >"$scratch/window.out" 2>"$scratch/window.err" &
window=$!
until [[ $(readlink "/proc/$window/exe") == "$build/bin/scatrix" ]]; do
  kill -0 "$window" 2>/dev/null || { show window.out window.err; fail "the window did not start"; }
  sleep 0.1
done
flock -n "$build/run.lock" true || fail "an open window keeps other starts waiting"
kill "$window"
wait "$window" || true
window=
echo "run.sh: all cases passed"

#!/usr/bin/env bash
# The real window started twice with the same --clock shows the same photons after a Start;
# started with another clock, other photons. Run inside xvfb-run.
#   clock_repeat.sh PROGRAM
set -euo pipefail
program=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$scratch
source "$(dirname "${BASH_SOURCE[0]}")/start_window.sh"

# run NAME CLOCK: the window after a Start of its 100 photons, as $scratch/NAME.png
run() {
  start_window -- --lang ja --clock "$2"
  settled_shot "$scratch/before.png"
  # Start at (584..665, 704..737).
  xdotool mousemove --window "$window" 620 718 click 1
  settled_shot "$scratch/$1.png" "$scratch/before.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
differ() { compare -metric AE "$scratch/$1.png" "$scratch/$2.png" null: 2>&1 || true; }

run first 10:20:30
run again 10:20:30
run hour 17:20:30
run other 10:20:31
status=0
[ "$(differ first again)" = 0 ] || { echo "FAILED: the same clock gave other photons"; status=1; }
[ "$(differ first hour)" = 0 ] || { echo "FAILED: another hour at the same mm:ss gave other photons"; status=1; }
[ "$(differ first other)" != 0 ] || { echo "FAILED: another second gave the same photons"; status=1; }
[ $status = 0 ] && echo "ok: the same minutes and seconds, the same photons; another second, others"
exit $status

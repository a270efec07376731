#!/usr/bin/env bash
# The real window opened with a set-up on its command line saves what it shows: after a Start,
# Ctrl+Shift+S and a file name typed into the file dialog give the JSON of scatrix-batch with the
# same settings and clock (its photon rate aside), and Ctrl+S the PNG of its --picture, pixel for
# pixel. Run inside xvfb-run.
#   save_window.sh PROGRAM BATCH
set -euo pipefail
program=$1
batch=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$scratch
source "$(dirname "${BASH_SOURCE[0]}")/start_window.sh"

settings=(--kv 80 --cu 0.5 --photons 300 --thickness 10 --clock 10:20:30)
"$batch" "${settings[@]}" --picture "$scratch/batch.png" |
  sed -E 's/,"photonsPerSecond":[^,}]*//' > "$scratch/batch.json"

# save KEYS TITLE FILE: the keys pressed in the window, FILE typed into the dialog of that title
# and Return; waits for the file. The results' CSV is written before the call returns, so before
# the next dialog can open.
save() {
  local dialog=""
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers "$1"
  # The dialog, once it has the keyboard (its file name field selected).
  for _ in $(seq 300); do
    dialog=$(xdotool getwindowfocus 2>/dev/null || true)
    [ -n "$dialog" ] && [ "$dialog" != "$window" ] &&
      [ "$(xdotool getwindowname "$dialog" 2>/dev/null || true)" = "$2" ] && break
    dialog=""
    sleep 0.1
  done
  [ -n "$dialog" ] || { echo "FAILED: no dialog \"$2\" after $1"; cat "$scratch/stderr"; exit 1; }
  xdotool key ctrl+a
  xdotool type --delay 5 "$3"
  xdotool key Return
  # Each file is written whole under its name, or not at all.
  for _ in $(seq 300); do
    [ -s "$3" ] && return 0
    sleep 0.1
  done
  echo "FAILED: $3 was not saved"
  cat "$scratch/stderr"
  exit 1
}

start_window -- --lang en "${settings[@]}"
settled_shot "$scratch/before.png"
# Start at (584..665, 704..737).
xdotool mousemove --window "$window" 620 718 click 1
settled_shot "$scratch/after.png" "$scratch/before.png"
save ctrl+shift+s "Save results" "$scratch/window.json"
save ctrl+s "Save pictures" "$scratch/window.png"
kill "$pid"
wait "$pid" 2>/dev/null || true

status=0
cmp -s "$scratch/window.json" "$scratch/batch.json" ||
  { echo "FAILED: the saved results differ from the batch's:"; diff "$scratch/window.json" "$scratch/batch.json" | cut -c1-300; status=1; }
[ "$(head -1 "$scratch/window.csv")" = "bin,energy_keV,count" ] ||
  { echo "FAILED: no histogram beside the results"; status=1; }
pictures_equal "$scratch/window.png" "$scratch/batch.png" ||
  { echo "FAILED: the saved pictures differ from the batch's"; status=1; }
[ $status = 0 ] && echo "ok: the window opened with its set-up saved the batch's results and pictures"
exit $status

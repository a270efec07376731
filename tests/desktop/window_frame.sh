#!/usr/bin/env bash
# The real window under a window manager (openbox) on a virtual screen of a given size at a given
# scale: its frame, title bar included, lies on the screen, centred, and the frame's top is never
# above the screen; Return in the kV field, which has the focus at start-up, starts a run.
#   window_frame.sh PROGRAM WIDTHxHEIGHT SCALE
# Run inside xvfb-run with the screen size given.
set -euo pipefail
program=$1 screen=$2 scale=$3
width=${screen%x*} height=${screen#*x}
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$scratch} XDG_CONFIG_HOME=$scratch
source "$(dirname "${BASH_SOURCE[0]}")/start_window.sh"

openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true; rm -rf "$scratch"' EXIT
# The window manager has taken the screen once it names its check window on the root.
for _ in $(seq 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm" 2>/dev/null || { echo "openbox ended:"; cat "$scratch/openbox.log"; exit 1; }
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox never took the screen"; exit 1; }

start_window -- --lang ja --clock 10:00:00
trap 'kill $pid $wm 2>/dev/null || true; rm -rf "$scratch"' EXIT

# The frame: the window's ancestor that is a child of the root, as "X Y WIDTH HEIGHT".
frame_geometry() {
  local id=$window parent root
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  while parent=$(xwininfo -children -id "$id" | awk '/Parent window id:/ {print $4}') &&
        [ "$parent" != "$root" ]; do
    id=$parent
  done
  xwininfo -id "$id" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}'
}

# Settled: the window painted and the program waiting, and the frame where it was a moment before.
# The pictures are of the window's upper half, the views, away from the kV field's blinking cursor.
eval "$(xdotool getwindowgeometry --shell "$window")"
views="${WIDTH}x$((HEIGHT / 2))+0+0"
settled_shot "$scratch/views.png" "" "$views"
previous="" frame=""
for _ in $(seq 100); do
  frame=$(frame_geometry)
  program_waits && [ "$frame" = "$previous" ] && break
  previous=$frame
  sleep 0.2
done
read -r fx fy fw fh <<<"$frame"
echo "screen $screen scale $scale: frame at $fx,$fy size ${fw}x$fh;" \
  "$(xprop -id "$window" _NET_FRAME_EXTENTS)"
cat "$scratch/stderr"

[ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] || { echo "FAILED: the frame starts above or left of the screen"; exit 1; }
[ "$fh" -gt "$height" ] || [ $((fy + fh)) -le "$height" ] || { echo "FAILED: the frame runs off the bottom"; exit 1; }
[ "$fw" -gt "$width" ] || [ $((fx + fw)) -le "$width" ] || { echo "FAILED: the frame runs off the right"; exit 1; }
# Centred, to the pixel that the rounding of odd sizes and of the scale may take.
off_centre() { local d=$(($1 - ($2 - $3) / 2)); echo $((d < 0 ? -d : d)); }
if [ "$fh" -le "$height" ] && [ "$(off_centre "$fy" "$height" "$fh")" -gt 1 ]; then
  echo "FAILED: the frame is not centred from top to bottom"; exit 1
fi
if [ "$fw" -le "$width" ] && [ "$(off_centre "$fx" "$width" "$fw")" -gt 1 ]; then
  echo "FAILED: the frame is not centred from left to right"; exit 1
fi

# The window manager gives the new window the focus, and the window the kV field.
for _ in $(seq 100); do
  [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$window" ] && break
  sleep 0.1
done
[ "$(xdotool getactivewindow)" = "$window" ] || { echo "FAILED: the window never took the focus"; exit 1; }
xdotool key --window "$window" Return
settled_shot "$scratch/run.png" "$scratch/views.png" "$views"
echo "ok: the frame on the screen and centred; Return started a run"

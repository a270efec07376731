#!/usr/bin/env bash
# The real window on a virtual screen of a given size at a given scale: the window with room for
# a frame's title bar must lie on the screen, and at a scale that fits it keeps its design size.
#   screen_fit.sh PROGRAM WIDTHxHEIGHT SCALE EXPECT      EXPECT: "exact" (856x743 at that scale),
#                                                               "fits", "top" (at 1x, at the
#                                                               top, the buttons on the screen),
#                                                               or "ignored" (a SCALE that is no
#                                                               scale: said so, and 1x)
# Run inside xvfb-run with the screen size given.
set -euo pipefail
program=$1 screen=$2 scale=$3 expect=$4
width=${screen%x*} height=${screen#*x}
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$scratch}
source "$(dirname "${BASH_SOURCE[0]}")/start_window.sh"
start_window -- --lang ja --clock 10:00:00
trap 'kill $pid 2>/dev/null || true; rm -rf "$scratch"' EXIT
# The window is placed before it is shown; its picture settled, it has taken every event.
settled_shot "$scratch/window.png"
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "screen $screen scale $scale: window at $X,$Y size ${WIDTH}x$HEIGHT"
cat "$scratch/stderr"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] || { echo "the window starts off the screen"; exit 1; }
if [ "$expect" = top ]; then
  # 1x, the frame's top at the top of the screen, the button row (down to y 737) on it.
  [ "$WIDTH" = 856 ] && [ "$HEIGHT" = 743 ] && [ "$Y" -le 1 ] && [ $((Y + 737)) -le "$height" ] ||
    { echo "expected the 1x window at the top with its buttons on the screen"; exit 1; }
  exit 0
fi
# Room for a window manager's title bar (32) and borders (4) is kept.
[ $((WIDTH + 8)) -le "$width" ] && [ $((HEIGHT + 36)) -le "$height" ] || { echo "the window and a frame do not fit"; exit 1; }
[ $((X + WIDTH)) -le "$width" ] && [ $((Y + HEIGHT)) -le "$height" ] || { echo "the window runs off the screen"; exit 1; }
if [ "$expect" = exact ]; then
  want_w=$(awk -v s="$scale" 'BEGIN {printf "%d", 856 * s + 0.5}')
  want_h=$(awk -v s="$scale" 'BEGIN {printf "%d", 743 * s + 0.5}')
  [ "$WIDTH" = "$want_w" ] && [ "$HEIGHT" = "$want_h" ] || { echo "expected ${want_w}x$want_h"; exit 1; }
fi
if [ "$expect" = ignored ]; then
  grep -qF "QT_SCALE_FACTOR=$scale は" "$scratch/stderr" || { echo "not told that the factor is ignored"; exit 1; }
  ! grep -q "does not fit" "$scratch/stderr" || { echo "started again at another scale"; exit 1; }
  [ "$WIDTH" = 856 ] && [ "$HEIGHT" = 743 ] || { echo "expected the window at 1x"; exit 1; }
fi

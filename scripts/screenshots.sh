#!/usr/bin/env bash
# Screenshots of the real window under Xvfb, one per language, after one run of 200 photons at
# a fixed clock: docs/window-ja.png and docs/window-en.png.
#   scripts/screenshots.sh [BIN_DIR] [OUT_DIR] [SCREEN]      (defaults: build/bin, docs, 1280x1024)
# QT_SCALE_FACTOR and the like pass through, so the same script shows a scaled window (the
# clicks land at the scaled places; give a SCREEN large enough, e.g. 3840x2160 at 2).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$(cd "${1:-$here/build/bin}" && pwd)
out=${2:-$here/docs}
screen=${3:-1280x1024}
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ "${SCATRIX_INSIDE_XVFB:-}" != 1 ]; then
  SCATRIX_INSIDE_XVFB=1 exec xvfb-run -a -s "-screen 0 ${screen}x24" "$0" "$bin" "$out" "$screen"
fi
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
export QT_QPA_PLATFORM=xcb
for lang in ja en; do
  "$bin/scatrix" --lang "$lang" --clock 10:00:00 &
  pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --pid "$pid" --onlyvisible --name Scatrix 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window for --lang $lang" >&2; kill "$pid"; exit 1; }
  sleep 0.5
  # Photons per run 200, then Start: Text6 is the field right of "per run".
  eval "$(xdotool getwindowgeometry --shell "$window")"
  at() { awk -v s="${QT_SCALE_FACTOR:-1}" -v x="$1" -v y="$2" 'BEGIN {printf "%d %d", x * s, y * s}'; }
  xdotool mousemove --window "$window" $(at 570 648) click --repeat 3 1 type 200
  xdotool mousemove --window "$window" $(at 620 718) click 1
  sleep 3
  import -window "$window" "$out/window-$lang.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done

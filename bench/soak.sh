#!/usr/bin/env bash
# Soak: 10^6 photons headless (scatrix-batch, without and with every drawing primitive made) and
# 10^5 in the window (off-screen, one Start click). Prints the peak resident memory (VmHWM) at
# 10^4 photons and at the full count; fails when it grows by more than 4 MB between the two.
#   bash bench/soak.sh [build-dir]      (default: build; configured by the release preset when new)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$here/build}")
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" --preset release -B "$build" >/dev/null
fi
cmake --build "$build" --target scatrix-batch soak_window >/dev/null
bin=$build/bin
export QT_QPA_PLATFORM=offscreen
allowed_kb=4096
status=0

# Peak resident memory of one batch run: its VmHWM, read every millisecond while it runs (the
# maximum RSS that rusage reports for a child counts the forking parent's pages too).
batch_peak() {
  python3 - "$bin/scatrix-batch" "$@" <<'PY'
import json, subprocess, sys, time
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE)
peak = 0
while child.poll() is None:
    try:
        with open(f"/proc/{child.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    peak = max(peak, int(line.split()[1]))
    except OSError:
        pass
    time.sleep(0.001)
result = json.loads(child.stdout.read())
print(f"{peak} {result['TotalPhotons']} {result['photonsPerSecond']:.0f}")
PY
}

compare() {  # label, peak at 10^4, peak at the full count
  local growth=$(( $3 - $2 ))
  if [ "$growth" -gt "$allowed_kb" ]; then
    echo "$1: MEMORY GROWS by $growth kB from 10^4 photons to the full count"
    status=1
  else
    echo "$1: growth from 10^4 photons to the full count $growth kB (allowed $allowed_kb kB)"
  fi
}

for mode in plain traced; do
  extra=(--fill 1)
  [ "$mode" = traced ] && extra+=(--trace /dev/null)
  read -r small_kb small_n _ < <(batch_peak --clock 12:34:56 --photons 10000 "${extra[@]}")
  read -r full_kb full_n rate < <(batch_peak --clock 12:34:56 --photons 1000000 "${extra[@]}")
  echo "batch ($mode): $small_n photons VmHWM $small_kb kB; $full_n photons VmHWM $full_kb kB," \
       "$rate photons/s"
  compare "batch ($mode)" "$small_kb" "$full_kb"
done

window=$("$bin/soak_window" 100000 2>/dev/null)
echo "$window"
small_kb=$(awk '/ 10000 photons/ {print $6}' <<<"$window")
full_kb=$(awk '/run ended/ {print $9}' <<<"$window")
compare "window" "$small_kb" "$full_kb"
exit "$status"

#!/usr/bin/env bash
# The window against the batch runner, and one build's window against another's, side by side in
# one session of a virtual X server: the runs of the two builds alternate, and every figure is
# the median of the repetitions.
#
#   scripts/bench_window.sh [--reps N] [--photons N] [--click-photons N] BIN_DIR [OTHER_BIN_DIR]
#
# BIN_DIR (and OTHER_BIN_DIR) is a build's program folder holding bench_qt_window, scatrix-batch
# and libscatrix_picture.so (build the targets bench_qt_window, scatrix-batch, scatrix_picture).
# For each build:
#   W  the window (bench_qt_window run), Start clicked with --photons (100,000) in Text6: CPU per
#      photon of the run alone, repaints per second of Picture1, CPU of the process up to the
#      first paint of the window
#   B  scatrix-batch --picture at the same settings and clock: CPU per photon of the run alone
#      (the process at --photons less the process at 1 photon)
#   P  idle pumps through the window's pump, as many as 100,000 photons make (8.9 a photon):
#      CPU per pump
#   C  click latency during a run of --click-photons (300,000): an event posted every 2-6 ms by
#      another thread, time to its handling; median and 99th percentile
set -euo pipefail

reps=5
photons=100000
click_photons=300000
inside=0
while [ $# -gt 0 ]; do
  case "$1" in
    --reps) reps=$2; shift 2 ;;
    --photons) photons=$2; shift 2 ;;
    --click-photons) click_photons=$2; shift 2 ;;
    --inside-xvfb) inside=1; shift ;;
    -*) echo "usage: scripts/bench_window.sh [--reps N] [--photons N] [--click-photons N] BIN_DIR [OTHER_BIN_DIR]" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: scripts/bench_window.sh [--reps N] BIN_DIR [OTHER_BIN_DIR]" >&2; exit 2; }
dirs=()
for d in "$@"; do dirs+=("$(cd "$d" && pwd)"); done
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

field() { tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p"; }
median() { sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# CPU seconds (user + system) of one child process.
child_cpu() {
  python3 - "$@" <<'EOF'
import os, subprocess, sys
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
print(usage.ru_utime + usage.ru_stime)
EOF
}

if [ "$inside" = 1 ]; then
  export QT_QPA_PLATFORM=xcb
  png=$(mktemp --suffix=.png)
  for _ in $(seq "$reps"); do
    for i in "${!dirs[@]}"; do
      bin=${dirs[$i]}
      echo "$i W $(cd "$bin" && SCATRIX_BENCH_T0_NS=$(date +%s%N) ./bench_qt_window run "$photons" 2>/dev/null)"
      echo "$i C $(cd "$bin" && ./bench_qt_window clicks "$click_photons" 2>/dev/null)"
      echo "$i P $(cd "$bin" && ./bench_qt_window pumps $((photons * 89 / 10)) "$photons" 2>/dev/null)"
      full=$(cd "$bin" && child_cpu ./scatrix-batch --clock 10:00:00 --photons "$photons" --picture "$png")
      one=$(cd "$bin" && child_cpu ./scatrix-batch --clock 10:00:00 --photons 1 --picture "$png")
      echo "$i B batch_run_us_per_photon=$(awk -v a="$full" -v b="$one" -v n="$photons" 'BEGIN {print 1e6 * (a - b) / (n - 1)}')"
    done
  done
  rm -f "$png"
  exit 0
fi

raw=$(xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside-xvfb --reps "$reps" --photons "$photons" \
  --click-photons "$click_photons" "${dirs[@]}")
m() { grep "^$1 $2 " <<<"$raw" | while read -r _ _ line; do field "$line" "$3"; done | median; }

printf '\nWindow under Xvfb, medians of %s runs, %s, %s CPUs\n\n' "$reps" "$(date -u +%Y-%m-%dT%H:%MZ)" "$(nproc)"
header="| measure                                              "
rule="|------------------------------------------------------"
for i in "${!dirs[@]}"; do header+="| build $((i + 1))     "; rule+="|-------------"; done
echo "$header|"
echo "$rule|"
row() {
  local label=$1 kind=$2 key=$3 line
  line=$(printf '| %-52s ' "$label")
  for i in "${!dirs[@]}"; do line+=$(printf '| %-11s ' "$(m "$i" "$kind" "$key")"); done
  echo "$line|"
}
row "W window, run alone, CPU us/photon ($photons)" W run_cpu_us_per_photon
row "B scatrix-batch --picture, run alone, CPU us/photon" B batch_run_us_per_photon
line=$(printf '| %-52s ' "W / B")
for i in "${!dirs[@]}"; do
  line+=$(printf '| %-11s ' "$(awk -v w="$(m "$i" W run_cpu_us_per_photon)" -v b="$(m "$i" B batch_run_us_per_photon)" 'BEGIN {printf "%.2f", w / b}')")
done
echo "$line|"
row "P idle pump, CPU us a call" P cpu_us_per_pump
row "C click latency during a run, median, ms" C click_median_ms
row "C click latency during a run, 99th percentile, ms" C click_p99_ms
row "C click latency during a run, worst, ms" C click_max_ms
row "repaints/s of Picture1 during a run" W plan_repaints_per_s
row "start-up to the first paint, CPU ms" W startup_cpu_ms
row "start-up to the first paint, wall ms" W startup_ms
echo
for i in "${!dirs[@]}"; do echo "build $((i + 1)): ${dirs[$i]}"; done

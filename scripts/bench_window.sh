#!/usr/bin/env bash
# The window against the batch runner, and one build's window against another's, at one or more
# display scales, side by side in one session of a virtual X server (3840 x 2160, where the
# window fits at 2x): the runs of the builds and scales alternate, and every figure is the
# median of the repetitions.
#
#   scripts/bench_window.sh [--reps N] [--photons N] [--click-photons N] [--scales S,S...]
#                           BIN_DIR [OTHER_BIN_DIR]
#
# --scales lists the QT_SCALE_FACTOR values to run the window at (default 1,2); scatrix-batch
# --picture draws at the same scale (--scale S).
# BIN_DIR (and OTHER_BIN_DIR) is a build's program folder holding bench_qt_window, scatrix-batch
# and libscatrix_picture.so (build the targets bench_qt_window, scatrix-batch, scatrix_picture).
# For each build:
#   W  the window (bench_qt_window run), Start clicked with --photons (100,000) in Text6: CPU per
#      photon of the run alone, repaints per second of Picture1, CPU of the process up to the
#      first paint of the window; and the run's CPU at each scale over the first scale's
#   B  scatrix-batch --picture --scale S at the same settings and clock: CPU per photon of the
#      run alone (the process at --photons less the process at 1 photon)
#   P  idle pumps through the window's pump, as many as 100,000 photons make (8.9 a photon):
#      CPU per pump
#   C  click latency during a run of --click-photons (300,000): an event posted every 2-6 ms by
#      another thread, time to its handling; median and 99th percentile
set -euo pipefail

reps=5
photons=100000
click_photons=300000
scales=1,2
inside=0
usage="usage: scripts/bench_window.sh [--reps N] [--photons N] [--click-photons N] [--scales S,S...] BIN_DIR [OTHER_BIN_DIR]"
while [ $# -gt 0 ]; do
  case "$1" in
    --reps) reps=$2; shift 2 ;;
    --photons) photons=$2; shift 2 ;;
    --click-photons) click_photons=$2; shift 2 ;;
    --scales) scales=$2; shift 2 ;;
    --inside-xvfb) inside=1; shift ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "$usage" >&2; exit 2; }
IFS=, read -r -a scale_list <<<"$scales"
dirs=()
for d in "$@"; do dirs+=("$(cd "$d" && pwd)"); done
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

field() { tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p"; }
median() { sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else if (NR) print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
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
      # The runs at the scales follow each other, so that their ratio sees one machine.
      for s in "${scale_list[@]}"; do
        echo "$i $s W $(cd "$bin" && export QT_SCALE_FACTOR=$s && SCATRIX_BENCH_T0_NS=$(date +%s%N) ./bench_qt_window run "$photons" 2>/dev/null)"
      done
      for s in "${scale_list[@]}"; do
        export QT_SCALE_FACTOR=$s
        echo "$i $s C $(cd "$bin" && ./bench_qt_window clicks "$click_photons" 2>/dev/null)"
        echo "$i $s P $(cd "$bin" && ./bench_qt_window pumps $((photons * 89 / 10)) "$photons" 2>/dev/null)"
        unset QT_SCALE_FACTOR
        # A build whose scatrix-batch has no --scale draws its pictures at 1 only.
        scale=(--scale "$s")
        if ! (cd "$bin" && ./scatrix-batch --help | grep -q -- --scale); then
          [ "$s" = 1 ] || continue
          scale=()
        fi
        full=$(cd "$bin" && child_cpu ./scatrix-batch --clock 10:00:00 --photons "$photons" --picture "$png" "${scale[@]}")
        one=$(cd "$bin" && child_cpu ./scatrix-batch --clock 10:00:00 --photons 1 --picture "$png" "${scale[@]}")
        echo "$i $s B batch_run_us_per_photon=$(awk -v a="$full" -v b="$one" -v n="$photons" 'BEGIN {print 1e6 * (a - b) / (n - 1)}')"
      done
    done
  done
  rm -f "$png"
  exit 0
fi

raw=$(xvfb-run -a -s "-screen 0 3840x2160x24" "$0" --inside-xvfb --reps "$reps" --photons "$photons" \
  --click-photons "$click_photons" --scales "$scales" "${dirs[@]}")
m() { grep "^$1 $2 $3 " <<<"$raw" | while read -r _ _ _ line; do field "$line" "$4"; done | median; }

printf '\nWindow under Xvfb (3840x2160), medians of %s runs, %s, %s CPUs\n\n' "$reps" "$(date -u +%Y-%m-%dT%H:%MZ)" "$(nproc)"
header="| measure                                              "
rule="|------------------------------------------------------"
for i in "${!dirs[@]}"; do
  for s in "${scale_list[@]}"; do header+=$(printf '| %-11s ' "build $((i + 1)) ${s}x"); rule+="|-------------"; done
done
echo "$header|"
echo "$rule|"
# A row of one figure for every build and scale; FORMULA (awk, of v and first, the value at the
# build's first scale) makes it from KIND's KEY, the figure itself by default.
row() {
  local label=$1 kind=$2 key=$3 formula=${4:-v} line first
  line=$(printf '| %-52s ' "$label")
  for i in "${!dirs[@]}"; do
    first=$(m "$i" "${scale_list[0]}" "$kind" "$key")
    for s in "${scale_list[@]}"; do
      line+=$(printf '| %-11s ' "$(awk -v v="$(m "$i" "$s" "$kind" "$key")" -v first="$first" "BEGIN {if (v != \"\") print $formula}")")
    done
  done
  echo "$line|"
}
row "W window, run alone, CPU us/photon ($photons)" W run_cpu_us_per_photon
row "W at this scale / at ${scale_list[0]}x" W run_cpu_us_per_photon 'sprintf("%.2f", v / first)'
# The same ratio taken in each repetition, between its runs back to back, then the median: this
# machine's speed drifts by a third within a minute, which moves the ratio of the medians.
line=$(printf '| %-52s ' "  the same, median of the repetitions' ratios")
for i in "${!dirs[@]}"; do
  firsts=$(grep "^$i ${scale_list[0]} W " <<<"$raw" | while read -r _ _ _ l; do field "$l" run_cpu_us_per_photon; done)
  for s in "${scale_list[@]}"; do
    line+=$(printf '| %-11s ' "$(paste <(grep "^$i $s W " <<<"$raw" | while read -r _ _ _ l; do field "$l" run_cpu_us_per_photon; done) <(echo "$firsts") | awk '$1 != "" && $2 > 0 {printf "%.4f\n", $1 / $2}' | median | awk '{if ($1 != "") printf "%.2f", $1}')")
  done
done
echo "$line|"
row "B scatrix-batch --picture --scale, run alone, us/ph." B batch_run_us_per_photon
line=$(printf '| %-52s ' "W / B")
for i in "${!dirs[@]}"; do
  for s in "${scale_list[@]}"; do
    line+=$(printf '| %-11s ' "$(awk -v w="$(m "$i" "$s" W run_cpu_us_per_photon)" -v b="$(m "$i" "$s" B batch_run_us_per_photon)" 'BEGIN {if (b != "") printf "%.2f", w / b}')")
  done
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

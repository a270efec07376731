#!/usr/bin/env bash
# The whole benchmark in one command: builds the Release programs, runs every measurement
# several times and prints the table of medians with the targets.
#
#   scripts/bench.sh [--build DIR] [--reps N] [--quick]
#
#   K  the core alone on counting null ports, 1,000,000 photons, fixed clock: CPU per photon
#   H  scatrix-batch at the defaults, 1,000,000 photons: CPU per photon of the whole process
#   P  as many idle pumps of the real window's pump as K's run makes, no physics: CPU per photon
#   W  the real window, 20,000 photons, Start clicked: CPU per photon of the process (and of
#      the run alone), offscreen and under Xvfb; repaints per second of the plan and side views,
#      start-up to the first paint of the window, peak memory at 10^4 and 10^5 photons
# --quick divides the photon counts by 10 (for trying things out; not the figures to report).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build-bench"
reps=5
scale=1
inside_xvfb=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --reps) reps=$2; shift 2 ;;
    --quick) scale=10; shift ;;
    --inside-xvfb) inside_xvfb=1; shift ;;
    *) echo "usage: scripts/bench.sh [--build DIR] [--reps N] [--quick]" >&2; exit 2 ;;
  esac
done
bin="$build/bin"
photons=$((1000000 / scale))
window_photons=$((20000 / scale))
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

# The value of key=... in a line of key=value pairs.
field() { tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p"; }
median() { sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
window_run() { SCATRIX_BENCH_T0_NS=$(date +%s%N) "$bin/bench_qt_window" run "$1" 2>/dev/null; }

# Under Xvfb (this script run again by xvfb-run): the window's raw result lines.
if [ "$inside_xvfb" = 1 ]; then
  export QT_QPA_PLATFORM=xcb
  for _ in $(seq "$reps"); do echo "W $(window_run "$window_photons")"; done
  echo "M4 $(window_run 10000)"
  echo "M5 $(window_run 100000)"
  echo "P $("$bin/bench_qt_window" pumps "$PUMPS" "$photons" 2>/dev/null)"
  exit 0
fi

echo "building $build ..." >&2
cmake -S "$repo" --preset bench -B "$build" >/dev/null
cmake --build "$build" --target scatrix-batch bench_kernel bench_qt_window >/dev/null

# CPU seconds (user + system) of one child process, from its own rusage.
child_cpu() {
  python3 - "$@" <<'EOF'
import os, subprocess, sys
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
print(usage.ru_utime + usage.ru_stime, usage.ru_maxrss)
EOF
}

echo "K: core alone, $photons photons x $reps ..." >&2
kernel=()
for _ in $(seq "$reps"); do kernel+=("$("$bin/bench_kernel" "$photons")"); done
K=$(for l in "${kernel[@]}"; do field "$l" cpu_us_per_photon; done | median)
pumps=$(field "${kernel[0]}" pumps)
pumps_per_photon=$(field "${kernel[0]}" pumps_per_photon)
draws_per_photon=$(field "${kernel[0]}" draws_per_photon)
writes_per_photon=$(field "${kernel[0]}" writes_per_photon)

echo "H: scatrix-batch, $photons photons x $reps ..." >&2
H=$(for _ in $(seq "$reps"); do
  child_cpu "$bin/scatrix-batch" --clock 10:00:00 --photons "$photons" | awk -v n="$photons" '{print 1e6 * $1 / n}'
done | median)
batch_maxrss=$(child_cpu "$bin/scatrix-batch" --clock 10:00:00 --photons 1000 | awk '{print $2}')
qt_linked=$(ldd "$bin/scatrix-batch" | grep -c -i 'libQt' || true)
"$bin/scatrix-batch" --clock 10:00:00 --photons 1000000 >/dev/null &
batch_pid=$!
sleep 0.3
qt_mapped=$( (grep -i 'libQt' "/proc/$batch_pid/maps" 2>/dev/null || true) | wc -l)
wait "$batch_pid"

echo "P: $pumps idle pumps x $reps (offscreen) ..." >&2
P=$(for _ in $(seq "$reps"); do
  field "$("$bin/bench_qt_window" pumps "$pumps" "$photons" 2>/dev/null)" cpu_us_per_photon
done | median)
P_pump=$(field "$("$bin/bench_qt_window" pumps "$pumps" "$photons" 2>/dev/null)" cpu_us_per_pump)

echo "W: window, $window_photons photons x $reps (offscreen) ..." >&2
window=()
for _ in $(seq "$reps"); do window+=("$(QT_QPA_PLATFORM=offscreen window_run "$window_photons")"); done
w_median() { for l in "${window[@]}"; do field "$l" "$1"; done | median; }
W=$(w_median cpu_us_per_photon)
W_run=$(w_median run_cpu_us_per_photon)
W_plan=$(w_median plan_repaints_per_s)
W_side=$(w_median side_repaints_per_s)
W_start=$(w_median startup_ms)
M4=$(QT_QPA_PLATFORM=offscreen window_run 10000)
M5=$(QT_QPA_PLATFORM=offscreen window_run 100000)

echo "W: window, $window_photons photons x $reps (Xvfb) ..." >&2
xvfb=$(PUMPS=$pumps xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside-xvfb --build "$build" \
  --reps "$reps" $([ "$scale" = 10 ] && echo --quick) 2>/dev/null || true)
x_median() { grep '^W ' <<<"$xvfb" | while read -r line; do field "$line" "$1"; done | median; }
X=$(x_median cpu_us_per_photon)
X_run=$(x_median run_cpu_us_per_photon)
X_plan=$(x_median plan_repaints_per_s)
X_side=$(x_median side_repaints_per_s)
X_start=$(x_median startup_ms)
XM4=$(grep '^M4 ' <<<"$xvfb" || true)
XM5=$(grep '^M5 ' <<<"$xvfb" || true)
XP=$(field "$(grep '^P ' <<<"$xvfb" || true)" cpu_us_per_photon)

mb() { awk -v k="$(field "$1" vmhwm_kb)" 'BEGIN {printf "%.1f", k / 1024}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN {print (v <= limit) ? "ok" : "MISSED"}'; }

cat <<EOF

Scatrix benchmark: medians of $reps runs, $(date -u +%Y-%m-%dT%H:%MZ), $(nproc) CPUs
per photon at the defaults: $pumps_per_photon pumps, $draws_per_photon drawing calls, $writes_per_photon field writes

| measure                                  | CPU us/photon | target                     | verdict |
|------------------------------------------|---------------|----------------------------|---------|
| K  core alone, null ports, $photons      | $K | 1.05 +- 10 % (<= 1.155)    | $(verdict "$K" 1.155) |
| H  scatrix-batch, $photons               | $H | <= 1.1 x K (H/K $(ratio "$H" "$K"))     | $(verdict "$(ratio "$H" "$K")" 1.1) |
| P  idle pumps only (offscreen)           | $P | ($P_pump us a pump)        |         |
| P  idle pumps only (Xvfb)                | ${XP:-n/a} |                            |         |
| W  window, offscreen, whole process      | $W | <= 1.5 x (K+P) (ratio $(ratio "$W" "$(awk -v k="$K" -v p="$P" 'BEGIN {print k + p}')")) | $(verdict "$(ratio "$W" "$(awk -v k="$K" -v p="$P" 'BEGIN {print k + p}')")" 1.5) |
| W  window, offscreen, the run alone      | $W_run | ratio $(ratio "$W_run" "$(awk -v k="$K" -v p="$P" 'BEGIN {print k + p}')")                | $(verdict "$(ratio "$W_run" "$(awk -v k="$K" -v p="$P" 'BEGIN {print k + p}')")" 1.5) |
| W  window, Xvfb, whole process           | ${X:-n/a} | ratio vs K+P(Xvfb) $([ -n "$XP" ] && ratio "$X" "$(awk -v k="$K" -v p="$XP" 'BEGIN {print k + p}')") | $([ -n "$XP" ] && verdict "$(ratio "$X" "$(awk -v k="$K" -v p="$XP" 'BEGIN {print k + p}')")" 1.5) |
| W  window, Xvfb, the run alone           | ${X_run:-n/a} | ratio vs K+P(Xvfb) $([ -n "$XP" ] && ratio "$X_run" "$(awk -v k="$K" -v p="$XP" 'BEGIN {print k + p}')") | $([ -n "$XP" ] && verdict "$(ratio "$X_run" "$(awk -v k="$K" -v p="$XP" 'BEGIN {print k + p}')")" 1.5) |

| window                                   | offscreen     | Xvfb          | target   |
|------------------------------------------|---------------|---------------|----------|
| repaints/s of Picture1 during a run      | $W_plan | ${X_plan:-n/a} | >= 30    |
| repaints/s of Picture2 during a run      | $W_side | ${X_side:-n/a} | >= 30    |
| start-up to the first paint, ms          | $W_start | ${X_start:-n/a} | < 500    |
| peak memory (VmHWM), 10^4 photons, MB    | $(mb "$M4") | $([ -n "$XM4" ] && mb "$XM4") | < 150    |
| peak memory (VmHWM), 10^5 photons, MB    | $(mb "$M5") | $([ -n "$XM5" ] && mb "$XM5") | same     |

scatrix-batch: Qt libraries linked $qt_linked, mapped during a run $qt_mapped; peak memory $(awk -v k="$batch_maxrss" 'BEGIN {printf "%.1f", k / 1024}') MB
EOF

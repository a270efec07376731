#!/usr/bin/env bash
# The core's speed, two builds side by side: runs them alternately and prints medians of the CPU
# per photon (user + system time of the process) for
#   K  bench_kernel, the core alone on counting null ports, 1,000,000 photons
#   H  scatrix-batch at the defaults, 1,000,000 photons, fixed clock
#   D  scatrix-batch --picture at the defaults, 100,000 photons (the process at 100,000 less the
#      process at 1, so the picture module's start-up is left out)
#
#   scripts/bench_core.sh [--reps N] BEFORE_BIN_DIR AFTER_BIN_DIR
set -euo pipefail
reps=7
if [[ ${1:-} == --reps ]]; then reps=$2; shift 2; fi
if [[ $# -ne 2 ]]; then
  echo "usage: scripts/bench_core.sh [--reps N] BEFORE_BIN_DIR AFTER_BIN_DIR" >&2
  exit 2
fi
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$scratch}"

# CPU seconds (user + system) of one command.
cpu() { /usr/bin/time -f '%U %S' -o "$scratch/time" "$@" > /dev/null 2>&1; awk '{print $1 + $2}' "$scratch/time"; }
median() { sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

for ((r = 1; r <= reps; r++)); do
  for side in before after; do
    bin=${!side}
    k=$(cpu "$bin/bench_kernel" 1000000)
    h=$(cpu "$bin/scatrix-batch" --photons 1000000 --clock 10:00:00)
    d1=$(cpu "$bin/scatrix-batch" --photons 100000 --clock 10:00:00 --picture "$scratch/p.png")
    d0=$(cpu "$bin/scatrix-batch" --photons 1 --clock 10:00:00 --picture "$scratch/p.png")
    echo "$k" >> "$scratch/$side.K"
    echo "$h" >> "$scratch/$side.H"
    awk -v a="$d1" -v b="$d0" 'BEGIN {print a - b}' >> "$scratch/$side.D"
  done
done

printf '%-52s %10s %10s %8s\n' "CPU us per photon (medians of $reps)" before after speed-up
for m in K H D; do
  case $m in
    K) label="K bench_kernel, 10^6 photons"; per=1 ;;
    H) label="H scatrix-batch, 10^6 photons"; per=1 ;;
    D) label="D scatrix-batch --picture, 10^5 photons"; per=10 ;;
  esac
  b=$(median < "$scratch/before.$m")
  a=$(median < "$scratch/after.$m")
  awk -v l="$label" -v b="$b" -v a="$a" -v p="$per" \
    'BEGIN {printf "%-52s %10.3f %10.3f %7.2fx\n", l, b * p, a * p, b / a}'
done

#!/usr/bin/env bash
# Writes the outputs of scatrix-batch for a fixed table of settings and clocks into a folder:
# the JSON (without the informative photon rate), the --trace and the --picture of each case.
# Two folders made by two builds are then compared with `diff -r`, which must print nothing for
# a change that keeps every result. Usage: scripts/golden.sh BIN_DIR OUT_DIR, where BIN_DIR is
# the folder of a build's programs (build/bin).
set -euo pipefail
bin=$(cd "$1" && pwd)
out=$2
if [[ ! -x "$bin/scatrix-batch" ]]; then
  echo "golden.sh: no scatrix-batch in $bin; give the build's program folder, e.g. build/bin" >&2
  exit 2
fi
mkdir -p "$out"
cases=(
  "defaults|--clock 10:00:00"
  "kv80-cu|--kv 80 --cu 0.5 --thickness 10 --photons 3000 --clock 10:00:00"
  "kv150-thin|--kv 150 --al 0 --thickness 1 --photons 2000 --clock 23:59:59,00:00:00"
  "kv40-thick|--kv 40 --inherent 0.5 --thickness 40 --photons 2000 --clock 12:34:56"
  "runs3-nofill|--runs 3 --fill 0 --photons 700 --clock 01:02:03,04:05:06"
  "slow|--slow 1 --photons 20 --clock 07:30:00"
  "thick1000|--thickness 1000 --photons 500 --clock 09:09:09"
  "thin0|--thickness 0 --photons 500 --clock 11:11:11"
  "refused-kv|--kv 4 --clock 10:00:00"
  "fullwidth|--kv １２０ --photons ５００ --thickness ' 15cm' --clock 05:05:05"
  "big|--photons 20000 --clock 18:00:00"
)
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  eval "args=(${entry#*|})"
  status=0
  (cd "$bin" && ./scatrix-batch "${args[@]}" --trace "$out/$name.trace" --picture "$out/$name.png") \
    > "$out/$name.json.raw" 2> "$out/$name.stderr" || status=$?
  sed -E 's/"photonsPerSecond":[^,}]*//' "$out/$name.json.raw" > "$out/$name.json"
  rm "$out/$name.json.raw"
  echo "$status" > "$out/$name.status"
done

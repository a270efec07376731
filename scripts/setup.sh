#!/usr/bin/env bash
# Installs the Debian packages of the given lists that are missing.
#   scripts/setup.sh LIST...      (e.g. scripts/packages.txt scripts/packages-test.txt)
set -euo pipefail
mapfile -t wanted < <(cat "$@" | grep -v '^\s*#' | sed '/^\s*$/d')
# A name that an installed package provides counts as installed (a nodejs of another
# distributor that carries its own npm provides npm, and conflicts with Debian's).
declare -A provided=()
while read -r name; do
  [[ -n $name ]] && provided[$name]=1
done < <(dpkg-query -W -f='${db:Status-Status}\t${Provides}\n' 2>/dev/null |
  awk -F'\t' '$1 == "installed" { print $2 }' | tr ',' '\n' | sed 's/(.*)//; s/ //g')
missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" || -n ${provided[$pkg]:-} ]] || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

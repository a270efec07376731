#!/usr/bin/env bash
# Builds the browser edition into build-web/site/ (installing Debian's emscripten when it is
# missing): index.html, the module (WebAssembly inside scatrix.js, so the folder also opens from
# file://), material.dat and the page's own files. With --serve [PORT] it then serves the site
# on 127.0.0.1 (default port 8000) until interrupted.
# Usage: scripts/web.sh [--serve [PORT]]   (SCATRIX_WEB_BUILD overrides the build folder)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SCATRIX_WEB_BUILD:-$here/build-web}
serve=0
port=8000
while (($#)); do
  case "$1" in
    --serve)
      serve=1
      if [[ ${2:-} =~ ^[0-9]+$ ]]; then port=$2; shift; fi
      ;;
    *) echo "usage: scripts/web.sh [--serve [PORT]]" >&2; exit 2 ;;
  esac
  shift
done

wanted=(emscripten python3)
missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# emcc's JavaScript optimiser runs on the system's Node.js and needs its acorn module.
export NODE_PATH=/usr/share/nodejs
generator=(-G Ninja)
[[ -f "$build/CMakeCache.txt" ]] && generator=()
# shellcheck disable=SC2086
emcmake cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DSCATRIX_BUILD_QT=OFF -DSCATRIX_BUILD_TESTS=OFF -DSCATRIX_BUILD_BENCH=OFF \
  -DSCATRIX_BUILD_MATERIAL_TOOL=OFF ${SCATRIX_WEB_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --parallel "${SCATRIX_JOBS:-$(nproc)}"
echo "The site: $build/site/index.html"

if ((serve)); then
  echo "Serving on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/site"
fi

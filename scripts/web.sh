#!/usr/bin/env bash
# Builds the browser edition into build-web/site/ (installing Debian's emscripten when it is
# missing): index.html, the module (WebAssembly inside scatrix.js, so the folder also opens from
# file://), material.dat and the page's own files. With --serve [PORT] it then serves the site
# on 127.0.0.1 (default port 8000) until interrupted.
# Usage: scripts/web.sh [--serve [PORT]]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$here/build-web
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

"$here/scripts/setup.sh" "$here/scripts/packages-web.txt"

# The "web" preset of CMakePresets.json; emcc's JavaScript optimiser runs on the system's
# Node.js and needs its acorn module (NODE_PATH, set by the preset too).
export NODE_PATH=/usr/share/nodejs
cd "$here"
cmake --preset web >/dev/null
cmake --build --preset web --parallel "${SCATRIX_JOBS:-$(nproc)}"
echo "The site: $build/site/index.html"

if ((serve)); then
  echo "Serving on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/site"
fi

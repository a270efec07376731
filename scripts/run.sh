#!/usr/bin/env bash
# Set-up, Release build, then the simulator window.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh" "$here/build"
cd "$here/build/bin"
exec ./scatrix

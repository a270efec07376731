#!/usr/bin/env bash
# Installs the accessibility checkers of the browser tests (axe-core and Lighthouse, at the
# versions of package-lock.json) from the npm registry into DIR/node_modules, unless the same
# lock file is installed there already. package.json pins the two packages that a dependency of
# Lighthouse asks for by the tag "latest", which npm ci would otherwise find newer than the lock.
#   tests/web/install_tools.sh DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dir=${1:?usage: install_tools.sh DIR}
if cmp -s "$here/package-lock.json" "$dir/installed-lock.json" && [[ -d $dir/node_modules ]]; then
  exit 0
fi
mkdir -p "$dir"
rm -f "$dir/installed-lock.json"
cp "$here/package.json" "$here/package-lock.json" "$dir/"
(cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
cp "$here/package-lock.json" "$dir/installed-lock.json"

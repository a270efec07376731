#!/usr/bin/env bash
# Makes a release of the commit checked out (HEAD) in dist/, or in --dist DIR:
#   scatrix_<version>_<arch>.deb   the Debian package, which lintian must pass without an error
#                                  or a warning
#   scatrix-web-<version>.zip      the browser edition: a folder scatrix-web-<version>/ whose
#                                  index.html opens from the disk (file://) or from a web server
#   SHA256SUMS                     their checksums: `sha256sum -c SHA256SUMS` in that folder
# The version is project(VERSION) of CMakeLists.txt. Everything is built from a fresh clone of
# HEAD in a scratch folder, removed at the end: uncommitted changes and this checkout's build
# folders never reach a release (the script says so when there are uncommitted changes).
#   SCATRIX_MAINTAINER  the package's Maintainer, "Name <address>" (default: the placeholder of
#                       cmake/packaging.cmake)
#   SCATRIX_JOBS        parallel build jobs (default: the number of CPUs)
# Usage: scripts/release.sh [--dist DIR]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dist=$here/dist
while (($#)); do
  case "$1" in
    --dist)
      [[ -n ${2:-} ]] || { echo "usage: scripts/release.sh [--dist DIR]" >&2; exit 2; }
      dist=$2
      shift
      ;;
    *) echo "usage: scripts/release.sh [--dist DIR]" >&2; exit 2 ;;
  esac
  shift
done
jobs=${SCATRIX_JOBS:-$(nproc)}

"$here/scripts/setup.sh" "$here/scripts/packages.txt" "$here/scripts/packages-web.txt" \
  "$here/scripts/packages-release.txt"

commit=$(git -C "$here" rev-parse HEAD)
if [[ -n $(git -C "$here" status --porcelain --untracked-files=no) ]]; then
  echo "scripts/release.sh: uncommitted changes are left out; the release is of $commit" >&2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/scatrix-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
src=$work/scatrix
git clone --quiet --shared --no-checkout "$here" "$src"
git -C "$src" checkout --quiet --detach "$commit"

echo "== The programs and the Debian package"
maintainer=()
[[ -z ${SCATRIX_MAINTAINER:-} ]] || maintainer=("-DSCATRIX_MAINTAINER=$SCATRIX_MAINTAINER")
(cd "$src" && cmake --preset app "${maintainer[@]}" >/dev/null)
cmake --build "$src/build-app" --parallel "$jobs"
version=$("$src/build-app/bin/scatrix-batch" --version)
version=${version#scatrix-batch }
deb=scatrix_${version}_$(dpkg --print-architecture).deb
(cd "$src/build-app" && cpack -G DEB -B "$work/package" >/dev/null)
lintian --fail-on error,warning "$work/package/$deb"

echo "== The browser edition"
SCATRIX_JOBS=$jobs bash "$src/scripts/web.sh" >/dev/null
site=scatrix-web-$version
zip=$site.zip
# The same bytes from the same commit: names in order, the commit's time on every entry.
SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct) python3 - "$src/build-web/site" "$site" \
  "$work/$zip" <<'EOF'
import os, sys, time, zipfile
site, folder, out = sys.argv[1:]
stamp = time.gmtime(int(os.environ['SOURCE_DATE_EPOCH']))[:6]
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for root, dirs, files in os.walk(site):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            entry = zipfile.ZipInfo(os.path.join(folder, os.path.relpath(path, site)), stamp)
            entry.external_attr = 0o644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(path, 'rb') as data:
                archive.writestr(entry, data.read())
EOF

mkdir -p "$dist"
mv -f "$work/package/$deb" "$work/$zip" "$dist/"
(cd "$dist" && sha256sum "$deb" "$zip" >SHA256SUMS)
echo "The release $version of $commit in $dist:"
(cd "$dist" && ls -l "$deb" "$zip" SHA256SUMS)

#!/usr/bin/env bash
# Whether every C++ source file tracked by git is laid out as .clang-format says (clang-format
# --dry-run --Werror on each); prints the first place where each file differs and fails when
# any does. No tracked C++ file is generated or third-party: fast_float's and {fmt}'s headers
# are copied into the build tree.
#   bash scripts/check_format.sh          check
#   bash scripts/check_format.sh --fix    format those files in place
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
if ! command -v clang-format >/dev/null; then
  echo "check_format: clang-format is missing (scripts/setup.sh scripts/packages-test.txt)" >&2
  exit 2
fi
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
unformatted=()
for file in "${files[@]}"; do
  if ! report=$(clang-format --dry-run --Werror --ferror-limit=1 "$file" 2>&1); then
    unformatted+=("$file")
    head -3 <<<"$report" >&2
  fi
done
if [ "${#unformatted[@]}" -gt 0 ]; then
  echo "check_format: ${#unformatted[@]} of ${#files[@]} files are not formatted as .clang-format says" \
       "(bash scripts/check_format.sh --fix formats them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "check_format: all ${#files[@]} files formatted"

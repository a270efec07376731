#!/usr/bin/env bash
# The real window's language from the environment: a picture of the window started with each
# locale is compared with the pictures of --lang en and --lang ja. Run inside xvfb-run.
#   language_choice.sh PROGRAM
set -euo pipefail
program=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$scratch
unset LC_ALL LC_MESSAGES LANGUAGE
source "$(dirname "${BASH_SOURCE[0]}")/start_window.sh"

# shot NAME ENV... -- ARGS...: the window's picture in $scratch/NAME.png
shot() {
  local name=$1
  shift
  local envs=()
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  start_window "${envs[@]}" -- --clock 10:00:00 "$@"
  settled_shot "$scratch/$name.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
same() { pictures_equal "$scratch/$1.png" "$scratch/$2.png"; }

shot en LANG=C -- --lang en
shot ja LANG=en_US.UTF-8 -- --lang ja
shot en_US LANG=en_US.UTF-8 --
shot de_DE LANG=de_DE.UTF-8 --
shot ja_JP LANG=ja_JP.UTF-8 --
shot C LANG=C --
shot unset -u LANG --
failed=0
check() {
  if same "$1" "$2"; then echo "ok: $1 shows the window of --lang $2"
  else echo "FAILED: $1 does not show the window of --lang $2"; failed=1; fi
}
if same en ja; then echo "FAILED: --lang en and --lang ja look alike"; failed=1; fi
check en_US en
check de_DE en
check ja_JP ja
check C ja
check unset ja
exit $failed

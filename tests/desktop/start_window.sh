# Sourced by the real-window scripts, which set $program and $scratch.
# start_window [VAR=VALUE ...] -- ARGS...: starts $program with ARGS (and the variables set in its
# environment), waits for its visible window and sets $pid and $window. Two tries: a program that
# dies before its window shows (the X server of a parallel test taking the same display) is
# started once more; its messages are shown when both fail.
start_window() {
  local envs=() try
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  window=""
  for try in 1 2; do
    env "${envs[@]}" "$program" "$@" 2>"$scratch/stderr" &
    pid=$!
    window=""
    for _ in $(seq 300); do
      window=$(xdotool search --pid "$pid" --onlyvisible --name Scatrix 2>/dev/null | head -1 || true)
      [ -n "$window" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$window" ] && break
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "try $try: no window; the program said:"
    cat "$scratch/stderr"
  done
  [ -n "$window" ] || { echo "no window"; cat "$scratch/stderr"; exit 1; }
}

# Whether two pictures are alike pixel for pixel.
pictures_equal() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }

# Whether the program's main thread waits (for events, or for the X server) rather than runs.
program_waits() {
  local stat
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" = S ]
}

# settled_shot FILE [UNLIKE [CROP]]: the window's picture in FILE once the window has settled,
# however long a loaded machine takes: the same picture in three shots in a row taken while the
# program waits, of more than one colour (painted), and unlike the picture UNLIKE when one is
# given (the picture before an action, so the action has been taken). CROP (WxH+X+Y) takes that
# part of the window only, to leave out a blinking text cursor. Gives up after about two minutes.
settled_shot() {
  local file=$1 unlike=${2:-} crop=${3:-} alike=0
  rm -f "$scratch/settle.png"
  for _ in $(seq 400); do
    import -window "$window" ${crop:+-crop "$crop"} "$scratch/shot.png"
    if program_waits && [ "$(identify -format %k "$scratch/shot.png")" -gt 1 ] &&
       { [ -z "$unlike" ] || ! pictures_equal "$scratch/shot.png" "$unlike"; } &&
       [ -f "$scratch/settle.png" ] && pictures_equal "$scratch/shot.png" "$scratch/settle.png"; then
      alike=$((alike + 1))
    else
      alike=0
    fi
    mv "$scratch/shot.png" "$scratch/settle.png"
    if [ $alike -ge 2 ]; then
      mv "$scratch/settle.png" "$file"
      return 0
    fi
    sleep 0.2
  done
  echo "the window never settled"
  exit 1
}

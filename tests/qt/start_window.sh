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
    for _ in $(seq 100); do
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
  sleep 0.5
}

#!/bin/bash
# show_window.sh TITLE PROGRAM [ARGUMENTS...]: starts PROGRAM in an X server of its own (Xvfb),
# waits until a visible window has the title TITLE, prints how long that took from the start,
# and stops the program. Fails when the program ends before.
# A root file system of its own has its own /tmp, so xvfb-run there cannot see the lock files of
# the X servers outside, but they share the abstract socket names: start the search for a free
# display number well away from the end-to-end tests' (100 to 500). -noreset: the server would
# otherwise reset each time its last client leaves (an xdotool search that ends before the
# program has connected), and a program connecting in that moment would find no server.
exec xvfb-run -a -n $((600 + RANDOM % 300)) -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" /bin/bash -c '
  title=$1
  shift
  start=$(date +%s.%N)
  "$@" &
  pid=$!
  # xdotool search matches names by WM_NAME, which a program in the C locale sets to its
  # UTF-8 title typed as Latin-1; getwindowname gives the UTF-8 title (_NET_WM_NAME)
  shown() {
    local window
    for window in $(xdotool search --onlyvisible --classname "^rentcalc\$" 2>/dev/null); do
      [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$title" ] && return 0
    done
    return 1
  }
  until shown; do
    if ! kill -0 "$pid" 2>/dev/null; then
      status=0
      wait "$pid" || status=$?
      echo "FAIL: $* ended with status $status before its window showed" >&2
      exit 1
    fi
    sleep 0.1
  done
  awk -v a="$start" -v b="$(date +%s.%N)" -v p="$*" \
    "BEGIN { printf \"the window of %s showed after %.1f s\\n\", p, b - a }"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
' sh "$@"

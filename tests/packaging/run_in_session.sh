#!/usr/bin/env bash
# Runs a command in an X server and a D-Bus session of its own:  run_in_session.sh command...
# xvfb-run -a takes the first free display number from its start, so tests started together can
# take the same one and the later Xvfb fails; the start is random, and a session that never got
# as far as the command (no marker left) is tried again. A failure of the command is not.
set -uo pipefail
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
marker=$(mktemp)
trap 'rm -f "$marker"' EXIT
status=1
for attempt in 1 2 3; do
  rm -f "$marker"
  xvfb-run -a -n $((100 + RANDOM % 400)) -s "-screen 0 1024x768x24 -nolisten tcp" \
    dbus-run-session -- sh -c ': >"$0" && exec "$@"' "$marker" "$@"
  status=$?
  if [ -e "$marker" ] || [ "$status" -eq 0 ]; then
    exit "$status"
  fi
  echo "run_in_session.sh: the X server or the D-Bus session did not start (attempt $attempt)" >&2
  sleep 1
done
exit "$status"

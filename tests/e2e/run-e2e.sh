#!/usr/bin/env bash
# Runs one test script in an X server and a D-Bus session of its own, so that tests can run
# side by side:  run-e2e.sh [--no-skip] script.py [arguments...]
# The accessibility bus is started inside that D-Bus session when the script first asks for it.
# Exit status 77 (a skip for CTest) when a tool the tests need is not installed; with --no-skip
# that is a failure (status 1) instead, for tests that must not pass unseen.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

missing=77
missing_note="; skipping"
if [ "${1-}" = "--no-skip" ]; then
  missing=1
  missing_note=""
  shift
fi

for tool in xvfb-run Xvfb xauth xprop dbus-run-session xdotool /usr/libexec/at-spi-bus-launcher; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "run-e2e.sh: $tool is not installed$missing_note" >&2
    exit "$missing"
  fi
done
# The Debian interpreter: it has the GObject bindings for AT-SPI (a pyenv one on PATH may not).
python=/usr/bin/python3
if ! "$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
  echo "run-e2e.sh: $python lacks the AT-SPI bindings (python3-gi, gir1.2-atspi-2.0)$missing_note" >&2
  exit "$missing"
fi

export PYTHONPATH="$here${PYTHONPATH:+:$PYTHONPATH}"
export PYTHONDONTWRITEBYTECODE=1
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

# xvfb-run -a picks the first free display number; two tests starting together can pick the
# same one, and the loser's Xvfb fails. A marker is left once the session is up and the script
# about to start, so a failed start of the X server or the D-Bus session (no marker) is
# retried, and a test failure is not.
# -noreset: by default Xvfb resets whenever its last client leaves (an xdotool call that ends
# before the program has connected), and a program connecting in that moment finds no server.
marker=$(mktemp)
# the program's own runtime directory, so that it does not fall back to a shared one
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
trap 'rm -f "$marker"; rm -rf "$runtime"' EXIT
status=1
for attempt in 1 2 3; do
  rm -f "$marker"
  start=$(( 100 + (RANDOM % 400) ))
  xvfb-run -a -n "$start" -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
    dbus-run-session -- sh -c ': >"$0" && exec "$@"' "$marker" "$python" "$@"
  status=$?
  if [ -e "$marker" ] || [ "$status" -eq 0 ]; then
    exit "$status"
  fi
  echo "run-e2e.sh: the X server or the D-Bus session did not start (attempt $attempt)" >&2
  sleep 1
done
exit "$status"

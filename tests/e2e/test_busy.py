"""The program while it is busy or hindered: a long graph with its progress dialog, and a
session bus that accepts connections but never answers."""

import os
import socket
import subprocess
import tempfile
import time
import unittest

from rentcalc_e2e import CAPTION, E2eError, _end, wait_until, xdotool


def _window_of(proc):
    """The X window with the program's caption, if it shows one yet."""
    if proc.poll() is not None:
        raise E2eError(f"the program ended with status {proc.returncode}")
    try:
        out = xdotool("search", "--onlyvisible", "--pid", str(proc.pid), timeout=5)
    except E2eError:
        return None
    for wid in out.split():
        try:
            if xdotool("getwindowname", wid, timeout=5).strip() == CAPTION:
                return wid
        except E2eError:
            continue
    return None


class SilentBusTest(unittest.TestCase):
    def test_a_silent_session_bus_does_not_stop_the_window(self):
        """A session bus that accepts and stays silent, as a stopped daemon does: the window
        shows within 5 s all the same, and one line on standard error says why the program
        runs without its accessibility bridge."""
        with tempfile.TemporaryDirectory() as folder:
            for kind in ("path", "abstract"):
                with self.subTest(kind):
                    name = os.path.join(folder, f"bus-{kind}")
                    bus = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                    self.addCleanup(bus.close)
                    bus.bind(name if kind == "path" else "\0" + name)
                    bus.listen(8)
                    address = f"unix:{kind}={name}"
                    env = dict(os.environ, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8",
                               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                               DBUS_SESSION_BUS_ADDRESS=address)
                    errors = tempfile.TemporaryFile()
                    self.addCleanup(errors.close)
                    start = time.monotonic()
                    proc = subprocess.Popen([os.environ["RENTCALC_EXE"]], env=env,
                                            stdin=subprocess.DEVNULL, stderr=errors,
                                            start_new_session=True)
                    self.addCleanup(_end, proc)
                    wait_until(lambda: _window_of(proc), 5,
                               "the window while the session bus stays silent", interval=0.1)
                    took = time.monotonic() - start
                    _end(proc)
                    errors.seek(0)
                    lines = errors.read().decode().splitlines()
                    expected = (f"{os.environ['RENTCALC_EXE']}: сеансовая шина D-Bus ({address})"
                                " не ответила за 2 с; программа работает без специальных"
                                " возможностей (моста AT-SPI)")
                    self.assertIn(expected, lines)
                    self.assertEqual(len([line for line in lines if "D-Bus" in line]), 1, lines)
                    print(f"window after {took:.2f} s with a silent bus at a {kind}")


if __name__ == "__main__":
    unittest.main()

"""The program while it is busy or hindered: a long graph with its progress dialog, and a
session bus that accepts connections but never answers."""

import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from rentcalc_e2e import (CAPTION, DEADLINE, INPUTS, MENU_CALCULATION, MENU_CLEAR_OPTION,
                          SUMMA, Atspi, E2eError, Rentcalc, WindowWatch, _end, extents,
                          send_close_request, states, wait_until, window_of, xdotool)

# The longest grid there is: n = 1e8 with a step just over 1, whose additions stall at 2^25
# after 25 165 824 values. On one processor shared with busy processes it lasts seconds, however
# fast the machine, so that its progress dialog shows. Growth and interest are both 2^-23, so
# that q = 1 + i exactly and every value takes the limit's branch, step by step with libm's pow.
LONG = ["100000000", "0.000011920928955078125", "1", "0.000011920928955078125", "1", "1.0000001"]
# a graph that is over at once, and its largest value
SHORT = ["2", "10", "1000", "5", "1", "1"]
SHORT_RESULT = "2150"
# Busy processes beside the program, each in a session of its own, so that each takes a share of
# the processor whether the kernel shares it between processes or between sessions. With five
# the long graph lasts 4-4.6 s, 3.3 s and more of it after its dialog shows, whether the test
# has processors to itself or shares two with four more busy processes (with one only it lasted
# 1.5 s, 0.8 s after the dialog): a program that waited for the graph where it must not stands
# out from one that answers at once, which takes it hundredths of a second (its window's thread
# waits little for its turn).
HOGS = 5
# How long the window may take to show while the session bus stays silent: the program gives
# the bus 2 s and then starts without it, which takes it tenths of a second more on a loaded
# machine (2.1-2.7 s in all, with four busy processes on the test's two processors); a program
# that waited for the bus without a limit, as the toolkit's accessibility bridge does, or for the
# D-Bus library's own 25 s, shows no window in this time.
SILENT_BUS_WINDOW = 12


class CpuLoad:
    """Busy processes on one processor, where the program is pinned too: they stretch a graph
    that a fast machine would end before its progress dialog shows."""

    def __init__(self, cpu, count=HOGS):
        self.cpu, self.count, self.procs = cpu, count, []

    def __enter__(self):
        cpu = self.cpu
        for _ in range(self.count):
            self.procs.append(subprocess.Popen(
                [sys.executable, "-c", "while True: pass"], stdin=subprocess.DEVNULL,
                start_new_session=True, preexec_fn=lambda: os.sched_setaffinity(0, {cpu})))
        return self

    def __exit__(self, *exc):
        for proc in self.procs:
            _end(proc)
        return False


def load_a_processor(test):
    """A processor of those the test may run on, loaded for the test's length; tests that run
    side by side spread over them."""
    allowed = sorted(os.sched_getaffinity(0))
    cpu = allowed[os.getpid() % len(allowed)]
    load = CpuLoad(cpu)
    load.__enter__()
    test.addCleanup(load.__exit__)
    return cpu


def _window_of(proc):
    """The X window with the program's caption, if it shows one yet."""
    if proc.poll() is not None:
        raise E2eError(f"the program ended with status {proc.returncode}")
    return window_of(proc)


class SilentBusTest(unittest.TestCase):
    def test_a_silent_session_bus_does_not_stop_the_window(self):
        """A session bus that accepts and stays silent, as a stopped daemon does: the window
        shows within 12 s (SILENT_BUS_WINDOW) all the same, and one line on standard error says
        why the program runs without its accessibility bridge."""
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
                    wait_until(lambda: _window_of(proc), SILENT_BUS_WINDOW,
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

    def test_a_bus_that_only_authenticates_does_not_stop_the_window(self):
        """A session bus that answers the authentication and then passes nothing on, as a
        sandbox's proxy may: the window shows within 12 s (SILENT_BUS_WINDOW) all the same, with
        the one line on standard error."""
        with tempfile.TemporaryDirectory() as folder:
            name = os.path.join(folder, "bus")
            bus = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            self.addCleanup(bus.close)
            bus.bind(name)
            bus.listen(8)
            kept = []

            def serve():
                while True:
                    try:
                        connection, _ = bus.accept()
                    except OSError:
                        return
                    kept.append(connection)
                    received = b""
                    while b"\r\n" not in received:
                        chunk = connection.recv(256)
                        if not chunk:
                            break
                        received += chunk
                    connection.sendall(b"OK 0123456789abcdef0123456789abcdef\r\n")
                    # whatever comes next (BEGIN and the first call) is never answered
            server = threading.Thread(target=serve, daemon=True)
            server.start()
            self.addCleanup(lambda: [c.close() for c in kept])
            address = f"unix:path={name}"
            env = dict(os.environ, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8",
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", DBUS_SESSION_BUS_ADDRESS=address)
            errors = tempfile.TemporaryFile()
            self.addCleanup(errors.close)
            start = time.monotonic()
            proc = subprocess.Popen([os.environ["RENTCALC_EXE"]], env=env,
                                    stdin=subprocess.DEVNULL, stderr=errors,
                                    start_new_session=True)
            self.addCleanup(_end, proc)
            wait_until(lambda: _window_of(proc), SILENT_BUS_WINDOW,
                       "the window while the session bus answers only the authentication",
                       interval=0.1)
            took = time.monotonic() - start
            _end(proc)
            errors.seek(0)
            lines = errors.read().decode().splitlines()
            expected = (f"{os.environ['RENTCALC_EXE']}: сеансовая шина D-Bus ({address})"
                        " не ответила за 2 с; программа работает без специальных"
                        " возможностей (моста AT-SPI)")
            self.assertIn(expected, lines)
            print(f"window after {took:.2f} s with a bus that only authenticates")


class LongGraphTest(unittest.TestCase):
    """A long graph, its progress dialog, and what reaches the window meanwhile."""

    def setUp(self):
        cpu = load_a_processor(self)
        self.app = Rentcalc(cpus={cpu})
        self.addCleanup(lambda: self.app.kill())
        self.app.start()
        self.app.focus_window()
        self.app.key("ctrl+g")
        wait_until(lambda: self.app.is_showing(self.app.field(INPUTS[-1])), DEADLINE,
                   "graph mode")

    # ----- helpers

    def fill(self, values):
        for name, text in zip(INPUTS, values):
            self.app.fill(name, text)

    def set_texts(self, values):
        """Sets the six texts through the accessibility bus, as a screen reader would."""
        for name, text in zip(INPUTS, values):
            Atspi.EditableText.set_text_contents(self.app.field(name), text)

    def progress_dialog(self, timeout=DEADLINE):
        """The progress dialog, once it shows (it carries the window's caption)."""
        return wait_until(lambda: next((d for d in self.app.dialogs() if d.title == CAPTION),
                                       None), timeout, "the progress dialog")

    def wait_graph_end(self, timeout=120):
        wait_until(lambda: not self.progress_shows(), timeout, "the progress dialog to close")

    def progress_shows(self):
        return any(d.title == CAPTION for d in self.app.dialogs())

    def picture(self):
        """The drawing surface's pixels, once two grabs in a row agree (painting is done)."""
        surface = self.app.drawing_surface()
        last = [None]

        def settled():
            rows = self.app.grab(surface)._rows
            same = rows == last[0]
            last[0] = rows
            return rows if same else None
        return wait_until(settled, DEADLINE, "the drawing to settle", interval=0.2)

    def shown_windows(self):
        """The program's X windows now shown: the main window, tooltips, menus, dialogs."""
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                              str(self.app.proc.pid)], capture_output=True, text=True,
                             timeout=DEADLINE, stdin=subprocess.DEVNULL).stdout
        return set(out.split())

    def mark_checked(self):
        return Atspi.StateType.CHECKED in states(self.app.menu_item(MENU_CLEAR_OPTION))

    def long_graph(self, during=None):
        """Draws the long graph; `during` runs once its dialog shows. Returns the result text
        and the picture, read once the dialog has gone (the result is set before the window
        answers on the bus again)."""
        self.app.press(self.app.button())
        dialog = self.progress_dialog()
        if during:
            during(dialog)
        self.wait_graph_end()
        wait_until(lambda: self.app.read(SUMMA) != "", DEADLINE, "the graph's result")
        return self.app.read(SUMMA), self.picture()

    # ----- tests

    def test_a_nested_ok_during_a_graph_leaves_the_graph_as_it_was(self):
        """New texts, «ОК», another mode and the clearing mark, all through the accessibility
        bus while the dialog shows: the graph ends with the result and the picture it has
        without them, in graph mode, with the mark as it was; the new texts stay in the fields
        and the next «ОК» takes them."""
        self.fill(LONG)
        result, picture = self.long_graph()
        height, checked = self.app.height(), self.mark_checked()
        # found before the graph: finding a control walks the window's tree, a call on the bus
        # per control, which on a loaded machine can take longer than the graph
        calculation = self.app.menu_item(MENU_CALCULATION)
        clear_option = self.app.menu_item(MENU_CLEAR_OPTION)

        def meddle(dialog):
            self.set_texts(SHORT)
            self.app.press(self.app.button())
            self.app.press(calculation)
            self.app.press(clear_option)
            self.app.press(self.app.button())
            self.assertTrue(self.progress_shows(),
                            "the graph ended before the meddling did: too short a test")
        self.set_texts(LONG)
        again, again_picture = self.long_graph(meddle)
        self.assertEqual(again, result)
        self.assertEqual(again_picture, picture, "the picture differs")
        self.assertEqual(self.app.dialogs(), [], "a box showed after the graph")
        self.assertEqual(self.app.height(), height, "the mode changed")
        self.assertEqual(self.mark_checked(), checked, "the clearing mark changed")
        self.assertEqual([self.app.read(name) for name in INPUTS], SHORT)
        self.app.press(self.app.button())
        wait_until(lambda: self.app.read(SUMMA) == SHORT_RESULT, DEADLINE,
                   lambda: f"the next graph's result (shows {self.app.read(SUMMA)!r})")

    def test_enter_in_the_dialog_does_not_cancel_and_esc_does(self):
        """Enter through the fields to «ОК», Enter on it, and Enter again (either key) once the
        dialog is up, wherever the focus is then: the graph goes on. Esc cancels it."""
        self.fill(LONG)
        self.app.key("Return")  # from the graph step to the button
        wait_until(lambda: self.app.has_focus(self.app.button()), DEADLINE, "the focus on «ОК»")
        self.app.key("Return")
        dialog = self.progress_dialog()
        xdotool("key", "--delay", "30", "Return", "KP_Enter")
        # The dialog answers neither key. A press of the pointer on «Отмена», sent after them, it
        # shows pressed only once it has taken them (and the press, let go beside the button,
        # cancels nothing); a dialog that Enter closed shows no press.
        taken = self.app.press_beside(dialog)
        if not taken:
            self.wait_graph_end()
            self.assertEqual(self.app.read(SUMMA), "",
                             "the graph ended before the dialog took the keys: too short a test")
        self.assertTrue(taken, "Enter closed the progress dialog")
        self.wait_graph_end()
        result = wait_until(lambda: self.app.read(SUMMA), DEADLINE, "the graph's result")
        self.assertNotEqual(result, "")

        self.app.press(self.app.button())
        dialog = self.progress_dialog()
        self.app.key_in_dialog(dialog, "Escape")
        self.wait_graph_end(timeout=DEADLINE)
        wait_until(lambda: self.app.read(SUMMA) == "", DEADLINE,
                   lambda: f"the result field to empty (shows {self.app.read(SUMMA)!r})")
        self.assertTrue(self.app.alive())

    def test_keys_typed_before_the_dialog_shows_reach_the_window(self):
        """Space on «ОК», then at once Shift+Tab back to the graph step and a digit: the keys
        reach the window as typed, before the dialog shows and takes the input."""
        self.fill(LONG)
        self.app.key("Return")  # from the graph step to the button
        wait_until(lambda: self.app.has_focus(self.app.button()), DEADLINE, "the focus on «ОК»")
        self.app.key("space", "shift+Tab", "9")
        self.progress_dialog()
        self.wait_graph_end()
        self.assertNotEqual(self.app.read(SUMMA), "")
        self.assertEqual(self.app.read(INPUTS[-1]), "9")

    def test_the_surface_offers_nothing_of_the_last_graph_as_the_next_one_starts(self):
        """A short graph with the pointer resting on its surface and its readout shown; then a
        long graph pressed through the accessibility bus: the readout goes before the progress
        dialog shows, and a right click on the surface then opens no menu."""
        self.fill(SHORT)
        self.app.press(self.app.button())
        wait_until(lambda: self.app.read(SUMMA) == SHORT_RESULT, DEADLINE,
                   "the short graph's result")
        self.set_texts(LONG)
        surface = self.app.drawing_surface()
        x, y, w, h = extents(surface)
        main = self.shown_windows()
        xdotool("mousemove", str(x + w // 2), str(y + h // 2))
        tooltip = {int(wid) for wid in wait_until(lambda: self.shown_windows() - main, DEADLINE,
                                                  "the readout under the pointer")}
        # The X server tells of every window it shows and hides, in order: a menu is seen even
        # if the dialog, once it shows, closes it again at once.
        with WindowWatch() as windows:
            self.app.press(self.app.button())
            # The readout goes as the graph starts; the window system hides it anyway once the
            # dialog shows, so it must be gone before any other window has shown.
            def gone():
                """once the readout has gone: the other windows shown before it went"""
                shown = []
                for kind, wid, _ in windows.events():
                    if wid in tooltip:
                        if kind == "unmap":
                            return ("gone", shown)
                    elif kind == "map":
                        shown.append(wid)
                return None
            _, shown_first = wait_until(gone, DEADLINE,
                                        lambda: f"the old readout {tooltip} to go (the X server "
                                                f"has shown and hidden {windows.events()})")
            self.assertEqual(shown_first, [], "the readout stayed until the dialog showed")
            xdotool("click", "3")
            # The right press gives the surface the keyboard focus just before the surface is
            # asked for its menu, so once the focus shows there the menu is refused or open. A
            # press that comes only once the dialog shows is refused by the dialog.
            wait_until(lambda: self.app.has_focus(surface) or self.progress_shows(), DEADLINE,
                       "the surface to take the right press, or the dialog to show")
            opened = {wid for kind, wid, popup in windows.events()
                      if kind == "map" and popup} - tooltip
        self.assertEqual(opened, set(), "a menu opened on the surface during the graph")
        self.wait_graph_end()

    def test_closing_during_a_graph_ends_the_program_with_status_zero_within_a_second(self):
        """A close request while the long graph is drawn, before its dialog shows and while it
        shows: the program stops the graph and ends with status 0 within a second. The second
        holds on a loaded machine: the program ends 0.01-0.15 s after the request there, while a
        program that draws the rest of the graph first ends 3.7-4.1 s after it (see HOGS)."""
        for row in ("before the dialog shows", "while the dialog shows"):
            with self.subTest(row):
                if row == "while the dialog shows":
                    self.app.kill()
                    self.setUp()
                self.fill(LONG)
                self.app.press(self.app.button())
                if row == "while the dialog shows":
                    self.progress_dialog()
                else:
                    # the press has landed once the readout says so; the dialog waits half a
                    # second
                    wait_until(self.app.graph_running, DEADLINE, "the graph to start")
                start = time.monotonic()
                send_close_request(self.app.wid)
                status = self.app.wait_exit()
                took = time.monotonic() - start
                self.assertEqual(status, 0)
                self.assertLess(took, 1.0, f"the program ended {took:.2f} s after the request")
                print(f"the program ended {took:.2f} s after the request {row}")


if __name__ == "__main__":
    unittest.main()

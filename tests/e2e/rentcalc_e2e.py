"""Drives the real rentcalc program from outside, as a user would.

Keys, typing and mouse clicks go through xdotool (XTEST); what the window shows is read back
through the accessibility bus (AT-SPI) and, for the drawing, from the X server's own pixels.
Every wait is for a condition and bounded by DEADLINE; the program is killed when a session ends,
whatever happened.

The program takes the input of the X server in the order it was sent, keys and the pointer alike,
so a check that some input did nothing is made once the program has visibly answered a further
input sent after it, never after a pause. (A client that listens for events on the accessibility
bus makes the toolkit hold each key back until the bus's registry has seen it, which keeps the
keys' order but not their place among the pointer's events: the tests that rely on that place
listen for none.)

Run inside its own X server and D-Bus session (see run-e2e.sh).
"""

import ctypes
import ctypes.util
import math
import os
import re
import shutil
import signal
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

CAPTION = "Наращенная сумма растущей ренты"

PERIOD_QTY = "Число периодов наращение"
PERCENT_RATE = "Годовая процентная ставка (%)"
YEAR_RENT = "Годовой взнос ренты"
TEMP_GROW = "Темп роста за период (%)"
PAYS_QTY = "Число платежей в год"
GRAPH_STEP = "Шаг графика"
SUMMA = "Наращенная сумма"
INPUTS = [PERIOD_QTY, PERCENT_RATE, YEAR_RENT, TEMP_GROW, PAYS_QTY, GRAPH_STEP]

COUNT_BUTTON = "ОК"
MENU_MODES = "Режимы работы"
MENU_CALCULATION = "Расчёт показателя"
MENU_GRAPH = "Построение графика"
MENU_CLEAR_OPTION = "Сбрасывать параметры при смене режима работы"
MENU_EXIT = "Выход"
MENU_SERVICE = "Сервис"
MENU_JOURNAL = "Журнал расчётов"
MENU_SOLVE = "Подбор параметра…"

WARNING_TITLE = "Ошибка при задании параметров"
OVERFLOW_TITLE = "Переполнение"
# the readout's first line while a graph is being drawn
GRAPH_RUNNING = "Идёт построение графика…"

# How long any wait gives the program (and the tools that drive it) to reach the awaited state.
# Every wait ends as soon as the state is there, so this costs nothing when all goes well; it is
# long enough for a loaded two-core machine, where the program, its X server, the accessibility
# bus and the test share processors with busy processes (a start takes seconds there).
DEADLINE = 30

# libatspi's own default (0.8 s) is too short for a program that is busy drawing a graph.
Atspi.set_timeout(5000, 15000)


class E2eError(AssertionError):
    """What the user would see as wrong: a missing control, a timeout, a dead program."""


class ProgramEnded(E2eError):
    """The program is gone: waiting longer cannot help."""


class NotOnScreen(E2eError):
    """A control to click lies outside the window's shown area."""


def wait_until(predicate, timeout, what, interval=0.05):
    """Polls predicate until it returns something true; raises E2eError after timeout seconds.
    what names the awaited state; a callable is asked only then, to tell the state reached."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = predicate()
            if value:
                return value
        except ProgramEnded:
            raise
        except (GLib.Error, E2eError) as error:
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            if callable(what):
                try:
                    what = what()
                except (GLib.Error, E2eError) as error:
                    what = f"<state unreadable: {error}>"
            raise E2eError(f"timed out after {timeout:g} s waiting for {what}{detail}")
        time.sleep(interval)


def describe_status(code):
    """An exit status as a person reads it: a number, or the signal that ended the process."""
    if code is not None and code < 0:
        try:
            return f"signal {-code} ({signal.Signals(-code).name})"
        except ValueError:
            return f"signal {-code}"
    return f"status {code}"


def xdotool(*args, timeout=DEADLINE):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True,
                            timeout=timeout, stdin=subprocess.DEVNULL)
    if result.returncode != 0:
        raise E2eError(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout


def window_of(proc):
    """The X window of the process with the program's caption, if it shows one yet."""
    try:
        out = xdotool("search", "--onlyvisible", "--pid", str(proc.pid))
    except E2eError:
        return None
    for wid in out.split():
        try:
            if xdotool("getwindowname", wid).strip() == CAPTION:
                return wid
        except E2eError:
            continue
    return None


def extents(accessible):
    """Screen rectangle (x, y, width, height) of an accessible object."""
    rect = accessible.get_extents(Atspi.CoordType.SCREEN)
    return rect.x, rect.y, rect.width, rect.height


def states(accessible):
    accessible.clear_cache()
    return set(accessible.get_state_set().get_states())


def descendants(accessible, depth=0):
    """Every accessible object below this one, depth first (menus' popups included)."""
    if depth > 30:
        return
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is None:
            continue
        yield child
        yield from descendants(child, depth + 1)


def text_of(accessible):
    return Atspi.Text.get_text(accessible, 0, Atspi.Text.get_character_count(accessible))


class Dialog:
    """A modal box of the program, as found on the accessibility bus."""

    def __init__(self, accessible):
        self.accessible = accessible
        self.title = accessible.get_name()

    def text(self):
        """The box's message: the longest label text in it (the icon and the button have none)."""
        labels = [a.get_name() for a in descendants(self.accessible)
                  if a.get_role() == Atspi.Role.LABEL and a.get_name()]
        return max(labels, key=len) if labels else ""

    def lines(self):
        return [line for line in self.text().splitlines() if line]

    def button(self):
        buttons = [a for a in descendants(self.accessible)
                   if a.get_role() == Atspi.Role.PUSH_BUTTON]
        if len(buttons) != 1:
            raise E2eError(f"box {self.title!r} has {len(buttons)} buttons, expected one OK button")
        return buttons[0]

    def press_ok(self):
        """Presses the box's only button; a box that went meanwhile is left alone."""
        try:
            Atspi.Action.do_action(self.button(), 0)
        except GLib.Error:
            pass

    def has_warning_icon(self):
        return any(a.get_role() in (Atspi.Role.ICON, Atspi.Role.IMAGE)
                   for a in descendants(self.accessible))


class Rentcalc:
    """One run of the real program inside the current X display and D-Bus session.

    Use as a context manager: the program is killed on leaving, whatever happened.
    """

    def __init__(self, exe=None, extra_env=None, stderr=None, cpus=None):
        self.exe = exe or os.environ["RENTCALC_EXE"]
        self.extra_env = extra_env or {}
        self.stderr = stderr
        self.cpus = cpus  # the processors the program may run on; None: any
        self.proc = None
        self.wid = None
        self.app = None
        self.frame = None
        self._clipboard_owner = None
        self._controls = {}
        self._labels = None

    # ----- start and end

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.kill()
        return False

    def start(self):
        # Bring the accessibility bus up before the program asks for it: a program that finds
        # no bus at start only watches for one and may register late.
        Atspi.get_desktop(0).get_child_count()
        env = dict(os.environ)
        env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "LC_ALL": "C.UTF-8",
            "LANG": "C.UTF-8",
        })
        env.update(self.extra_env)
        cpus = self.cpus
        self.proc = subprocess.Popen([self.exe], env=env, stdin=subprocess.DEVNULL,
                                     stderr=self.stderr, start_new_session=True,
                                     preexec_fn=(lambda: os.sched_setaffinity(0, cpus))
                                     if cpus else None)
        self.wid = wait_until(self._find_window, DEADLINE,
                              "the program's window on the X display", interval=0.1)
        self.app = wait_until(self._find_app, DEADLINE, "the program on the accessibility bus",
                              interval=0.1)
        self.frame = wait_until(self._find_frame, DEADLINE,
                                f"a window titled {CAPTION!r} on the bus", interval=0.1)
        wait_until(lambda: self._find_control(Atspi.Role.TEXT, PERIOD_QTY), DEADLINE,
                   f"the field named {PERIOD_QTY!r}", interval=0.1)

    def kill(self):
        if self._clipboard_owner is not None:
            _end(self._clipboard_owner)
            self._clipboard_owner = None
        if self.proc is not None and self.proc.poll() is None:
            _end(self.proc)

    def alive(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=DEADLINE):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise E2eError(f"the program still runs {timeout} s after it was told to end") from None

    def _find_window(self):
        self._check_running()
        return window_of(self.proc)

    def _find_app(self):
        self._check_running()
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            if app is not None and app.get_process_id() == self.proc.pid:
                return app
        return None

    def _find_frame(self):
        for index in range(self.app.get_child_count()):
            child = self.app.get_child_at_index(index)
            if child is not None and child.get_role() == Atspi.Role.FRAME \
                    and child.get_name() == CAPTION:
                return child
        return None

    def _check_running(self):
        code = self.proc.poll()
        if code is not None:
            raise ProgramEnded(f"the program ended unexpectedly with {describe_status(code)}")

    # ----- controls

    def _find_control(self, role, name):
        for accessible in descendants(self.frame):
            if accessible.get_role() == role and accessible.get_name() == name:
                return accessible
        return None

    def control(self, role, name):
        key = (role, name)
        if key not in self._controls:
            found = self._find_control(role, name)
            if found is None:
                raise E2eError(f"no {role.value_nick} named {name!r} in the window")
            self._controls[key] = found
        return self._controls[key]

    def field(self, name):
        return self.control(Atspi.Role.TEXT, name)

    def button(self):
        return self.control(Atspi.Role.PUSH_BUTTON, COUNT_BUTTON)

    def menu_item(self, name):
        return self.control(Atspi.Role.MENU_ITEM, name)

    def read(self, name):
        return text_of(self.field(name))

    def is_enabled(self, accessible):
        return Atspi.StateType.ENABLED in states(accessible)

    def has_focus(self, accessible):
        return Atspi.StateType.FOCUSED in states(accessible)

    def is_showing(self, accessible):
        return Atspi.StateType.SHOWING in states(accessible)

    def drawing_surface(self):
        """The drawing surface: the largest control right of the parameter frame and below the
        result field (it carries no name of its own)."""
        sx, sy, _, sh = extents(self.field(SUMMA))
        best, best_area = None, 0
        for accessible in descendants(self.frame):
            if accessible.get_role() in (Atspi.Role.FRAME, Atspi.Role.MENU_BAR, Atspi.Role.MENU,
                                         Atspi.Role.POPUP_MENU, Atspi.Role.MENU_ITEM):
                continue
            x, y, w, h = extents(accessible)
            if x >= sx - 2 and y >= sy + sh and w * h > best_area:
                best, best_area = accessible, w * h
        if best is None:
            raise E2eError("no drawing surface below the result field")
        return best

    # ----- window

    def geometry(self):
        """(x, y, width, height) of the program's X window."""
        out = xdotool("getwindowgeometry", "--shell", self.wid)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def height(self):
        return self.geometry()[3]

    def window_manager_hints(self):
        """What the window asks of a window manager: its minimum and maximum sizes, and the
        Motif function and decoration bits (minimize 8/32, maximize 16/64)."""
        result = subprocess.run(["xprop", "-id", self.wid, "WM_NORMAL_HINTS", "_MOTIF_WM_HINTS"],
                                capture_output=True, text=True, timeout=DEADLINE)
        hints = {}
        for line in result.stdout.splitlines():
            match = re.search(r"program specified (minimum|maximum) size: (\d+) by (\d+)", line)
            if match:
                hints[match.group(1)] = (int(match.group(2)), int(match.group(3)))
            match = re.search(r"_MOTIF_WM_HINTS\S* = (.*)", line)
            if match:
                flags, functions, decorations = [int(v, 16) for v in match.group(1).split(",")[:3]]
                hints["functions"] = functions if flags & 1 else None
                hints["decorations"] = decorations if flags & 2 else None
        return hints

    def wait_height(self, predicate, what, timeout=DEADLINE):
        return wait_until(lambda: predicate(self.height()) and self.height(), timeout, what)

    # ----- input

    def focus_window(self):
        xdotool("windowfocus", "--sync", self.wid)

    def activate(self):
        """Gives the window the focus, as a window manager would after a box, and waits until
        it is the active window again or a box shows (which keeps the focus). Returns whether
        the window is active: input sent from then on is not held back by a box.

        The window passes the focus it is given while a box shows on to the box, and stays
        inactive when the box goes, though the X server's focus is still on it; a focus given
        to it again then changes nothing and tells it nothing. So the focus is taken from it and
        given back until it shows itself active."""
        def active():
            if Atspi.StateType.ACTIVE in states(self.frame):
                return "active"
            if self.dialogs():
                return "a box"
            focus_pointer_root()
            xdotool("windowfocus", self.wid)
            return None
        def state():
            windows = [(c.get_role().value_nick, c.get_name(),
                        sorted(s.value_nick for s in states(c)))
                       for c in (self.app.get_child_at_index(i)
                                 for i in range(self.app.get_child_count())) if c is not None]
            return (f"the window to be active again, or a box (the program's windows: {windows}; "
                    f"the X focus: {xdotool('getwindowfocus').strip()}, the window {self.wid})")
        return wait_until(active, DEADLINE, state, interval=0.2) == "active"

    def key(self, *keys):
        """Presses keys (xdotool names: ctrl+i, Return, Tab) in the program's window."""
        self.focus_window()
        xdotool("key", "--delay", "30", *keys)

    def type(self, text):
        """Types text at the focus; slowly enough that Cyrillic letters, which xdotool types by
        remapping a spare key, are not lost."""
        self.focus_window()
        if text:
            xdotool("type", "--delay", "40", "--", text, timeout=DEADLINE + len(text) * 0.2)

    def click_at(self, x, y, button=1):
        xdotool("mousemove", str(x), str(y))
        xdotool("click", str(button))

    def click(self, accessible):
        x, y, w, h = extents(accessible)
        cx, cy = x + w // 2, y + h // 2
        wx, wy, ww, wh = self.geometry()
        shown = w > 0 and h > 0 and wx <= cx < wx + ww and wy <= cy < wy + wh
        if not shown and accessible.get_role() != Atspi.Role.MENU_ITEM:
            raise NotOnScreen(f"{accessible.get_name()!r} at {(x, y, w, h)} is not inside the "
                              f"window {(wx, wy, ww, wh)}")
        if w <= 0 or h <= 0 or cx < 0 or cy < 0:
            raise NotOnScreen(f"{accessible.get_name()!r} has no area on the screen")
        self.click_at(cx, cy)

    def press(self, accessible):
        """Presses a button or menu item through its accessible action."""
        Atspi.Action.do_action(accessible, 0)

    def fill(self, name, text):
        """Clicks into a field, replaces its text by typing, and checks that it arrived."""
        field = self.field(name)
        self.click(field)
        wait_until(lambda: self.has_focus(field), DEADLINE, f"the focus in {name!r}")
        xdotool("key", "ctrl+a", "BackSpace")
        self.type(text)
        wait_until(lambda: self.read(name) == text, DEADLINE,
                   lambda: f"{name!r} to hold the typed {text!r} (holds {self.read(name)!r})")

    def choose(self, item):
        """Chooses a command of the "Режимы работы" menu with the mouse."""
        self.click(self.menu_item(MENU_MODES))
        entry = self.menu_item(item)
        wait_until(lambda: self.is_showing(entry) and extents(entry)[2] > 0, DEADLINE,
                   f"the menu entry {item!r} on the screen")
        self.click(entry)
        wait_until(lambda: not self.is_showing(entry), DEADLINE, "the menu to close")

    def close_window(self):
        """Closes the window as its close button would, and returns the program's exit status."""
        send_close_request(self.wid)
        return self.wait_exit()

    def exit_via_menu(self):
        """Clicks "Выход" on the menu bar and returns the program's exit status."""
        self.click(self.menu_item(MENU_EXIT))
        return self.wait_exit()

    def top_windows(self, name):
        """The program's top-level windows (frames, dialogs) named `name`."""
        found = []
        for index in range(self.app.get_child_count()):
            try:
                child = self.app.get_child_at_index(index)
                if child is not None and child.get_name() == name:
                    found.append(child)
            except GLib.Error:
                continue
        return found

    # ----- boxes

    def dialogs(self):
        """The program's modal boxes now shown, newest last."""
        found = []
        for index in range(self.app.get_child_count()):
            # a box may go while it is looked at
            try:
                child = self.app.get_child_at_index(index)
                if child is None or child.get_role() not in (Atspi.Role.ALERT, Atspi.Role.DIALOG):
                    continue
                if Atspi.StateType.SHOWING in states(child):
                    found.append(Dialog(child))
            except GLib.Error:
                continue
        return found

    def wait_dialog(self, timeout=DEADLINE):
        return wait_until(lambda: (self.dialogs() or [None])[-1], timeout, "a message box")

    def dialog_window(self, title):
        """The X window of the program's box with this title. Never the main window, whose
        title a progress dialog carries too."""
        def find():
            out = xdotool("search", "--onlyvisible", "--pid", str(self.proc.pid))
            for wid in out.split():
                if int(wid) == int(self.wid):
                    continue
                try:
                    if xdotool("getwindowname", wid).strip() == title:
                        return wid
                except E2eError:
                    continue  # a window that went between the search and the question
            return None
        return wait_until(find, DEADLINE, f"the X window of the box {title!r}")

    def key_in_dialog(self, box, *keys):
        """Presses keys in a box, as a user does after the box took the focus."""
        wid = self.dialog_window(box.title)
        xdotool("windowfocus", "--sync", wid)
        xdotool("key", "--delay", "30", *keys)

    def shows(self, box):
        """Whether this box still shows."""
        return box.accessible in [d.accessible for d in self.dialogs()]

    def press_beside(self, box):
        """Presses the pointer on the box's only button and lets it go beside the button, which
        presses nothing; the button shows pressed in between. That comes after every input sent
        before, so once it shows, the box has taken those inputs. Returns whether it showed:
        False when the box went first."""
        try:
            button = box.button()
            x, y, w, h = extents(button)
            bx, by, _, _ = extents(box.accessible)
        except (E2eError, GLib.Error):
            if self.shows(box):
                raise
            return False

        def pressed():
            if not self.shows(box):
                return "gone"
            return "pressed" if Atspi.StateType.PRESSED in states(button) else None

        def let_go():
            return not self.shows(box) or Atspi.StateType.PRESSED not in states(button)
        xdotool("mousemove", str(x + w // 2), str(y + h // 2), "mousedown", "1")
        try:
            seen = wait_until(pressed, DEADLINE, f"the button of the box {box.title!r} to show "
                                                 "the pointer's press")
        finally:
            # off the button first: a button let go beside it is not pressed
            xdotool("mousemove", str(bx + 4), str(by + 4), "mouseup", "1")
        wait_until(let_go, DEADLINE, f"the button of the box {box.title!r} to show itself let go")
        return seen == "pressed"

    def wait_no_dialog(self, timeout=DEADLINE):
        wait_until(lambda: not self.dialogs(), timeout, "the message box to close")

    # ----- clipboard

    def paste(self, text):
        """Puts text on the clipboard (xclip serves it) and presses Ctrl+V at the focus.

        Without xclip the text is inserted at the focused field's caret through the
        accessibility bus instead, which the program takes as an edit of the field."""
        if shutil.which("xclip") is None:
            _note_once("xclip is not installed: pastes go in through AT-SPI insert_text")
            for name in INPUTS:
                field = self.field(name)
                if self.has_focus(field):
                    Atspi.EditableText.insert_text(field, Atspi.Text.get_caret_offset(field),
                                                   text, len(text))
                    return
            return
        if self._clipboard_owner is not None:
            _end(self._clipboard_owner)
        self._clipboard_owner = subprocess.Popen(
            ["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self._clipboard_owner.stdin.write(text.encode())
        self._clipboard_owner.stdin.close()
        # xclip owns the selection only once it has read all of its input
        wait_until(lambda: _clipboard_owned(), DEADLINE, "xclip to own the clipboard")
        self.key("ctrl+v")

    # ----- the readout beside the graph

    def graph_running(self):
        """Whether a graph is being drawn: the readout's first line says so from the graph's
        start to its end. The window's labels are found once, and then only read."""
        if self._labels is None:
            self._labels = [a for a in descendants(self.frame)
                            if a.get_role() == Atspi.Role.LABEL]
        for label in self._labels:
            label.clear_cache()
            if label.get_name() == GRAPH_RUNNING:
                return True
        return False

    # ----- pixels

    def grab(self, accessible):
        """The pixels the X server shows over an accessible object's rectangle."""
        return grab_screen(*extents(accessible))


_notes = set()


def _note_once(text):
    if text not in _notes:
        _notes.add(text)
        print(f"e2e: {text}", flush=True)


def _clipboard_owned():
    """Whether some client owns the clipboard selection now."""
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"],
                            capture_output=True, timeout=DEADLINE, stdin=subprocess.DEVNULL)
    return result.returncode == 0


def _end(proc):
    """Ends a process that this harness started (and its own children), by its id."""
    if proc.poll() is not None:
        return
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        proc.kill()
    try:
        proc.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        pass


# ----- X pixels through Xlib, without extra packages

class _XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
    ]


_xlib = None


def _load_xlib():
    global _xlib
    if _xlib is None:
        lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XGetImage.restype = ctypes.POINTER(_XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        _xlib = lib
    return _xlib


class Image:
    """An RGB picture of a screen rectangle; pixel(x, y) is relative to its top left corner."""

    def __init__(self, width, height, rows):
        self.width, self.height, self._rows = width, height, rows

    def pixel(self, x, y):
        return self._rows[y][x]

    def find(self, colour, x0, y0, x1, y1):
        """First pixel of exactly this colour in the box [x0, x1] x [y0, y1] (clipped)."""
        for y in range(max(0, y0), min(self.height - 1, y1) + 1):
            row = self._rows[y]
            for x in range(max(0, x0), min(self.width - 1, x1) + 1):
                if row[x] == colour:
                    return x, y
        return None


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12),
    ]


def send_close_request(wid):
    """Asks a window to close, as a window manager's close button does (WM_DELETE_WINDOW)."""
    xlib = _load_xlib()
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        raise E2eError("cannot open the X display")
    try:
        client_message = 33
        event = _XClientMessageEvent()
        event.type = client_message
        event.window = int(wid)
        event.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        if not xlib.XSendEvent(display, int(wid), 0, 0, ctypes.byref(event)):
            raise E2eError("XSendEvent failed")
        xlib.XFlush(display)
    finally:
        xlib.XCloseDisplay(display)


class _XMapEvent(ctypes.Structure):
    # XMapEvent; an XUnmapEvent has the same fields, with from_configure in override_redirect's
    _fields_ = [
        ("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
        ("override_redirect", ctypes.c_int),
    ]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", _XMapEvent), ("pad", ctypes.c_long * 24)]


class WindowWatch:
    """The windows the X server shows and hides on the screen from now on, in the order it does
    so, told by the server's own events: a menu that shows for an instant and closes again is
    seen all the same, and which of two windows came first needs no luck in looking. Use as a
    context manager; `events()` gives ("map" or "unmap", window, override-redirect) of each so
    far. Menus and tooltips are override-redirect windows; a dialog is not."""

    def __init__(self):
        self._display = None
        self._events = []

    def __enter__(self):
        xlib = _load_xlib()
        xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        xlib.XPending.argtypes = [ctypes.c_void_p]
        xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
        self._display = xlib.XOpenDisplay(None)
        if not self._display:
            raise E2eError("cannot open the X display to watch its windows")
        substructure_notify = 1 << 19
        xlib.XSelectInput(self._display, xlib.XDefaultRootWindow(self._display),
                          substructure_notify)
        # the server watches for us from here on, before anything else is sent
        xlib.XSync(self._display, 0)
        return self

    def __exit__(self, *exc):
        _load_xlib().XCloseDisplay(self._display)
        self._display = None
        return False

    def events(self):
        xlib = _load_xlib()
        # every event of what the server has done before this round trip
        xlib.XSync(self._display, 0)
        event = _XEvent()
        unmap_notify, map_notify = 18, 19
        while xlib.XPending(self._display):
            xlib.XNextEvent(self._display, ctypes.byref(event))
            if event.type == map_notify:
                self._events.append(("map", event.xmap.window, bool(event.xmap.override_redirect)))
            elif event.type == unmap_notify:
                self._events.append(("unmap", event.xmap.window, None))
        return list(self._events)


def focus_pointer_root():
    """Gives the X server's input focus to no window in particular (the one under the pointer),
    so that a window given the focus next is told of it."""
    xlib = _load_xlib()
    xlib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = xlib.XOpenDisplay(None)
    if not display:
        raise E2eError("cannot open the X display")
    try:
        pointer_root, revert_to_pointer_root, current_time = 1, 1, 0
        xlib.XSetInputFocus(display, pointer_root, revert_to_pointer_root, current_time)
        xlib.XSync(display, 0)
    finally:
        xlib.XCloseDisplay(display)


def grab_screen(x, y, width, height):
    xlib = _load_xlib()
    display = xlib.XOpenDisplay(None)
    if not display:
        raise E2eError("cannot open the X display to read its pixels")
    try:
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        image = xlib.XGetImage(display, xlib.XDefaultRootWindow(display), x, y, width, height,
                               all_planes, z_pixmap)
        if not image:
            raise E2eError(f"XGetImage failed for {width}x{height}+{x}+{y}")
        img = image.contents
        if img.bits_per_pixel != 32 or (img.red_mask, img.green_mask, img.blue_mask) != (
                0xFF0000, 0x00FF00, 0x0000FF):
            raise E2eError(f"unexpected X visual: {img.bits_per_pixel} bits per pixel, masks "
                           f"{img.red_mask:x}/{img.green_mask:x}/{img.blue_mask:x}; "
                           "run the X server with depth 24")
        raw = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        order = "little" if img.byte_order == 0 else "big"
        rows = []
        for row in range(img.height):
            start = row * img.bytes_per_line
            line = []
            for col in range(img.width):
                value = int.from_bytes(raw[start + 4 * col:start + 4 * col + 4], order)
                line.append(((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF))
            rows.append(line)
        return Image(img.width, img.height, rows)
    finally:
        xlib.XCloseDisplay(display)


# ----- the accumulated sum, for the expected drawing

def accumulated_sum(n, rate_percent, payment, growth_percent, pays):
    i = rate_percent / 100
    q = growth_percent / 100 + 1
    return payment * (q ** (n * pays) - (1 + i) ** n) / (q - (1 + i) ** (1 / pays))


def float32(value):
    return ctypes.c_float(value).value


def period_grid(n, step):
    """0, then k + step rounded to single precision, while k <= n (as the program builds it)."""
    n, step = float32(n), float32(step)
    grid, k = [], 0.0
    while k <= n:
        grid.append(k)
        k = float32(k + step)
    return grid


def distance_to_polyline(px, py, points):
    best = math.inf
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy
        t = 0 if length2 == 0 else max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / length2))
        best = min(best, math.hypot(px - ax - t * dx, py - ay - t * dy))
    return best

"""Random user actions on the real program for a bounded time.

Digits, ".", ",", "-", Latin and Cyrillic letters, Enter, Tab, Space, Backspace, Ctrl+I, Ctrl+G,
Ctrl+D, Ctrl+A, clicks on the fields, the button and the menu, and pastes through the clipboard
of long texts and of 400-digit numbers. Every box the program shows is closed with its OK button.
After every burst of actions the program must still run and answer on the accessibility bus with
its fields readable; at the end it must still calculate, and "Выход" must end it with status 0.

RENTCALC_MONKEY_SEED=<seed> replays a run's actions; RENTCALC_MONKEY_SECONDS sets the time spent
on random actions (at most 60); RENTCALC_MONKEY_VERBOSE=1 prints every action.

A graph that takes longer than half a second shows a progress box. To meet it on a machine of
many cores, some graphs are drawn on a grid long enough to keep one core busy for a second or
two, and for two thirds of the run the program is held on one core. The monkey pokes at the box
at random: Escape, Enter, its cancel button, a close request, keys typed into it (which must not
reach the window's fields), or it waits for the graph to end.
"""

import os
import random
import subprocess
import sys
import tempfile
import time

from rentcalc_e2e import (DEADLINE, INPUTS, MENU_CALCULATION, MENU_CLEAR_OPTION, MENU_GRAPH,
                          MENU_MODES, SUMMA, Atspi, E2eError, GLib, NotOnScreen, ProgramEnded,
                          Rentcalc, describe_status, extents, wait_until, xdotool)

DIGITS = "0123456789"
LATIN = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
CYRILLIC = "абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
# How long a poke at a progress box is given to make it go before the next poke: nothing is
# asserted of it (a poke that does not cancel leaves a graph that may have seconds to run).
POKE_MOMENT = 1
# The counter of a grid with these steps stops moving at 2, after 1.8e7 and 2.5e7 values: a
# second or two of one core, a fraction of a second on many.
LONG_GRID_STEPS = ["0.0000001", "0.00000006", "0.00000006"]
LONG_GRID_PERIODS = "100000000"
# the run is made of stretches of this many seconds: the program runs free in one of every
# three and is held on one core in the other two
PIN_STRETCH = 6


class BoxGone(Exception):
    """The box poked at went by itself (its graph ended)."""


def close_request(wid):
    """Sends a close request to a window from a process of its own: the window may go just
    before, and Xlib's answer to a request on a window that is gone ends the process that sent
    it."""
    result = subprocess.run([sys.executable, "-c",
                             "import sys; from rentcalc_e2e import send_close_request; "
                             "send_close_request(sys.argv[1])", str(wid)],
                            capture_output=True, text=True, timeout=DEADLINE,
                            stdin=subprocess.DEVNULL)
    if result.returncode != 0:
        raise E2eError(f"the close request to window {wid} failed: {result.stderr.strip()}")


def keysym(char):
    """The X key name that types this character."""
    named = {".": "period", ",": "comma", "-": "minus", " ": "space"}
    if char in named:
        return named[char]
    if char.isascii() and char.isalnum():
        return char
    return f"U{ord(char):04X}"


class Monkey:
    def __init__(self, app, rng, reactions):
        self.app = app
        self.rng = rng
        # whether a progress box shows depends on timing: the choices about it come from a
        # random source of their own, so that the actions replay alike
        self.reactions = reactions
        self.counts = {"keystrokes": 0, "clicks": 0, "pastes": 0, "results shown": 0,
                       "boxes closed": 0, "long graphs": 0}
        self.boxes = {}
        # the progress boxes met, and what each kind of poke at them did
        self.progress_met = 0
        self.pokes = {}
        self.log = []

    # ----- actions: each returns a description for the log

    def burst(self):
        """A chain of keyboard actions, sent as one xdotool call (a separate call per action
        would cost more than the action)."""
        keys, what = [], []
        for _ in range(self.rng.randint(3, 16)):
            kind = self.rng.choices(
                ["digits", "point", "comma", "minus", "latin", "cyrillic", "enter", "tab",
                 "backspace", "select all", "ctrl+i", "ctrl+g", "ctrl+d"],
                weights=[30, 6, 3, 4, 3, 3, 8, 5, 3, 2, 3, 3, 1])[0]
            if kind == "digits":
                text = "".join(self.rng.choice(DIGITS) for _ in range(self.rng.randint(1, 4)))
            elif kind in ("point", "comma", "minus"):
                text = {"point": ".", "comma": ",", "minus": "-"}[kind]
            elif kind in ("latin", "cyrillic"):
                alphabet = LATIN if kind == "latin" else CYRILLIC
                text = "".join(self.rng.choice(alphabet) for _ in range(self.rng.randint(1, 3)))
            else:
                text = None
                key = {"enter": "Return", "tab": self.rng.choice(["Tab", "shift+Tab"]),
                       "backspace": "BackSpace", "select all": "ctrl+a", "ctrl+i": "ctrl+i",
                       "ctrl+g": "ctrl+g", "ctrl+d": "ctrl+d"}[kind]
                keys.append(key)
                what.append(key)
            if text is not None:
                keys += [keysym(c) for c in text]
                what.append(repr(text))
        self.counts["keystrokes"] += len(keys)
        self.app.focus_window()
        # 10 ms between keys: faster, and letters that xdotool types by remapping a spare key
        # (Cyrillic here) arrive as other letters or not at all
        xdotool("key", "--delay", "10", *keys)
        return "keys " + " ".join(what)

    def press_space(self):
        self.app.key("space")
        self.counts["keystrokes"] += 1
        return "key space"

    def click_button(self):
        self.app.click(self.app.button())
        self.counts["clicks"] += 1
        return "click ОК"

    def click_field(self):
        name = self.rng.choice(INPUTS)
        self.app.click(self.app.field(name))
        self.counts["clicks"] += 1
        return f"click {name!r}"

    def menu(self):
        """Opens "Режимы работы" with the mouse, then chooses an entry or leaves it."""
        self.app.click(self.app.menu_item(MENU_MODES))
        self.counts["clicks"] += 1
        choice = self.rng.choice([MENU_CALCULATION, MENU_GRAPH, MENU_CLEAR_OPTION, "Escape",
                                  "Down Return"])
        if choice in ("Escape", "Down Return"):
            keys = choice.split()
            xdotool("key", "--delay", "30", *keys)
            self.counts["keystrokes"] += len(keys)
            done = f"menu, then keys {choice}"
        else:
            entry = self.app.menu_item(choice)

            def opened():
                if self.app.dialogs():
                    return "a box shows"
                return extents(entry)[2] > 0 and self.app.is_showing(entry) and "open"
            try:
                if wait_until(opened, DEADLINE, "the menu to open, or a box") == "open":
                    self.app.click(entry)
                    self.counts["clicks"] += 1
                    done = f"menu {choice!r}"
                else:
                    done = f"menu did not open for {choice!r}: a box shows"
            except E2eError:
                done = f"menu did not open for {choice!r}"
        # A menu left with Escape keeps the menu bar in keyboard navigation, where the random
        # Tab and Return that follow would choose "Выход"; a second Escape leaves it.
        xdotool("key", "--delay", "30", "Escape", "Escape")
        return done

    def plausible(self, texts=None):
        """Types a number into each field that can take one, in one xdotool call: the random
        keys alone seldom give six acceptable inputs, so calculations and graphs would be rare.
        `texts` gives some fields' texts instead (None: a random number)."""
        args, typed = [], []
        window = self.app.geometry()
        for index, name in enumerate(INPUTS):
            x, y, w, h = extents(self.app.field(name))
            cx, cy = x + w // 2, y + h // 2
            if not (w > 0 and window[0] <= cx < window[0] + window[2]
                    and window[1] <= cy < window[1] + window[3]):
                raise NotOnScreen(f"{name!r} is not inside the window")
            whole = str(self.rng.choice([0, 1, 2, 3, 5, 10, 12, 40, 100, 1000, 25000]))
            text = whole if self.rng.random() < 0.6 else whole + "." + str(self.rng.randint(0, 99))
            if name == INPUTS[3] and self.rng.random() < 0.3:
                text = "-" + text
            if texts is not None and texts[index] is not None:
                text = texts[index]
            args += ["mousemove", str(cx), str(cy), "click", "1", "key", "--delay", "10",
                     "ctrl+a", "BackSpace", *[keysym(c) for c in text]]
            typed.append(text)
            self.counts["clicks"] += 1
            self.counts["keystrokes"] += 2 + len(text)
        pressed = self.rng.random() < 0.7
        if pressed:
            x, y, w, h = extents(self.app.button())
            args += ["mousemove", str(x + w // 2), str(y + h // 2), "click", "1"]
            self.counts["clicks"] += 1
        self.app.focus_window()
        xdotool(*args)
        return "typed " + " ".join(typed) + (", clicked ОК" if pressed else "")

    def long_graph(self):
        """Graph mode, then a graph on a grid long enough to keep one core busy for seconds:
        small rates keep its sum finite, or random ones may overflow at the grid's end."""
        self.app.focus_window()
        self.app.key("ctrl+g")
        self.counts["keystrokes"] += 1
        graph = self.heights["graph"]

        def mode():
            if self.app.height() == graph:
                return "graph"
            return self.app.dialogs() and "a box"
        if wait_until(mode, DEADLINE, "graph mode for a long graph, or a box") != "graph":
            raise NotOnScreen("no graph mode: a box shows")
        small = self.rng.random() < 0.7
        step = self.rng.choice(LONG_GRID_STEPS)
        texts = [LONG_GRID_PERIODS, "0.000001" if small else None, None,
                 "0.000001" if small else None, "1", step]
        self.counts["long graphs"] += 1
        return "long graph: " + self.plausible(texts)

    def paste(self):
        kind = self.rng.choice(["400 digits", "400 digits with a point", "long digits",
                                "long mixed text", "text with a leading space"])
        if kind.startswith("400 digits"):
            text = self.rng.choice("123456789") + "".join(
                self.rng.choice(DIGITS) for _ in range(399))
            if kind.endswith("point"):
                cut = self.rng.randint(1, 399)
                text = text[:cut] + "." + text[cut:]
        elif kind == "long digits":
            length = self.rng.choice([1000, 32766, 32767, 32768, 40000])
            text = "".join(self.rng.choice(DIGITS) for _ in range(length))
        elif kind == "long mixed text":
            length = self.rng.choice([200, 5000, 33000])
            alphabet = DIGITS * 6 + ".-," + LATIN[:5] + CYRILLIC[:5]
            text = "".join(self.rng.choice(alphabet) for _ in range(length))
        else:
            text = " " + "".join(self.rng.choice(DIGITS) for _ in range(20))
        if self.rng.random() < 0.7:
            self.click_field()
        self.app.paste(text)
        self.counts["pastes"] += 1
        return f"paste {kind} ({len(text)} characters)"

    def step(self):
        action = self.rng.choices(
            [self.burst, self.press_space, self.click_button, self.click_field, self.menu,
             self.paste, self.plausible, self.long_graph],
            weights=[60, 6, 10, 10, 6, 4, 6, 6])[0]
        try:
            return action()
        except NotOnScreen as error:
            return f"skipped {action.__name__}: {error}"
        except GLib.Error as error:
            # a control that went meanwhile, or a program busy past the bus timeout: whether
            # it still answers is checked after every step
            return f"{action.__name__} cut short: {error}"

    # ----- the checks

    def close_boxes(self, limit=200):
        """Presses OK in every message box the program shows, and pokes at a graph's progress
        box until it goes; returns how many boxes went."""
        closed = 0
        progress = None  # the progress box poked at last
        while closed < limit:
            boxes = self.app.dialogs()
            if not boxes:
                return closed
            box = boxes[-1]
            try:
                is_message = box.accessible.get_role() == Atspi.Role.ALERT
            except GLib.Error:
                continue  # it went by itself (a key of the burst closed it)
            if is_message:
                self.boxes[box.title] = self.boxes.get(box.title, 0) + 1
                box.press_ok()
                self.counts["boxes closed"] += 1
                timeout = DEADLINE
            else:
                if progress is None or progress != box.accessible:
                    progress = box.accessible
                    self.progress_met += 1
                poke, timeout = self.poke_progress(box)
                self.log.append(f"  progress box: {poke}")
            gone = self.box_goes(box, timeout)
            if not is_message:
                self.pokes.setdefault(poke, [0, 0])[0 if gone else 1] += 1
            if gone:
                closed += 1
            elif is_message:
                raise E2eError(f"the box {box.title!r} still shows {timeout} s after its OK")
            elif poke == "wait":
                raise E2eError(f"the progress box still shows after {timeout} s of waiting")
        return closed

    def box_goes(self, box, timeout):
        try:
            wait_until(lambda: not self.app.shows(box), timeout, f"the box {box.title!r} to go")
            return True
        except E2eError:
            return False

    def progress_window(self, box):
        """The X window of a progress box: it carries the main window's title, so it is the
        program's visible window of that name that is not the main window. Raises BoxGone
        when the box goes meanwhile."""
        def find():
            if not self.app.shows(box):
                raise BoxGone()
            out = xdotool("search", "--onlyvisible", "--pid", str(self.app.proc.pid))
            for wid in out.split():
                if int(wid) == int(self.app.wid):
                    continue
                try:
                    if xdotool("getwindowname", wid).strip() == box.title:
                        return wid
                except E2eError:
                    continue  # a window that went between the search and the question
            return None
        return wait_until(find, DEADLINE, f"the X window of the progress box {box.title!r}")

    def poke_progress(self, box):
        """One poke at a graph's progress box; returns what it was and how long the box may
        take to go after it (a graph may still have seconds to run after a poke that does not
        cancel it: the next poke comes after a moment)."""
        poke = self.reactions.choice(["Escape", "Enter", "cancel button", "close request",
                                      "typing", "wait"])
        try:
            if poke == "cancel button":
                box.press_ok()
            elif poke == "wait":
                return poke, DEADLINE
            else:
                wid = self.progress_window(box)
                if poke == "close request":
                    close_request(wid)
                elif poke in ("Escape", "Enter"):
                    xdotool("windowfocus", "--sync", wid)
                    xdotool("key", "Escape" if poke == "Escape" else "Return")
                    self.counts["keystrokes"] += 1
                else:
                    self.type_into_progress(box, wid)
        except BoxGone:
            return f"{poke} (the box went first)", POKE_MOMENT
        except E2eError:
            if self.app.shows(box):
                raise
            return f"{poke} (the box went first)", POKE_MOMENT
        return poke, POKE_MOMENT

    def type_into_progress(self, box, wid):
        """Keys typed while the progress box shows go to the box, never to the fields behind
        it. Not Enter, Space or Escape: those are pokes of their own."""
        before = [self.app.read(name) for name in INPUTS]
        keys = []
        for _ in range(self.reactions.randint(2, 10)):
            kind = self.reactions.choice(["digit", "letter", "Tab", "BackSpace", "minus"])
            keys.append({"digit": self.reactions.choice(DIGITS),
                         "letter": self.reactions.choice("abcxyz"),
                         "minus": "minus"}.get(kind, kind))
        xdotool("windowfocus", "--sync", wid)
        xdotool("key", "--delay", "10", *keys)
        self.counts["keystrokes"] += len(keys)
        # The box shows a press of the pointer on its button, sent after the keys, once it has
        # taken them (the press, let go beside the button, cancels nothing). A box that went
        # first may have left keys to the window, as it should.
        if not self.app.press_beside(box):
            return
        after = [self.app.read(name) for name in INPUTS]
        if after != before:
            raise E2eError(f"keys {' '.join(keys)} typed into the progress box changed the "
                           f"fields from {before} to {after}")

    def read_result(self):
        return wait_until(lambda: [self.app.read(SUMMA)], DEADLINE, "the result field")[0]

    def check_answers(self):
        """The program runs, its window is on the bus, and all its fields can be read."""
        def answers():
            if not self.app.alive():
                raise ProgramEnded(f"the program ended with "
                                   f"{describe_status(self.app.proc.poll())}")
            if self.app._find_frame() is None:
                return False
            return [len(self.app.read(name)) for name in INPUTS + [SUMMA]]
        wait_until(answers, DEADLINE, "the program to answer on the accessibility bus",
                   interval=0.2)


def main():
    seed = int(os.environ.get("RENTCALC_MONKEY_SEED") or time.time_ns() % 2**31)
    seconds = min(60.0, float(os.environ.get("RENTCALC_MONKEY_SECONDS") or 45))
    print(f"monkey: seed {seed} (replay with RENTCALC_MONKEY_SEED={seed}), {seconds:g} s",
          flush=True)
    rng = random.Random(seed)
    # what the program writes to stderr (Qt's warnings) is shown at the end
    with tempfile.TemporaryFile("w+", encoding="utf-8", errors="replace") as program_stderr, \
            Rentcalc(stderr=program_stderr) as app:
        monkey = Monkey(app, rng, random.Random(seed + 1))
        try:
            run(app, monkey, seconds)
        except Exception:
            print("monkey: last actions:\n" + "\n".join(monkey.log[-25:]), flush=True)
            print(f"monkey: {summary(monkey)}", flush=True)
            raise
        finally:
            program_stderr.seek(0)
            messages = program_stderr.read().strip()
            if messages:
                print("monkey: the program wrote to stderr:\n" + messages[-3000:], flush=True)
    if os.environ.get("RENTCALC_MONKEY_VERBOSE"):
        print("monkey: actions:\n" + "\n".join(monkey.log), flush=True)
    print(f"monkey: {summary(monkey)}", flush=True)


def summary(monkey):
    actions = sum(monkey.counts[k] for k in ("keystrokes", "clicks", "pastes"))
    parts = ", ".join(f"{v} {k}" for k, v in monkey.counts.items())
    boxes = ", ".join(f"{v} x {k!r}" for k, v in sorted(monkey.boxes.items()))
    pokes = ", ".join(f"{k} {gone}/{gone + stayed}" for k, (gone, stayed)
                      in sorted(monkey.pokes.items()))
    return (f"{actions} actions done ({parts}); boxes: {boxes or 'none'}; "
            f"met the progress box {monkey.progress_met} times; "
            f"pokes at it that made it go: {pokes or 'none'}")


class CorePin:
    """Holds the program's threads on one core, and lets them go again. Threads started later
    inherit the mask of the thread that starts them."""

    def __init__(self, pid):
        self.pid = pid
        self.free = os.sched_getaffinity(pid)
        self.one = {min(self.free)}
        self.pinned = False
        self.pinned_since = None
        self.pinned_seconds = 0.0

    def _apply(self, cpus):
        for tid in os.listdir(f"/proc/{self.pid}/task"):
            try:
                os.sched_setaffinity(int(tid), cpus)
            except OSError:
                pass  # a thread that ended meanwhile

    def set(self, pinned):
        if pinned == self.pinned:
            return
        try:
            self._apply(self.one if pinned else self.free)
        except OSError:
            return  # the program ended: the next check says so
        now = time.monotonic()
        if pinned:
            self.pinned_since = now
        else:
            self.pinned_seconds += now - self.pinned_since
        self.pinned = pinned


def run(app, monkey, seconds):
    app.focus_window()
    # the heights of the two modes, to know the mode later from the window itself: the window
    # starts with its menu bar alone, and is taller in graph mode than in calculation mode
    initial = app.height()
    app.key("ctrl+g")
    graph = app.wait_height(lambda h: h > initial, "graph mode")
    app.key("ctrl+i")
    calculation = app.wait_height(lambda h: initial < h < graph, "calculation mode")
    monkey.heights = {"graph": graph, "calculation": calculation}

    start = time.monotonic()
    deadline = start + seconds
    pin = CorePin(app.proc.pid)
    bursts = 0
    result = app.read(SUMMA)
    while time.monotonic() < deadline:
        monkey.close_boxes()
        pin.set(int((time.monotonic() - start) // PIN_STRETCH) % 3 != 0)
        monkey.log.append(monkey.step())
        bursts += 1
        monkey.close_boxes()
        monkey.check_answers()
        if monkey.read_result() != result:
            result = monkey.read_result()
            monkey.counts["results shown"] += 1
            monkey.log.append(f"  shows {result[:40]!r}")
    pin.set(False)
    print(f"monkey: {bursts} bursts in {seconds:g} s, {pin.pinned_seconds:.0f} s of them on one "
          f"core", flush=True)

    # the end: close what is open, and the program must still calculate and then exit
    xdotool("key", "Escape")
    # A graph the last actions started may still run (its progress box not showing yet), and a
    # mode command given meanwhile does nothing. So each round closes the boxes and clicks a
    # field that lacks the focus: once the focus shows there, the window has taken every
    # earlier input, and a graph one of them started shows in the readout until it ends. Once
    # no graph runs and no box shows, Ctrl+I must bring calculation mode.
    for attempt in range(10):
        monkey.close_boxes()
        monkey.check_answers()
        if not app.activate():
            continue
        field = app.field(next(name for name in INPUTS[:5]
                               if not app.has_focus(app.field(name))))
        app.click(field)
        wait_until(lambda: app.dialogs() or app.has_focus(field), DEADLINE,
                   "the window to take a click on a field, or a box")
        wait_until(lambda: app.dialogs() or not app.graph_running(), DEADLINE,
                   "the last graph to end, or a box")
        if app.dialogs():
            continue
        app.key("ctrl+i")
        app.wait_height(lambda h: h == calculation, "calculation mode at the end")
        break
    else:
        raise E2eError("boxes kept coming at the end: no round left for calculation mode")
    for name, text in zip(INPUTS, ["2", "10", "1000", "5", "1"]):
        app.fill(name, text)
    app.click(app.button())
    wait_until(lambda: app.read(SUMMA) == "2150", DEADLINE,
               lambda: f"the final calculation to show 2150 (shows {app.read(SUMMA)!r})")
    status = app.exit_via_menu()
    if status != 0:
        raise E2eError(f"'Выход' ended the program with {describe_status(status)}")


if __name__ == "__main__":
    try:
        main()
    except E2eError as error:
        sys.exit(f"monkey: FAILED: {error}")

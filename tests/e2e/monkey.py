"""Random user actions on the real program for a bounded time.

Digits, ".", ",", "-", Latin and Cyrillic letters, Enter, Tab, Space, Backspace, Ctrl+I, Ctrl+G,
Ctrl+D, Ctrl+A, clicks on the fields, the button and the menu, and pastes through the clipboard
of long texts and of 400-digit numbers. Every box the program shows is closed with its OK button.
After every burst of actions the program must still run and answer on the accessibility bus with
its fields readable; at the end it must still calculate, and "Выход" must end it with status 0.

RENTCALC_MONKEY_SEED=<seed> replays a run's actions; RENTCALC_MONKEY_SECONDS sets the time spent
on random actions (at most 60).

One kind of input is steered around: a graph whose grid has hundreds of thousands of points or
whose values overflow at many points. The program evaluates the formula there point by point,
each overflowing evaluation with its own box, so such a graph keeps it busy (or showing boxes) for
longer than this run lasts. Before the monkey presses the button in graph mode it reads the
fields, and for such a graph it empties the step first, which the program then rejects.
"""

import math
import os
import random
import sys
import time

from rentcalc_e2e import (GRAPH_STEP, INPUTS, MENU_CALCULATION, MENU_CLEAR_OPTION, MENU_GRAPH,
                          MENU_MODES, SUMMA, E2eError, NotOnScreen, Rentcalc, extents, float32, wait_until,
                          xdotool)

DIGITS = "0123456789"
LATIN = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
CYRILLIC = "абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
FLT_MAX = 3.4028234663852886e38
# a graph with more grid points than this, or more overflowing evaluations, is steered around
MAX_GRID_POINTS = 100_000
MAX_OVERFLOW_BOXES = 6
# how long the program may take to answer again after a burst
ANSWER_TIMEOUT = 20


def keysym(char):
    """The X key name that types this character."""
    named = {".": "period", ",": "comma", "-": "minus", " ": "space"}
    if char in named:
        return named[char]
    if char.isascii() and char.isalnum():
        return char
    return f"U{ord(char):04X}"


def text_to_number(text):
    """The leading number of a text, as the program reads it: sign, digits, one point, digits."""
    index, sign = 0, 1.0
    if index < len(text) and text[index] in "+-":
        sign = -1.0 if text[index] == "-" else 1.0
        index += 1
    start = index
    while index < len(text) and text[index].isdigit() and text[index] in DIGITS:
        index += 1
    if index < len(text) and text[index] == ".":
        index += 1
        while index < len(text) and text[index] in DIGITS:
            index += 1
    body = text[start:index]
    if not any(c in DIGITS for c in body):
        return 0.0
    try:
        return sign * float(body if body != "." else "0")
    except OverflowError:
        return sign * math.inf


def evaluation_overflows(n, i, rent, q, p):
    """Whether one evaluation of the formula would show the overflow box (roughly: the guard
    counts doubtful cases as overflowing)."""
    try:
        e1 = n * p
        if not math.isfinite(e1):
            return True
        if q < 0 and e1 != math.floor(e1):
            return False  # a domain fault: no box
        a = math.pow(q, e1)
        b = math.pow(1 + i, n)
        numerator = a - b
        if p == 0:
            return False
        c = math.pow(1 + i, 1 / p)
        d = q - c
        if d == 0:
            return True  # an infinity or not-a-number follows
        s = numerator / d * rent
        return not math.isfinite(s) or abs(s) > FLT_MAX
    except (OverflowError, ValueError, ZeroDivisionError):
        return True


def graph_is_heavy(texts):
    """Whether the graph for these field texts would outlast the run (see the module comment)."""
    values = [text_to_number(t) for t in texts]
    if any(not t for t in texts) or values[0] <= 0 or values[1] <= 0 or values[2] <= 0 \
            or values[3] == 0 or values[4] <= 0 or values[5] <= 0:
        return False  # rejected by validation, nothing is drawn
    if not all(math.isfinite(v) for v in values):
        return True
    n, i, rent = float32(values[0]), float32(values[1] / 100), float32(values[2])
    q, p, step = float32(values[3] / 100 + 1), float32(values[4]), float32(values[5])
    if not all(math.isfinite(v) for v in (n, i, rent, q, p, step)):
        return True
    if n / step > MAX_GRID_POINTS:
        return True
    boxes = 2 * evaluation_overflows(n, i, rent, q, p)
    k = 0.0
    while k <= n and boxes <= MAX_OVERFLOW_BOXES:
        if evaluation_overflows(k, i, rent, q, p):
            boxes += 3
        next_k = float32(k + step)
        if next_k == k:
            return True
        k = next_k
    return boxes > MAX_OVERFLOW_BOXES


class Monkey:
    def __init__(self, app, rng):
        self.app = app
        self.rng = rng
        self.counts = {"keystrokes": 0, "clicks": 0, "pastes": 0, "boxes closed": 0,
                       "graphs steered around": 0}
        self.boxes = {}
        self.log = []

    # ----- actions: each returns a description for the log

    def burst(self):
        """A chain of keyboard actions, sent as one xdotool call (a separate call per action
        would cost more than the action)."""
        keys, what = [], []
        for _ in range(self.rng.randint(3, 12)):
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
        xdotool("key", "--delay", "10", *keys, timeout=30)
        return "keys " + " ".join(what)

    def press_space(self):
        self.guard()
        self.app.key("space")
        self.counts["keystrokes"] += 1
        return "key space"

    def click_button(self):
        self.guard()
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
            return f"menu, then keys {choice}"
        entry = self.app.menu_item(choice)
        try:
            wait_until(lambda: extents(entry)[2] > 0 and self.app.is_showing(entry), 2,
                       "the menu to open")
        except E2eError:
            xdotool("key", "Escape")
            return f"menu did not open for {choice!r}"
        self.app.click(entry)
        self.counts["clicks"] += 1
        return f"menu {choice!r}"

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
             self.paste],
            weights=[60, 6, 8, 10, 6, 4])[0]
        try:
            return action()
        except NotOnScreen as error:
            return f"skipped {action.__name__}: {error}"

    # ----- the steering and the checks

    def in_graph_mode(self):
        return self.app.is_enabled(self.app.field(GRAPH_STEP)) and \
            self.app.height() == self.heights["graph"]

    def guard(self):
        """Empties the step before a press that would start a graph outlasting the run."""
        if not self.in_graph_mode():
            return
        texts = [self.app.read(name) for name in INPUTS]
        if graph_is_heavy(texts):
            self.counts["graphs steered around"] += 1
            self.log.append(f"  (step emptied: graph of {[t[:12] for t in texts]} too heavy)")
            field = self.app.field(GRAPH_STEP)
            self.app.click(field)
            xdotool("key", "ctrl+a", "BackSpace")
            wait_until(lambda: self.app.read(GRAPH_STEP) == "", 5, "the step field to empty")

    def close_boxes(self, limit=200):
        """Presses OK in every box the program shows; returns how many were closed."""
        closed = 0
        while closed < limit:
            boxes = self.app.dialogs()
            if not boxes:
                return closed
            box = boxes[-1]
            self.boxes[box.title] = self.boxes.get(box.title, 0) + 1
            box.press_ok()
            wait_until(lambda: box.accessible not in [d.accessible for d in self.app.dialogs()],
                       5, f"the box {box.title!r} to close")
            closed += 1
            self.counts["boxes closed"] += 1
        return closed

    def check_answers(self):
        """The program runs, its window is on the bus, and all its fields can be read."""
        def answers():
            if not self.app.alive():
                raise E2eError(f"the program ended with status {self.app.proc.poll()}")
            if self.app._find_frame() is None:
                return False
            return [len(self.app.read(name)) for name in INPUTS + [SUMMA]]
        wait_until(answers, ANSWER_TIMEOUT, "the program to answer on the accessibility bus",
                   interval=0.2)


def main():
    seed = int(os.environ.get("RENTCALC_MONKEY_SEED") or time.time_ns() % 2**31)
    seconds = min(60.0, float(os.environ.get("RENTCALC_MONKEY_SECONDS") or 45))
    print(f"monkey: seed {seed} (replay with RENTCALC_MONKEY_SEED={seed}), {seconds:g} s",
          flush=True)
    rng = random.Random(seed)
    stderr_path = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"rentcalc-monkey-{os.getpid()}.err")
    with open(stderr_path, "w+", encoding="utf-8", errors="replace") as program_stderr, \
            Rentcalc(stderr=program_stderr) as app:
        monkey = Monkey(app, rng)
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
        os.unlink(stderr_path)
    print(f"monkey: {summary(monkey)}", flush=True)


def summary(monkey):
    actions = monkey.counts["keystrokes"] + monkey.counts["clicks"] + monkey.counts["pastes"]
    parts = ", ".join(f"{v} {k}" for k, v in monkey.counts.items())
    boxes = ", ".join(f"{v} x {k!r}" for k, v in sorted(monkey.boxes.items()))
    return f"{actions} actions done ({parts}); boxes: {boxes or 'none'}"


def run(app, monkey, seconds):
    app.focus_window()
    # the heights of the two modes, to know the mode later from the window itself
    app.key("ctrl+g")
    graph = app.wait_height(lambda h: h > 0, "graph mode")
    app.key("ctrl+i")
    calculation = app.wait_height(lambda h: h != graph, "calculation mode")
    monkey.heights = {"graph": graph, "calculation": calculation}

    deadline = time.monotonic() + seconds
    bursts = 0
    while time.monotonic() < deadline:
        monkey.close_boxes()
        monkey.log.append(monkey.step())
        bursts += 1
        monkey.close_boxes()
        monkey.check_answers()
    print(f"monkey: {bursts} bursts in {seconds:g} s", flush=True)

    # the end: close what is open, and the program must still calculate and then exit
    xdotool("key", "Escape")
    monkey.close_boxes()
    monkey.check_answers()
    app.focus_window()
    app.key("ctrl+i")
    app.wait_height(lambda h: h == calculation, "calculation mode at the end")
    for name, text in zip(INPUTS, ["2", "10", "1000", "5", "1"]):
        app.fill(name, text)
    app.click(app.button())
    wait_until(lambda: app.read(SUMMA) == "2150", 10,
               f"the final calculation to show 2150 (shows {app.read(SUMMA)!r})")
    status = app.exit_via_menu()
    if status != 0:
        raise E2eError(f"'Выход' ended the program with status {status}")


if __name__ == "__main__":
    try:
        main()
    except E2eError as error:
        sys.exit(f"monkey: FAILED: {error}")

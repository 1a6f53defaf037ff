"""Random user actions on the real program for a bounded time.

Digits, ".", ",", "-", Latin and Cyrillic letters, Enter, Tab, Space, Backspace, Ctrl+I, Ctrl+G,
Ctrl+D, Ctrl+A, clicks on the fields, the button and the menu, and pastes through the clipboard
of long texts and of 400-digit numbers. Every box the program shows is closed with its OK button.
After every burst of actions the program must still run and answer on the accessibility bus with
its fields readable; at the end it must still calculate, and "Выход" must end it with status 0.

RENTCALC_MONKEY_SEED=<seed> replays a run's actions; RENTCALC_MONKEY_SECONDS sets the time spent
on random actions (at most 60); RENTCALC_MONKEY_VERBOSE=1 prints every action.

A graph that takes longer than a moment shows a progress box with a cancel button; the monkey
cancels it or waits for it, at random.
"""

import os
import random
import sys
import tempfile
import time

from rentcalc_e2e import (INPUTS, MENU_CALCULATION, MENU_CLEAR_OPTION, MENU_GRAPH,
                          MENU_MODES, SUMMA, Atspi, E2eError, GLib, NotOnScreen, ProgramEnded,
                          Rentcalc, describe_status, extents, wait_until, xdotool)

DIGITS = "0123456789"
LATIN = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
CYRILLIC = "абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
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


class Monkey:
    def __init__(self, app, rng, reactions):
        self.app = app
        self.rng = rng
        # whether a progress box shows depends on timing: the choices about it come from a
        # random source of their own, so that the actions replay alike
        self.reactions = reactions
        self.counts = {"keystrokes": 0, "clicks": 0, "pastes": 0, "results shown": 0,
                       "boxes closed": 0,
                       "progress boxes cancelled": 0, "progress boxes waited for": 0}
        self.boxes = {}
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
        xdotool("key", "--delay", "10", *keys, timeout=30)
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
            try:
                wait_until(lambda: extents(entry)[2] > 0 and self.app.is_showing(entry), 2,
                           "the menu to open")
                self.app.click(entry)
                self.counts["clicks"] += 1
                done = f"menu {choice!r}"
            except E2eError:
                done = f"menu did not open for {choice!r}"
        # A menu left with Escape keeps the menu bar in keyboard navigation, where the random
        # Tab and Return that follow would choose "Выход"; a second Escape leaves it.
        xdotool("key", "--delay", "30", "Escape", "Escape")
        return done

    def plausible(self):
        """Types a number into each field that can take one, in one xdotool call: the random
        keys alone seldom give six acceptable inputs, so calculations and graphs would be rare."""
        args, typed = [], []
        window = self.app.geometry()
        for name in INPUTS:
            x, y, w, h = extents(self.app.field(name))
            cx, cy = x + w // 2, y + h // 2
            if not (w > 0 and window[0] <= cx < window[0] + window[2]
                    and window[1] <= cy < window[1] + window[3]):
                raise NotOnScreen(f"{name!r} is not inside the window")
            whole = str(self.rng.choice([0, 1, 2, 3, 5, 10, 12, 40, 100, 1000, 25000]))
            text = whole if self.rng.random() < 0.6 else whole + "." + str(self.rng.randint(0, 99))
            if name == INPUTS[3] and self.rng.random() < 0.3:
                text = "-" + text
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
        xdotool(*args, timeout=30)
        return "typed " + " ".join(typed) + (", clicked ОК" if pressed else "")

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
             self.paste, self.plausible],
            weights=[60, 6, 10, 10, 6, 4, 6])[0]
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
        """Presses OK in every message box the program shows, and cancels or waits for a
        graph's progress box; returns how many boxes went."""
        closed = 0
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
            elif self.reactions.random() < 0.5:
                box.press_ok()
                self.counts["progress boxes cancelled"] += 1
            else:
                self.counts["progress boxes waited for"] += 1
            wait_until(lambda: box.accessible not in [d.accessible for d in self.app.dialogs()],
                       ANSWER_TIMEOUT, f"the box {box.title!r} to go")
            closed += 1
        return closed

    def read_result(self):
        return wait_until(lambda: [self.app.read(SUMMA)], ANSWER_TIMEOUT, "the result field")[0]

    def check_answers(self):
        """The program runs, its window is on the bus, and all its fields can be read."""
        def answers():
            if not self.app.alive():
                raise ProgramEnded(f"the program ended with "
                                   f"{describe_status(self.app.proc.poll())}")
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
    result = app.read(SUMMA)
    while time.monotonic() < deadline:
        monkey.close_boxes()
        monkey.log.append(monkey.step())
        bursts += 1
        monkey.close_boxes()
        monkey.check_answers()
        if monkey.read_result() != result:
            result = monkey.read_result()
            monkey.counts["results shown"] += 1
            monkey.log.append(f"  shows {result[:40]!r}")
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
               lambda: f"the final calculation to show 2150 (shows {app.read(SUMMA)!r})")
    status = app.exit_via_menu()
    if status != 0:
        raise E2eError(f"'Выход' ended the program with {describe_status(status)}")


if __name__ == "__main__":
    try:
        main()
    except E2eError as error:
        sys.exit(f"monkey: FAILED: {error}")

"""Copying what the window shows, read back from the X clipboard: the result by Ctrl+Shift+C and
by its context menu, and the graph's values as a table by the drawing surface's context menu."""

import shutil
import subprocess
import sys
import unittest

from rentcalc_e2e import DEADLINE, INPUTS, SUMMA, E2eError, Rentcalc, extents, wait_until

TEN_VALUES = ("n\tНаращенная сумма\n"
              "0\t0\n"
              "0.1\t93.7129\n"
              "0.2\t188.7816\n"
              "0.3\t285.2213\n"
              "0.4\t383.0474\n"
              "0.5\t482.2755\n"
              "0.6\t582.9211\n"
              "0.7\t685.0004\n"
              "0.8000001\t788.5291\n"
              "0.9000001\t893.5236\n")


def clipboard():
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                            timeout=DEADLINE, stdin=subprocess.DEVNULL)
    return result.stdout.decode() if result.returncode == 0 else None


class ReadoutsTest(unittest.TestCase):
    def setUp(self):
        if shutil.which("xclip") is None:
            self.skipTest("xclip is not installed: the X clipboard cannot be read")
        self.app = Rentcalc()
        self.addCleanup(lambda: self.app.kill())
        self.app.start()

    def calculate(self, mode_key, values):
        self.app.key(mode_key)
        wait_until(lambda: all(self.app.read(n) == "" for n in INPUTS), DEADLINE,
                   f"{mode_key} to empty the fields")
        for name, text in zip(INPUTS, values):
            self.app.fill(name, text)
        self.app.click(self.app.button())

    def wait_result(self, expected):
        wait_until(lambda: self.app.read(SUMMA) == expected, DEADLINE,
                   lambda: f"{SUMMA!r} to show {expected!r} (shows {self.app.read(SUMMA)!r})")

    def shown_windows(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                              str(self.app.proc.pid)], capture_output=True, text=True,
                             timeout=DEADLINE).stdout
        return set(out.split())

    def choose_from_context_menu(self, accessible, downs):
        """Opens the context menu by a right click on the control and chooses its entry
        `downs` places down with the keyboard, as the menu then holds the keyboard."""
        before = self.shown_windows()
        x, y, w, h = extents(accessible)
        self.app.click_at(x + w // 2, y + h // 2, button=3)
        wait_until(lambda: self.shown_windows() - before, DEADLINE, "the context menu to open")
        subprocess.run(["xdotool", "key", "--delay", "60", *(["Down"] * downs), "Return"],
                       check=True, timeout=DEADLINE)

    def wait_clipboard(self, expected):
        wait_until(lambda: clipboard() == expected, DEADLINE,
                   lambda: f"the clipboard to hold {expected!r} (holds {clipboard()!r})")

    def test_ctrl_shift_c_copies_the_shown_result(self):
        self.calculate("ctrl+i", ["3", "10", "1000", "5", "1"])
        self.wait_result("3467.5")
        # the focus is in no field of the result: Ctrl+Shift+C acts anywhere in the window
        self.app.click(self.app.field(INPUTS[2]))
        self.app.key("ctrl+shift+c")
        self.wait_clipboard("3467.5")
        self.assertEqual(self.app.read(INPUTS[2]), "1000")

    def test_result_context_menu_copies_the_shown_result(self):
        self.calculate("ctrl+g", ["2", "10", "1000", "5", "1", "1"])
        self.wait_result("2150")
        # its only entry, «Копировать»
        self.choose_from_context_menu(self.app.field(SUMMA), 1)
        self.wait_clipboard("2150")

    def test_surface_context_menu_copies_the_values(self):
        self.calculate("ctrl+g", ["1", "10", "1000", "5", "1", "0.1"])
        self.wait_result("1000")
        # «Копировать изображение», «Сохранить изображение…», «Копировать значения»
        self.choose_from_context_menu(self.app.drawing_surface(), 3)
        self.wait_clipboard(TEN_VALUES)


if __name__ == "__main__":
    try:
        unittest.main(argv=sys.argv, verbosity=2)
    except E2eError as error:
        sys.exit(f"e2e: {error}")

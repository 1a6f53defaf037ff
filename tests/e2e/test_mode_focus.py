"""The focus after a mode change, in the real program: into «Число периодов наращение»,
whether the mode is chosen by its shortcut from «ОК» or by the menu with the pointer from a
middle field, so that the digits typed next land there."""

import sys
import unittest

from rentcalc_e2e import (DEADLINE, INPUTS, MENU_GRAPH, PERIOD_QTY, YEAR_RENT, E2eError,
                          Rentcalc, wait_until)


class ModeFocusTest(unittest.TestCase):
    def setUp(self):
        self.app = Rentcalc()
        self.addCleanup(lambda: self.app.kill())
        self.app.start()

    def wait_focus_in_the_first_field(self, after):
        first = self.app.field(PERIOD_QTY)
        wait_until(lambda: self.app.has_focus(first), DEADLINE,
                   lambda: f"the focus in {PERIOD_QTY!r} after {after} (focused: "
                           f"{[n for n in INPUTS if self.app.has_focus(self.app.field(n))]}, "
                           f"«ОК» {self.app.has_focus(self.app.button())})")

    def test_the_focus_goes_to_the_first_field_after_a_mode_change(self):
        self.app.key("ctrl+g")
        for name, text in zip(INPUTS, ["2", "10", "1000", "5", "1", "1"]):
            self.app.fill(name, text)
        self.app.key("Return")  # from the graph step to the button
        wait_until(lambda: self.app.has_focus(self.app.button()), DEADLINE, "the focus on «ОК»")
        self.app.key("ctrl+i")
        self.wait_focus_in_the_first_field("Ctrl+I on «ОК»")
        self.app.type("7")
        wait_until(lambda: self.app.read(PERIOD_QTY) == "7", DEADLINE,
                   lambda: f"the typed 7 in {PERIOD_QTY!r} (holds {self.app.read(PERIOD_QTY)!r})")

        self.app.fill(YEAR_RENT, "1000")
        self.app.choose(MENU_GRAPH)
        self.wait_focus_in_the_first_field("the menu chosen with the pointer from a middle field")
        self.app.type("8")
        wait_until(lambda: self.app.read(PERIOD_QTY) == "8", DEADLINE,
                   lambda: f"the typed 8 in {PERIOD_QTY!r} (holds {self.app.read(PERIOD_QTY)!r})")
        self.assertEqual(self.app.read(YEAR_RENT), "")


if __name__ == "__main__":
    try:
        unittest.main(argv=sys.argv, verbosity=2)
    except E2eError as error:
        sys.exit(f"e2e: {error}")

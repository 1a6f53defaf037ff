"""«Подбор параметра» on the real program, by keyboard and by ear: Ctrl+T opens it, the unknown
is chosen with the arrows, the target typed, Enter finds the answer and a screen reader hears it
on the accessibility bus; «Подставить» puts it into the main window and «ОК» shows its sum."""

import re
import sys
import unittest

from rentcalc_e2e import (DEADLINE, INPUTS, PAYS_QTY, PERCENT_RATE, PERIOD_QTY, SUMMA, TEMP_GROW,
                          YEAR_RENT, Atspi, E2eError, GLib, Rentcalc, descendants, states,
                          text_of, wait_until, xdotool)

SOLVE_TITLE = "Подбор параметра"
ANSWER = "Найденное значение"
UNKNOWN = "Искомая величина"
TARGET = "Целевая наращенная сумма"


class SolveTest(unittest.TestCase):
    def setUp(self):
        self.app = Rentcalc()
        self.addCleanup(lambda: self.app.kill())
        self.app.start()

    def keys(self, *keys):
        """Keys to the window that has the X focus, the solving window once it showed (the
        program's own key() would make the main window the focus first)."""
        xdotool("key", "--delay", "30", *keys)

    def find(self, window, role, name=None):
        for accessible in descendants(window):
            if accessible.get_role() == role and (name is None or accessible.get_name() == name):
                return accessible
        raise E2eError(f"no {role.value_nick} {name!r} in {window.get_name()!r}")

    def test_the_yearly_payment_for_a_million_in_fifteen_years(self):
        app = self.app
        app.key("ctrl+i")
        wait_until(lambda: all(app.read(n) == "" for n in INPUTS), DEADLINE, "ctrl+i")
        # the payment's own field is left empty: it is the unknown
        for name, text in [(PERIOD_QTY, "15"), (PERCENT_RATE, "8"), (TEMP_GROW, "1"),
                           (PAYS_QTY, "12")]:
            app.fill(name, text)

        # what a screen reader hears: the object that takes the focus, with its name and text
        heard = []

        def focused(event):
            if event.detail1 != 1 or event.source is None:
                return
            try:
                role = event.source.get_role()
                text = text_of(event.source) if role == Atspi.Role.TEXT else ""
                heard.append((event.source.get_name(), text, event.source.get_description()))
            except GLib.Error:
                pass
        listener = Atspi.EventListener.new(focused)
        listener.register("object:state-changed:focused")
        self.addCleanup(lambda: listener.deregister("object:state-changed:focused"))
        context = GLib.MainContext.default()

        def heard_now():
            while context.iteration(False):
                pass
            return heard

        app.key("ctrl+t")
        window = wait_until(lambda: next(iter(app.top_windows(SOLVE_TITLE)), None), DEADLINE,
                            "Ctrl+T to open «Подбор параметра»")
        self.assertEqual(window.get_role(), Atspi.Role.DIALOG)
        # the list is named by the item chosen, and labelled «Искомая величина»
        unknown = self.find(window, Atspi.Role.COMBO_BOX)
        self.assertEqual(unknown.get_name(), YEAR_RENT)
        labels = [t.get_name() for r in unknown.get_relation_set()
                  if r.get_relation_type() == Atspi.RelationType.LABELLED_BY
                  for t in (r.get_target(i) for i in range(r.get_n_targets()))]
        self.assertEqual(labels, [UNKNOWN])
        wait_until(lambda: Atspi.StateType.FOCUSED in states(unknown), DEADLINE,
                   "the focus on «Искомая величина»")
        self.keys("Home")
        wait_until(lambda: unknown.get_name() == PERIOD_QTY, DEADLINE,
                   lambda: f"Home to choose the years (chosen: {unknown.get_name()!r})")
        self.keys("Down", "Down")
        wait_until(lambda: unknown.get_name() == YEAR_RENT, DEADLINE,
                   lambda: f"Down twice to choose the payment (chosen: {unknown.get_name()!r})")
        self.keys("Tab")
        target = self.find(window, Atspi.Role.TEXT, TARGET)
        wait_until(lambda: Atspi.StateType.FOCUSED in states(target), DEADLINE,
                   "the focus on the target")
        xdotool("type", "--delay", "40", "1000000")
        wait_until(lambda: text_of(target) == "1000000", DEADLINE, "the typed target")
        self.keys("Return")

        answer_field = self.find(window, Atspi.Role.TEXT, ANSWER)
        told = wait_until(lambda: [h for h in heard_now() if h[0] == ANSWER and h[1]], DEADLINE,
                          lambda: f"the answer heard on the bus (heard {heard})")
        name, answer, description = told[-1]
        self.assertRegex(answer, r"^\d+(\.\d+)?$")
        self.assertEqual(text_of(answer_field), answer)
        match = re.fullmatch(r"При этом значении наращенная сумма (\S+) \(цель 1000000\)",
                             description)
        self.assertIsNotNone(match, f"the line heard with the answer: {description!r}")
        line = self.find(window, Atspi.Role.LABEL, description)
        self.assertTrue(Atspi.StateType.SHOWING in states(line))

        Atspi.Action.do_action(self.find(window, Atspi.Role.PUSH_BUTTON, "Подставить"), 0)
        wait_until(lambda: app.read(YEAR_RENT) == answer, DEADLINE,
                   lambda: f"«Подставить» to write {answer!r} (the field reads "
                           f"{app.read(YEAR_RENT)!r})")
        wait_until(lambda: app.has_focus(app.button()), DEADLINE, "the focus on «ОК»")
        app.key("space")
        wait_until(lambda: app.read(SUMMA) == match.group(1), DEADLINE,
                   lambda: f"«ОК» to show {match.group(1)!r} (shows {app.read(SUMMA)!r})")

        # the answer is the journal's first row, the calculation with it the second
        app.key("ctrl+j")
        journal = wait_until(lambda: next(iter(app.top_windows("Журнал расчётов")), None),
                             DEADLINE, "Ctrl+J to open the journal")
        table = self.find(journal, Atspi.Role.TABLE)

        def cells(row):
            return [Atspi.Table.get_accessible_at(table, row, c).get_name()
                    for c in range(2, 10)]
        wait_until(lambda: Atspi.Table.get_n_rows(table) == 2, DEADLINE, "two journal rows")
        self.assertEqual(cells(0), ["Подбор: Взнос", "15", "8", answer, "1", "12", "",
                                    match.group(1)])
        self.assertEqual(cells(1), ["Расчёт", "15", "8", answer, "1", "12", "", match.group(1)])


if __name__ == "__main__":
    try:
        unittest.main(argv=sys.argv, verbosity=2)
    except E2eError as error:
        sys.exit(f"e2e: {error}")

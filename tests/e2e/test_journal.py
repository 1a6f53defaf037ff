"""The journal of the calculations on the real program: Ctrl+J opens «Журнал расчётов», its rows
are read cell by cell through the accessibility bus, and Enter on a row brings its inputs back
into the window."""

import os
import subprocess
import sys
import unittest

from rentcalc_e2e import (DEADLINE, GRAPH_STEP, INPUTS, SUMMA, Atspi, E2eError, GLib,
                          Rentcalc, descendants, extents, states, wait_until, xdotool)

JOURNAL_TITLE = "Журнал расчётов"
HEADINGS = ["№", "Время", "Режим", "Периодов", "Ставка (%)", "Взнос", "Темп роста (%)",
            "Платежей в год", "Шаг графика", "Наращенная сумма", "Минимум", "n минимума"]


class JournalTest(unittest.TestCase):
    def setUp(self):
        self.app = Rentcalc()
        self.addCleanup(lambda: self.app.kill())
        self.app.start()

    def calculate(self, mode_key, values, expected):
        self.app.key(mode_key)
        wait_until(lambda: all(self.app.read(n) == "" for n in INPUTS), DEADLINE,
                   f"{mode_key} to empty the fields")
        for name, text in zip(INPUTS, values):
            self.app.fill(name, text)
        self.app.click(self.app.button())
        wait_until(lambda: self.app.read(SUMMA) == expected, DEADLINE,
                   lambda: f"{SUMMA!r} to show {expected!r} (shows {self.app.read(SUMMA)!r})")

    def journal_windows(self):
        found = []
        for index in range(self.app.app.get_child_count()):
            try:
                child = self.app.app.get_child_at_index(index)
                if child is not None and child.get_name() == JOURNAL_TITLE:
                    found.append(child)
            except GLib.Error:
                continue
        return found

    def table_of(self, window):
        for accessible in descendants(window):
            if accessible.get_role() == Atspi.Role.TABLE:
                return accessible
        return None

    def rows(self, table):
        """Every cell of the table, read one by one as a screen reader reads them."""
        rows = []
        for r in range(Atspi.Table.get_n_rows(table)):
            rows.append([Atspi.Table.get_accessible_at(table, r, c).get_name()
                         for c in range(Atspi.Table.get_n_columns(table))])
        return rows

    def headings(self, table):
        return [Atspi.Table.get_column_header(table, c).get_name()
                for c in range(Atspi.Table.get_n_columns(table))]

    def test_ctrl_j_shows_the_rows_and_enter_brings_one_back(self):
        self.calculate("ctrl+i", ["2", "10", "1000", "5", "1"], "2150")
        self.calculate("ctrl+g", ["1", "10", "1000", "5", "1", "0.1"], "1000")

        self.app.key("ctrl+j")
        window = wait_until(lambda: (self.journal_windows() or [None])[0], DEADLINE,
                            f"a window titled {JOURNAL_TITLE!r}")
        table = wait_until(lambda: self.table_of(window), DEADLINE, "the journal's table")
        self.assertEqual(self.headings(table), HEADINGS)
        rows = wait_until(lambda: len(self.rows(table)) == 2 and self.rows(table), DEADLINE,
                          "two rows in the journal")
        self.assertEqual([row[:3] for row in rows], [["1", rows[0][1], "Расчёт"],
                                                     ["2", rows[1][1], "График"]])
        self.assertRegex(rows[0][1], r"^\d\d:\d\d:\d\d$")
        self.assertEqual(rows[0][3:], ["2", "10", "1000", "5", "1", "", "2150", "", ""])
        self.assertEqual(rows[1][3:], ["1", "10", "1000", "5", "1", "0.1", "1000", "0", "0"])

        # Choosing the command again brings the same window back, not a second one: with the
        # main window active, Ctrl+J makes the journal active again (or shows a second one).
        self.app.focus_window()
        wait_until(lambda: Atspi.StateType.ACTIVE in states(self.app.frame)
                   and Atspi.StateType.ACTIVE not in states(window), DEADLINE,
                   "the main window active in the journal's stead")
        self.app.key("ctrl+j")
        wait_until(lambda: Atspi.StateType.ACTIVE in states(window)
                   or len(self.journal_windows()) > 1, DEADLINE,
                   "Ctrl+J to bring the journal back")
        self.assertEqual(len(self.journal_windows()), 1)

        shot = os.environ.get("RENTCALC_JOURNAL_SCREENSHOT")
        if shot:
            subprocess.run(["import", "-window", "root", shot], check=True, timeout=DEADLINE)

        # Enter on the calculation's row: its mode, its inputs and its own sum, never the
        # graph's largest value beside them
        x, y, w, h = extents(Atspi.Table.get_accessible_at(table, 0, 3))
        self.app.click_at(x + w // 2, y + h // 2)
        xdotool("key", "Return")
        wait_until(lambda: self.app.read(INPUTS[0]) == "2", DEADLINE,
                   lambda: f"the row's inputs back in the window (holds "
                           f"{[self.app.read(n) for n in INPUTS]!r})")
        self.assertEqual([self.app.read(n) for n in INPUTS], ["2", "10", "1000", "5", "1", ""])
        self.assertFalse(self.app.is_enabled(self.app.field(GRAPH_STEP)))
        self.assertEqual(self.app.read(SUMMA), "2150")
        self.assertEqual(len(self.rows(table)), 2)


if __name__ == "__main__":
    try:
        unittest.main(argv=sys.argv, verbosity=2)
    except E2eError as error:
        sys.exit(f"e2e: {error}")

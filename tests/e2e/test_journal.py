"""The journal of the calculations on the real program: Ctrl+J opens «Журнал расчётов», its rows
are read cell by cell through the accessibility bus, and Enter on a row brings its inputs back
into the window. Then the journal by keyboard alone, with what a screen reader is told on the bus
at each step: the window and its title, Tab between the table and the buttons, a sort from the
table's context menu, Delete and Ctrl+Z, Esc."""

import os
import subprocess
import sys
import unittest

from rentcalc_e2e import (DEADLINE, GRAPH_STEP, INPUTS, SUMMA, Atspi, E2eError, GLib,
                          Rentcalc, descendants, extents, states, wait_until, xdotool)

JOURNAL_TITLE = "Журнал расчётов"
BUTTONS = ["Подставить", "Копировать", "Сохранить…", "Очистить"]
# the table's context menu on the column «Периодов»
PERIODS_MENU = ["Подставить", "Копировать", "Удалить", "Отменить удаление",
                "Сортировать по столбцу «Периодов» по возрастанию",
                "Сортировать по столбцу «Периодов» по убыванию"]
HEADINGS = ["№", "Время", "Режим", "Периодов", "Ставка (%)", "Взнос", "Темп роста (%)",
            "Платежей в год", "Шаг графика", "Наращенная сумма", "Минимум", "n минимума"]


def calculate(app, mode_key, values, expected):
    app.key(mode_key)
    wait_until(lambda: all(app.read(n) == "" for n in INPUTS), DEADLINE,
               f"{mode_key} to empty the fields")
    for name, text in zip(INPUTS, values):
        app.fill(name, text)
    app.click(app.button())
    wait_until(lambda: app.read(SUMMA) == expected, DEADLINE,
               lambda: f"{SUMMA!r} to show {expected!r} (shows {app.read(SUMMA)!r})")


def table_of(window):
    for accessible in descendants(window):
        if accessible.get_role() == Atspi.Role.TABLE:
            return accessible
    return None


class JournalTest(unittest.TestCase):
    def setUp(self):
        self.app = Rentcalc()
        self.addCleanup(lambda: self.app.kill())
        self.app.start()

    def calculate(self, mode_key, values, expected):
        calculate(self.app, mode_key, values, expected)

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
        return table_of(window)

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



class Heard:
    """What a screen reader is told: the program's focus, window and menu events on the bus, in
    the order they came, each as (event type, the source's role, the source's name)."""

    KINDS = ["object:state-changed:focused", "window:activate", "window:deactivate",
             "object:state-changed:showing"]

    def __init__(self, test):
        self.events = []
        self._listener = Atspi.EventListener.new(self._record)
        for kind in self.KINDS:
            self._listener.register(kind)
        test.addCleanup(self.close)
        self._context = GLib.MainContext.default()

    def close(self):
        for kind in self.KINDS:
            self._listener.deregister(kind)

    def _record(self, event):
        source = event.source
        try:
            role = source.get_role().value_nick if source else None
            name = source.get_name() if source else None
        except GLib.Error:
            role, name = "gone", None
        # a focus or a showing lost is not said; only what comes
        if event.type.startswith("object:state-changed") and not event.detail1:
            return
        self.events.append((event.type, role, name, source))

    def take(self):
        while self._context.iteration(False):
            pass
        return [event[:3] for event in self.events]

    def wait(self, wanted, what):
        """Waits until an event (type, role, name) was heard; returns its source and forgets
        the events heard until then, after printing them as the step's transcript."""
        def found():
            self.take()
            for event in self.events:
                if event[:3] == wanted:
                    return event
            return None
        event = wait_until(found, DEADLINE, lambda: f"{what}: {wanted} on the bus "
                                                    f"(heard {self.take()})")
        upto = self.events.index(event) + 1
        print(f"  heard for {what}:", file=sys.stderr)
        for heard in self.events[:upto]:
            print(f"    {heard[0]}  {heard[1]}  {heard[2]!r}", file=sys.stderr)
        del self.events[:upto]
        return event[3]


class JournalKeysTest(unittest.TestCase):
    """The journal by keyboard alone, heard through the bus."""

    def setUp(self):
        self.app = Rentcalc()
        self.addCleanup(lambda: self.app.kill())
        self.app.start()
        for values, expected in [(["2", "10", "1000", "5", "1"], "2150"),
                                 (["3", "10", "1000", "5", "1"], "3467.5"),
                                 (["1", "10", "1000", "5", "1"], "1000")]:
            calculate(self.app, "ctrl+i", values, expected)

    def journal(self):
        for index in range(self.app.app.get_child_count()):
            try:
                child = self.app.app.get_child_at_index(index)
                if child is not None and child.get_name() == JOURNAL_TITLE:
                    return child
            except GLib.Error:
                continue
        return None

    def column(self, table, c):
        table.clear_cache()
        return [Atspi.Table.get_accessible_at(table, r, c).get_name()
                for r in range(Atspi.Table.get_n_rows(table))]

    def press(self, *keys):
        """Keys as the user presses them, into whichever of the program's windows has the
        focus (the journal's, once it is open)."""
        xdotool("key", "--delay", "30", *keys)

    def test_the_journal_by_keyboard_and_by_ear(self):
        heard = Heard(self)
        print(file=sys.stderr)
        # Ctrl+J: the journal's window comes, told as a dialog with its title
        self.app.key("ctrl+j")
        heard.wait(("window:activate", "dialog", JOURNAL_TITLE), "Ctrl+J")
        window = wait_until(self.journal, DEADLINE, f"a window titled {JOURNAL_TITLE!r}")
        self.assertEqual(window.get_role(), Atspi.Role.DIALOG)
        table = table_of(window)
        heard.wait(("object:state-changed:focused", "table", JOURNAL_TITLE), "the table's focus")
        # and then where the arrows start: the newest row, whose number is 3
        heard.wait(("object:state-changed:focused", "table-cell", "3"), "the current cell")
        buttons = {a.get_name(): a for a in descendants(window)
                   if a.get_role() == Atspi.Role.PUSH_BUTTON}
        self.assertEqual(sorted(buttons), sorted(BUTTONS))

        # Tab: one stop for the table, then each button, then the table again
        for name in BUTTONS:
            self.press("Tab")
            heard.wait(("object:state-changed:focused", "push-button", name), "Tab")
            self.assertIn(Atspi.StateType.FOCUSED, states(buttons[name]))
        self.press("Tab")
        heard.wait(("object:state-changed:focused", "table", JOURNAL_TITLE), "Tab back")
        heard.wait(("object:state-changed:focused", "table-cell", "3"), "the current cell")
        self.press("shift+Tab")
        heard.wait(("object:state-changed:focused", "push-button", "Очистить"), "Shift+Tab")
        self.press("Tab")
        heard.wait(("object:state-changed:focused", "table", JOURNAL_TITLE), "Tab")
        heard.wait(("object:state-changed:focused", "table-cell", "3"), "the current cell")

        # the arrows move inside the table: to the newest row's cell in «Периодов»
        self.press("Right", "Right", "Right")
        heard.wait(("object:state-changed:focused", "table-cell", "1"), "→ → →")
        self.assertEqual(self.column(table, 3), ["2", "3", "1"])

        # the menu key: the context menu, its first command said
        self.press("Menu")
        item = heard.wait(("object:state-changed:focused", "menu-item", "Подставить"),
                          "the menu key")
        menu = item.get_parent()
        self.assertEqual(menu.get_role(), Atspi.Role.POPUP_MENU)
        self.assertEqual([a.get_name() for a in descendants(menu)
                          if a.get_role() == Atspi.Role.MENU_ITEM], PERIODS_MENU)
        # ↑ from the first command wraps to the last: descending by «Периодов»
        self.press("Up")
        heard.wait(("object:state-changed:focused", "menu-item", PERIODS_MENU[-1]), "↑")
        self.press("Return")
        heard.wait(("object:state-changed:focused", "table", JOURNAL_TITLE), "Enter")
        heard.wait(("object:state-changed:focused", "table-cell", "1"), "the current cell")
        wait_until(lambda: self.column(table, 3) == ["3", "2", "1"], DEADLINE,
                   lambda: f"the rows sorted by «Периодов» descending ({self.column(table, 3)})")
        self.assertEqual(self.column(table, 0), ["2", "1", "3"])

        # Shift+F10 opens the same menu again, heard again, with the column it is on
        self.press("Left")
        heard.wait(("object:state-changed:focused", "table-cell", "Расчёт"), "←")
        self.press("shift+F10")
        item = heard.wait(("object:state-changed:focused", "menu-item", "Подставить"),
                          "Shift+F10")
        menu = item.get_parent()
        menu.clear_cache()
        self.assertEqual([a.get_name() for a in descendants(menu)
                          if a.get_role() == Atspi.Role.MENU_ITEM][-2:],
                         ["Сортировать по столбцу «Режим» по возрастанию",
                          "Сортировать по столбцу «Режим» по убыванию"])
        self.press("Escape")
        heard.wait(("object:state-changed:focused", "table", JOURNAL_TITLE), "Esc in the menu")
        heard.wait(("object:state-changed:focused", "table-cell", "Расчёт"), "the current cell")
        self.assertIn(Atspi.StateType.SHOWING, states(window))
        self.press("Right")
        heard.wait(("object:state-changed:focused", "table-cell", "1"), "→")

        # Delete: the current row (n = 1, the last in this order) goes, the one before is said
        self.press("Delete")
        heard.wait(("object:state-changed:focused", "table-cell", "2"), "Delete")
        wait_until(lambda: self.column(table, 3) == ["3", "2"], DEADLINE,
                   lambda: f"the row of n = 1 removed ({self.column(table, 3)})")
        # Ctrl+Z: back in its place, said
        self.press("ctrl+z")
        heard.wait(("object:state-changed:focused", "table-cell", "1"), "Ctrl+Z")
        wait_until(lambda: self.column(table, 3) == ["3", "2", "1"], DEADLINE,
                   lambda: f"the row of n = 1 back ({self.column(table, 3)})")
        self.assertEqual(self.column(table, 0), ["2", "1", "3"])

        # Esc closes the journal
        self.press("Escape")
        heard.wait(("window:deactivate", "dialog", JOURNAL_TITLE), "Esc")
        wait_until(lambda: Atspi.StateType.SHOWING not in states(window), DEADLINE,
                   "the journal's window to go")

        # Ctrl+J brings it back from the main window, and Ctrl+W closes it
        self.app.key("ctrl+j")
        heard.wait(("window:activate", "dialog", JOURNAL_TITLE), "Ctrl+J again")
        self.press("ctrl+w")
        heard.wait(("window:deactivate", "dialog", JOURNAL_TITLE), "Ctrl+W")
        wait_until(lambda: Atspi.StateType.SHOWING not in states(window), DEADLINE,
                   "the journal's window to go")


if __name__ == "__main__":
    try:
        unittest.main(argv=sys.argv, verbosity=2)
    except E2eError as error:
        sys.exit(f"e2e: {error}")

"""The graph by keyboard and by ear, read back through the accessibility bus: the readout's
lines beside the graph, the keys' walk on the surface, and the context menus with their items
while they are open: the graph's after Shift+F10, the result field's (which takes no focus)
after a right click."""

import sys
import unittest

from rentcalc_e2e import (DEADLINE, INPUTS, SUMMA, Atspi, E2eError, GLib, Rentcalc,
                          descendants, extents, states, wait_until)

GRAPH_MENU = ["Копировать изображение", "Сохранить изображение…", "Копировать значения",
              "Сохранить значения…", "Печать…", "Показывать шкалу", "Прослушать график",
              "Звук при обходе графика"]


class GraphKeysTest(unittest.TestCase):
    def setUp(self):
        self.app = Rentcalc()
        self.addCleanup(lambda: self.app.kill())
        self.app.start()
        self.app.key("ctrl+g")
        wait_until(lambda: all(self.app.read(n) == "" for n in INPUTS), DEADLINE, "ctrl+g")
        for name, text in zip(INPUTS, ["2", "10", "1000", "5", "1", "1"]):
            self.app.fill(name, text)
        self.app.click(self.app.button())
        wait_until(lambda: self.app.read(SUMMA) == "2150", DEADLINE, "the graph's largest value")

    def labels(self):
        return [a.get_name() for a in descendants(self.app.frame)
                if a.get_role() == Atspi.Role.LABEL and Atspi.StateType.SHOWING in
                set(a.get_state_set().get_states())]

    def menu_items(self, control, open_only=False):
        """The names of the items of the popup menus that a control holds while they are open
        (with open_only, of those that show: the menu bar's menus are held, shut, too)."""
        control.clear_cache()
        found = []
        for menu in descendants(control):
            if menu.get_role() != Atspi.Role.POPUP_MENU:
                continue
            if open_only and Atspi.StateType.SHOWING not in states(menu):
                continue
            found += [a.get_name() for a in descendants(menu)
                      if a.get_role() == Atspi.Role.MENU_ITEM and a.get_name()]
        return found

    def test_readout_lines_after_a_graph(self):
        lines = wait_until(lambda: "Наименьшее значение: 0 при n = 0" in self.labels()
                           and self.labels(), DEADLINE,
                           lambda: f"the readout (labels {self.labels()})")
        for line in ["По горизонтали: n от 0 до 2, шаг 1, 3 значения",
                     "По вертикали: от 0 внизу до 2150 вверху",
                     "Наименьшее значение: 0 при n = 0"]:
            self.assertIn(line, lines)

    def test_keys_walk_the_graph_and_tell_each_point(self):
        # the button has the focus after its click; the surface is the next Tab stop
        self.app.key("Tab")
        surface = self.app.drawing_surface()
        wait_until(lambda: self.app.has_focus(surface), DEADLINE, "the focus on the surface")
        # what a screen reader hears of: the name changes the program announces on the bus
        told = []
        listener = Atspi.EventListener.new(
            lambda event: told.append(event.source.get_name()) if event.source else None)
        listener.register("object:property-change:accessible-name")
        self.addCleanup(lambda: listener.deregister("object:property-change:accessible-name"))
        context = GLib.MainContext.default()

        def heard(text):
            while context.iteration(False):
                pass
            return text in told
        self.app.key("Right")
        wait_until(lambda: heard("График: n = 1 — 1000"), DEADLINE,
                   lambda: f"a name change telling n = 1 (heard {told})")
        wait_until(lambda: "n = 1 — 1000" in self.labels(), DEADLINE,
                   lambda: f"the point n = 1 in the readout (labels {self.labels()})")
        wait_until(lambda: surface.get_name() == "График: n = 1 — 1000", DEADLINE,
                   lambda: f"the surface's name to tell the point (is {surface.get_name()!r})")
        self.app.key("End")
        wait_until(lambda: surface.get_name() == "График: n = 2 — 2150", DEADLINE,
                   lambda: f"the surface's name to tell the last point ({surface.get_name()!r})")

    def test_a_walk_past_either_end_is_heard_and_shown(self):
        self.app.key("Tab")
        surface = self.app.drawing_surface()
        told = []
        listener = Atspi.EventListener.new(
            lambda event: told.append(event.source.get_name()) if event.source else None)
        listener.register("object:property-change:accessible-name")
        self.addCleanup(lambda: listener.deregister("object:property-change:accessible-name"))
        context = GLib.MainContext.default()

        def heard():
            while context.iteration(False):
                pass
            return [name for name in told if name.startswith("График")]
        wait_until(lambda: self.app.has_focus(surface), DEADLINE, "the focus on the surface")
        wait_until(lambda: surface.get_name() == "График: n = 0 — 0", DEADLINE,
                   lambda: f"the focus's first point in the name (is {surface.get_name()!r})")
        heard()
        told.clear()
        # each key that can go past an end, at that end: a grid of three values has a page of
        # one; a key pressed again at the same end is heard again
        steps = [("Left", "Начало графика. n = 0 — 0"),
                 ("Prior", "Начало графика. n = 0 — 0"),
                 ("End", "n = 2 — 2150"),
                 ("Right", "Конец графика. n = 2 — 2150"),
                 ("Next", "Конец графика. n = 2 — 2150"),
                 ("Right", "Конец графика. n = 2 — 2150")]
        expected = []
        for key, text in steps:
            self.app.key(key)
            expected.append("График: " + text)
            wait_until(lambda: heard() == expected, DEADLINE,
                       lambda: f"{key} to be heard as {expected[-1]!r} (heard {heard()})")
            wait_until(lambda: text in self.labels(), DEADLINE,
                       lambda: f"{key} to show {text!r} in the readout (labels {self.labels()})")
            self.assertEqual(surface.get_name(), "График: " + text)
            print(f"\n-- {key}: the surface's name told as {heard()[-1]!r}", flush=True)

    def test_shift_f10_opens_the_graphs_menu_with_its_items(self):
        self.app.key("Tab")
        surface = self.app.drawing_surface()
        wait_until(lambda: self.app.has_focus(surface), DEADLINE, "the focus on the surface")
        self.app.key("shift+F10")
        items = wait_until(lambda: self.menu_items(surface), DEADLINE,
                           "the graph's context menu on the accessibility bus")
        self.assertEqual(items, GRAPH_MENU)
        self.app.key("Escape")
        wait_until(lambda: not self.menu_items(surface), DEADLINE, "the menu to close")

    def test_the_result_fields_menu_is_in_the_tree_while_open(self):
        x, y, w, h = extents(self.app.field(SUMMA))
        self.app.click_at(x + w // 2, y + h // 2, button=3)
        items = wait_until(lambda: self.menu_items(self.app.frame, open_only=True), DEADLINE,
                           "the result's context menu on the accessibility bus")
        self.assertEqual(items, ["Копировать"])
        self.app.key("Escape")
        wait_until(lambda: not self.menu_items(self.app.frame, open_only=True), DEADLINE,
                   "the menu to close")


if __name__ == "__main__":
    try:
        unittest.main(argv=sys.argv, verbosity=2)
    except E2eError as error:
        sys.exit(f"e2e: {error}")

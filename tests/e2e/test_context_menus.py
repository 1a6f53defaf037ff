"""The context menus as a screen reader finds them: the graph's and the result field's, each
opened three times across two graphs, every time in the accessibility tree with its own items
showing and nothing of an earlier opening left there; an item pressed through the tree acts on
the graph shown now. What the program tells on the bus meanwhile is recorded and printed."""

import sys
import unittest

from rentcalc_e2e import (DEADLINE, INPUTS, SUMMA, Atspi, E2eError, GLib, Rentcalc,
                          descendants, extents, states, wait_until, xdotool)
from test_graph_keys import GRAPH_MENU
from test_readouts import TEN_VALUES, clipboard

THREE_VALUES = ("n\tНаращенная сумма\n"
                "0\t0\n"
                "1\t1000\n"
                "2\t2150\n")

# what a screen reader listens to when a menu opens, closes and an item is pressed
EVENTS = ["object:state-changed:showing", "object:state-changed:focused",
          "object:children-changed", "object:property-change:accessible-name", "focus:",
          "window:activate"]


def describe(accessible):
    try:
        return f"{accessible.get_role_name()} {accessible.get_name()!r}"
    except GLib.Error:
        return "a gone object"


def gone(accessible):
    """Whether an object that the tree once held is gone from the program: the bus answers
    for it no more, or answers that it is defunct."""
    try:
        accessible.clear_cache()
        return Atspi.StateType.DEFUNCT in set(accessible.get_state_set().get_states()) or \
            accessible.get_role() == Atspi.Role.INVALID
    except GLib.Error:
        return True


class Heard:
    """The events the program sends on the accessibility bus, in their order, as
    (event type, source's role and name, detail, text)."""

    def __init__(self, test):
        self.events = []
        self._context = GLib.MainContext.default()
        self._listener = Atspi.EventListener.new(self._note)
        for kind in EVENTS:
            self._listener.register(kind)
            test.addCleanup(self._listener.deregister, kind)

    def _note(self, event):
        text = event.any_data if isinstance(event.any_data, str) else ""
        self.events.append((event.type, describe(event.source) if event.source else "",
                            event.detail1, text))

    def pump(self):
        while self._context.iteration(False):
            pass
        return self.events

    def take(self):
        """The events heard since the last take."""
        taken, self.events = self.pump(), []
        return taken


class ContextMenusTest(unittest.TestCase):
    def setUp(self):
        self.app = Rentcalc()
        self.addCleanup(lambda: self.app.kill())
        self.app.start()
        self.heard = Heard(self)
        self.log = []

    def note(self, step):
        events = self.heard.take()
        self.log.append((step, events))
        print(f"\n-- {step}", flush=True)
        for event in events:
            print(f"   {event}", flush=True)

    def draw(self, values, largest):
        self.app.key("ctrl+g")
        wait_until(lambda: all(self.app.read(n) == "" for n in INPUTS), DEADLINE,
                   "ctrl+g to empty the fields")
        for name, text in zip(INPUTS, values):
            self.app.fill(name, text)
        self.app.click(self.app.button())
        wait_until(lambda: self.app.read(SUMMA) == largest, DEADLINE,
                   lambda: f"the graph's largest value {largest!r} "
                           f"(shows {self.app.read(SUMMA)!r})")

    def open_menus(self, control):
        """The popup menus that the control holds in the tree, each with its items."""
        control.clear_cache()
        return [(menu, [a for a in descendants(menu) if a.get_role() == Atspi.Role.MENU_ITEM])
                for menu in descendants(control) if menu.get_role() == Atspi.Role.POPUP_MENU]

    def showing_items(self, control, names):
        """The items of the one menu the control holds, once it holds exactly one, shows it,
        and shows these items in this order; None until then."""
        menus = self.open_menus(control)
        if len(menus) != 1:
            return None
        menu, items = menus[0]
        if Atspi.StateType.SHOWING not in states(menu):
            return None
        if [a.get_name() for a in items] != names:
            return None
        if not all(Atspi.StateType.SHOWING in states(a) for a in items):
            return None
        return items

    def menu_state(self, control):
        return [(describe(menu), [(a.get_name(), sorted(s.value_nick for s in states(a)))
                                  for a in items])
                for menu, items in self.open_menus(control)]

    def wait_menu(self, control, names, what):
        return wait_until(lambda: self.showing_items(control, names), DEADLINE,
                          lambda: f"{what} in the tree with {names} showing "
                                  f"(the tree holds {self.menu_state(control)})")

    def focus_first_item(self, name):
        """Down in the open menu, which holds the keyboard: its first item takes the focus, and
        a screen reader hears its name."""
        xdotool("key", "Down")
        wanted = ("focus:", f"menu item {name!r}")
        wait_until(lambda: wanted in [e[:2] for e in self.heard.pump()], DEADLINE,
                   lambda: f"the focus on the item {name!r} told on the bus "
                           f"(heard {self.heard.events})")

    def close_menu(self, control, earlier):
        """Esc, then nothing of this or an earlier opening in the tree."""
        xdotool("key", "Escape")
        wait_until(lambda: not self.open_menus(control), DEADLINE,
                   lambda: f"the menu to leave the tree (holds {self.menu_state(control)})")
        wait_until(lambda: all(gone(item) for item in earlier), DEADLINE,
                   lambda: "the closed menus' items to be gone from the program (still there: "
                           f"{[describe(a) for a in earlier if not gone(a)]})")

    def focus_surface(self):
        # the button has the focus after its click; the surface is the next Tab stop
        surface = self.app.drawing_surface()
        self.app.key("Tab")
        wait_until(lambda: self.app.has_focus(surface), DEADLINE, "the focus on the surface")
        return surface

    def right_click(self, accessible):
        x, y, w, h = extents(accessible)
        self.app.click_at(x + w // 2, y + h // 2, button=3)

    def test_the_graphs_menu_at_every_opening(self):
        self.draw(["2", "10", "1000", "5", "1", "1"], "2150")
        surface = self.focus_surface()
        self.note("the first graph drawn, the focus on the surface")
        seen = []

        self.app.key("shift+F10")
        first = self.wait_menu(surface, GRAPH_MENU, "the graph's menu after Shift+F10")
        self.focus_first_item(GRAPH_MENU[0])
        self.note("Shift+F10 on the surface: the menu open")
        seen += first
        self.close_menu(surface, seen)
        self.note("Esc: the menu closed")

        self.app.key("Menu")
        second = self.wait_menu(surface, GRAPH_MENU, "the graph's menu after the Menu key")
        self.focus_first_item(GRAPH_MENU[0])
        self.note("the Menu key on the surface: the menu open again")
        seen += second
        self.close_menu(surface, seen)
        self.note("Esc: the menu closed")

        self.draw(["1", "10", "1000", "5", "1", "0.1"], "1000")
        self.note("the second graph drawn")
        self.right_click(surface)
        third = self.wait_menu(surface, GRAPH_MENU, "the graph's menu after a right click")
        self.focus_first_item(GRAPH_MENU[0])
        self.note("a right click on the surface: the menu open a third time")
        for item in seen:
            self.assertTrue(gone(item), f"{describe(item)} of an earlier opening is still there")
        # an item of the first opening, pressed now, does nothing: least of all copy the
        # first graph's values
        try:
            Atspi.Action.do_action(first[GRAPH_MENU.index("Копировать значения")], 0)
        except GLib.Error:
            pass
        self.note("the first opening's «Копировать значения» pressed through the bus")
        self.assertNotEqual(clipboard(), THREE_VALUES)

        copy = third[GRAPH_MENU.index("Копировать значения")]
        Atspi.Action.do_action(copy, 0)
        wait_until(lambda: clipboard() == TEN_VALUES, DEADLINE,
                   lambda: f"the clipboard to hold the second graph's values "
                           f"(holds {clipboard()!r})")
        # the press closes the menu as a click does
        wait_until(lambda: not self.open_menus(surface), DEADLINE,
                   lambda: f"the menu to close after the press (holds {self.menu_state(surface)})")
        self.note("«Копировать значения» pressed through the tree")
        self.assertTrue(all(gone(item) for item in third))

    def test_the_result_fields_menu_at_every_opening(self):
        self.draw(["2", "10", "1000", "5", "1", "1"], "2150")
        summa = self.app.field(SUMMA)
        # the result's menu is listed under the field's parent, the window's client area
        area = summa.get_parent()
        self.note("the first graph drawn")
        seen = []
        for step in ["first", "second"]:
            self.right_click(summa)
            items = self.wait_menu(area, ["Копировать"],
                                   f"the result's menu at its {step} opening")
            self.focus_first_item("Копировать")
            self.note(f"a right click on the result: the menu open, its {step} opening")
            seen += items
            self.close_menu(area, seen)
            self.note("Esc: the menu closed")

        self.draw(["1", "10", "1000", "5", "1", "0.1"], "1000")
        self.note("the second graph drawn")
        self.right_click(summa)
        third = self.wait_menu(area, ["Копировать"], "the result's menu a third time")
        self.focus_first_item("Копировать")
        self.note("a right click on the result: the menu open a third time")
        for item in seen:
            self.assertTrue(gone(item), f"{describe(item)} of an earlier opening is still there")
        Atspi.Action.do_action(third[0], 0)
        wait_until(lambda: clipboard() == "1000", DEADLINE,
                   lambda: f"the clipboard to hold the second graph's 1000 "
                           f"(holds {clipboard()!r})")
        wait_until(lambda: not self.open_menus(area), DEADLINE,
                   "the menu to close after the press")
        self.note("«Копировать» pressed through the tree")


if __name__ == "__main__":
    try:
        unittest.main(argv=sys.argv, verbosity=2)
    except E2eError as error:
        sys.exit(f"e2e: {error}")

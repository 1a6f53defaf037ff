"""The real window from a user's seat: its sizes in the three states, a calculation typed in,
the warning box for bad inputs, the clearing option, the character filter, and "Выход"."""

import re
import subprocess
import sys
import unittest

from rentcalc_e2e import (COUNT_BUTTON, DEADLINE, GRAPH_STEP, INPUTS, MENU_CALCULATION,
                          MENU_CLEAR_OPTION, MENU_EXIT, MENU_GRAPH, MENU_JOURNAL, MENU_MODES,
                          MENU_SERVICE, MENU_SOLVE, OVERFLOW_TITLE, PAYS_QTY, PERCENT_RATE,
                          PERIOD_QTY, SUMMA, TEMP_GROW, WARNING_TITLE, YEAR_RENT, Atspi, E2eError,
                          Rentcalc, descendants, extents, states, wait_until)

CALCULATION_FRAME = "Параметры расчёт показателя"
GRAPH_FRAME = "Параметры построения графика"

# What shows below the menu bar, in pixels at 96 dpi, the toolkit's resolution on this X server.
SCREEN_DPI = 96
CALCULATION_BELOW_MENU = 306
GRAPH_BELOW_MENU = 451

LINE_PERIOD = "Неверно задано Количество периодов наращения"
LINE_RATE = "Неверно задана Годовая процентная ставка"
LINE_RENT = "Неверно задан Годовой взнос ренты"
LINE_GROW = "Неверно задан Темп роста за период"
LINE_PAYS = "Неверно задано Число платежей в год"
LINE_STEP = "Неверно задан Шаг графика"


def inside(rect, window):
    x, y, w, h = rect
    wx, wy, ww, wh = window
    return w > 0 and h > 0 and x >= wx and y >= wy and x + w <= wx + ww and y + h <= wy + wh


def screen_dpi():
    """The logical resolution the toolkit takes on this X server: the Xft.dpi resource, 96 when
    it is not set."""
    out = subprocess.run(["xprop", "-root", "RESOURCE_MANAGER"], capture_output=True, text=True,
                         timeout=DEADLINE).stdout
    match = re.search(r"Xft\.dpi:\s*([0-9.]+)", out)
    return float(match.group(1)) if match else 96


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.app = Rentcalc()
        self.addCleanup(lambda: self.app.kill())  # the app a test started last
        self.app.start()

    # ----- helpers

    def enter_mode(self, how, mode):
        if how == "shortcut":
            self.app.key("ctrl+i" if mode == "I" else "ctrl+g")
        else:
            self.app.choose(MENU_CALCULATION if mode == "I" else MENU_GRAPH)

    def frame_caption(self):
        return [a.get_name() for a in _panels(self.app.frame)]

    def wait_frame_caption(self, caption):
        wait_until(lambda: caption in self.frame_caption(), DEADLINE,
                   lambda: f"the parameter frame titled {caption!r} "
                           f"(frames: {self.frame_caption()})")

    def fill_all(self, values):
        for name, text in zip(INPUTS, values):
            if text is not None:
                self.app.fill(name, text)

    def press_count(self):
        self.app.click(self.app.button())

    def wait_result(self, expected):
        wait_until(lambda: self.app.read(SUMMA) == expected, DEADLINE,
                   lambda: f"{SUMMA!r} to show {expected!r} (shows {self.app.read(SUMMA)!r})")

    def below_menu_bar(self):
        """How many pixels of the window lie below the bottom of its menu bar."""
        x, y, width, height = self.app.geometry()
        bar = [a for a in descendants(self.app.frame) if a.get_role() == Atspi.Role.MENU_BAR]
        self.assertEqual(len(bar), 1)
        _, bar_y, _, bar_height = extents(bar[0])
        return y + height - (bar_y + bar_height)

    def assert_fixed_size(self, state):
        """The window cannot be resized, minimized or maximized by a window manager."""
        x, y, width, height = self.app.geometry()
        hints = self.app.window_manager_hints()
        self.assertEqual((hints.get("minimum"), hints.get("maximum")),
                         ((width, height), (width, height)),
                         f"size hints in {state} do not fix the size {width}x{height}")
        self.assertIsNotNone(hints.get("functions"), "no Motif hints: a minimize button shows")
        self.assertEqual(hints["functions"] & (8 | 16), 0,
                         f"minimize or maximize allowed in {state}")
        if hints.get("decorations") is not None:
            self.assertEqual(hints["decorations"] & (32 | 64), 0,
                             f"minimize or maximize button in {state}")

    # ----- tests

    def test_starts_with_only_the_menu_bar_showing(self):
        window = self.app.geometry()
        menu_bar = [a for a in descendants(self.app.frame) if a.get_role() == Atspi.Role.MENU_BAR]
        self.assertEqual(len(menu_bar), 1)
        self.assertTrue(inside(extents(menu_bar[0]), window),
                        f"menu bar {extents(menu_bar[0])} not inside the window {window}")
        # nothing below the menu bar: the window ends where the menu bar ends
        bar_bottom = extents(menu_bar[0])[1] + extents(menu_bar[0])[3]
        self.assertLessEqual(window[1] + window[3], bar_bottom + 2,
                             f"the initial window {window} shows more than its menu bar "
                             f"{extents(menu_bar[0])}")
        self.assertEqual(self.frame_caption(), ["Расчет показателя"])
        # a window manager activates a new window; with none here the test does it
        self.app.focus_window()
        wait_until(lambda: self.app.has_focus(self.app.field(PERIOD_QTY)), DEADLINE,
                   f"the focus in {PERIOD_QTY!r} when the window first shows")

    def test_modes_change_the_window_height(self):
        cases = [("shortcut", "Ctrl+I and Ctrl+G"), ("menu", "menu entries chosen with the mouse")]
        for how, row in cases:
            with self.subTest(row):
                self.app.kill()
                self.app = Rentcalc()
                self.app.start()
                initial = self.app.height()
                width = self.app.geometry()[2]
                self.assertEqual(screen_dpi(), SCREEN_DPI, "the resolution the window is laid out at")
                self.assert_fixed_size("the initial state")

                self.enter_mode(how, "G")
                graph = self.app.wait_height(lambda h: h > initial,
                                             "the window to grow in graph mode")
                self.wait_frame_caption(GRAPH_FRAME)
                self.assertEqual(self.below_menu_bar(), GRAPH_BELOW_MENU,
                                 "pixels below the menu bar in graph mode")
                self.assertTrue(self.app.is_enabled(self.app.field(GRAPH_STEP)))
                # the surface has no name: it is found by where it lies while it shows
                surface = self.app.drawing_surface()
                self.assertTrue(self.app.is_showing(surface))
                self.assertTrue(inside(extents(surface), self.app.geometry()),
                                f"drawing surface {extents(surface)} not inside "
                                f"{self.app.geometry()}")
                self.assert_fixed_size("graph mode")

                self.enter_mode(how, "I")
                calculation = self.app.wait_height(lambda h: initial < h < graph,
                                                   "the window to shrink in calculation mode")
                self.wait_frame_caption(CALCULATION_FRAME)
                self.assertEqual(self.below_menu_bar(), CALCULATION_BELOW_MENU,
                                 "pixels below the menu bar in calculation mode")
                window = self.app.geometry()
                for name in INPUTS + [SUMMA]:
                    self.assertTrue(inside(extents(self.app.field(name)), window),
                                    f"{name!r} {extents(self.app.field(name))} not inside {window}")
                self.assertTrue(inside(extents(self.app.button()), window))
                self.assertFalse(self.app.is_enabled(self.app.field(GRAPH_STEP)))
                self.assertTrue(self.app.is_enabled(self.app.field(PAYS_QTY)))
                self.assertFalse(self.app.is_showing(surface),
                                 "drawing surface shown in calculation mode")
                self.assert_fixed_size("calculation mode")
                self.assertEqual(self.app.geometry()[2], width, "the width changed")

                self.enter_mode(how, "G")
                self.app.wait_height(lambda h: h == graph,
                                     f"the window back at the graph height {graph}")
                wait_until(lambda: self.app.is_showing(surface), DEADLINE,
                           "the drawing surface to show again")
                self.enter_mode(how, "I")
                self.app.wait_height(lambda h: h == calculation,
                                     f"the window back at the calculation height {calculation}")

    def test_calculation_shows_the_accumulated_sum(self):
        cases = [
            # each row's result differs from the one before, so that it must be new
            ("fields clicked and typed, button clicked",
             ["2", "10", "1000", "5", "1"], "click", "2150"),
            ("half-yearly payments over one year",
             ["1", "10", "1000", "5", "2"], "click", "2098.809"),
            ("Enter between fields, focused button pressed with Space",
             ["2", "10", "1000", "5", "1"], "enter", "2150"),
            ("quarterly payments over ten years, growth typed with a decimal point",
             ["10", "12", "100", "3.0", "4"], "enter", "12369.92"),
        ]
        self.app.key("ctrl+i")
        self.wait_frame_caption(CALCULATION_FRAME)
        for row, values, how, expected in cases:
            with self.subTest(row):
                if how == "click":
                    self.fill_all(values)
                    self.press_count()
                else:
                    for name in INPUTS[:5]:
                        self.app.fill(name, "")
                    self.app.click(self.app.field(PERIOD_QTY))
                    for value in values:
                        self.app.type(value)
                        self.app.key("Return")
                    self.assertEqual([self.app.read(name) for name in INPUTS[:5]], values)
                    wait_until(lambda: self.app.has_focus(self.app.button()), DEADLINE,
                               "Enter in the last field to move the focus to the button")
                    self.app.key("space")
                self.wait_result(expected)
                self.assertEqual(self.app.dialogs(), [])

    def test_result_uses_the_decimal_separator_of_the_locale(self):
        # the inputs take a point whatever the locale; only the result follows it
        cases = [("C locale: point", "C.UTF-8", "2098.809"),
                 ("Russian locale: comma", "ru_RU.UTF-8", "2098,809")]
        for row, locale, expected in cases:
            with self.subTest(row):
                self.app.kill()
                self.app = Rentcalc(extra_env={"LC_ALL": locale, "LANG": locale})
                self.app.start()
                self.app.focus_window()
                self.app.key("ctrl+i")
                self.wait_frame_caption(CALCULATION_FRAME)
                self.fill_all(["1", "10", "1000", "5.0", "2"])
                self.press_count()
                self.wait_result(expected)

    def test_invalid_inputs_bring_one_warning_box(self):
        all_calc = [LINE_PERIOD, LINE_RATE, LINE_RENT, LINE_GROW, LINE_PAYS]
        cases = [
            ("calculation mode, all fields empty", "I", [None] * 6, all_calc, "button"),
            ("graph mode, all fields empty", "G", [None] * 6, all_calc + [LINE_STEP], "Return"),
            ("lone point, zero and lone minus sign read as zero", "I",
             [".", "0", "1000", "-", "0.5", None], [LINE_PERIOD, LINE_RATE, LINE_GROW], "button"),
            ("graph mode, only the step missing", "G",
             ["2", "10", "1000", "5", "1", None], [LINE_STEP], "button"),
        ]
        for row, mode, values, lines, close in cases:
            with self.subTest(row):
                self.app.key("ctrl+i" if mode == "I" else "ctrl+g")
                self.wait_frame_caption(CALCULATION_FRAME if mode == "I" else GRAPH_FRAME)
                wait_until(lambda: all(self.app.read(n) == "" for n in INPUTS), DEADLINE,
                           "the fields to be emptied by the mode change")
                self.fill_all(values)
                before = self.app.read(SUMMA)
                self.press_count()
                box = self.app.wait_dialog()
                self.assertEqual(box.title, WARNING_TITLE)
                self.assertEqual(box.lines(), lines)
                self.assertTrue(box.has_warning_icon(), "the warning box shows no icon")
                self.assertEqual(len(self.app.dialogs()), 1)
                if close == "button":
                    box.press_ok()
                else:
                    self.app.key_in_dialog(box, "Return")
                self.app.wait_no_dialog()
                # with no window manager here, nobody hands the activation back to the window
                self.assertTrue(self.app.activate(), "a box showed after the warning box")
                wait_until(lambda: self.app.has_focus(self.app.field(PERIOD_QTY)), DEADLINE,
                           f"the focus back in {PERIOD_QTY!r} after the box")
                self.assertEqual(self.app.read(SUMMA), before)

    def test_rejected_calculation_keeps_the_shown_result(self):
        self.app.key("ctrl+i")
        self.wait_frame_caption(CALCULATION_FRAME)
        self.fill_all(["2", "10", "1000", "5", "1"])
        self.press_count()
        self.wait_result("2150")
        self.app.fill(YEAR_RENT, "")
        self.press_count()
        box = self.app.wait_dialog()
        self.assertEqual((box.title, box.lines()), (WARNING_TITLE, [LINE_RENT]))
        box.press_ok()
        self.app.wait_no_dialog()
        self.assertEqual(self.app.read(SUMMA), "2150")

    def test_clearing_option_decides_whether_mode_changes_empty_the_fields(self):
        values = ["2", "10", "1000", "-2.5", "1", "0.5"]
        option = self.app.menu_item(MENU_CLEAR_OPTION)
        self.assertIn(Atspi.StateType.CHECKED, states(option), "clearing option unchecked at start")

        self.app.key("ctrl+g")
        self.wait_frame_caption(GRAPH_FRAME)
        self.fill_all(values)
        self.app.key("ctrl+g")  # the same mode again still empties them
        wait_until(lambda: [self.app.read(n) for n in INPUTS] == [""] * 6, DEADLINE,
                   "Ctrl+G to empty the six fields")

        self.fill_all(values)
        self.app.key("ctrl+d")
        wait_until(lambda: Atspi.StateType.CHECKED not in states(option), DEADLINE,
                   "Ctrl+D to remove the check mark")
        self.app.key("ctrl+i")
        self.wait_frame_caption(CALCULATION_FRAME)
        self.assertEqual([self.app.read(n) for n in INPUTS], values)
        self.assertFalse(self.app.is_enabled(self.app.field(GRAPH_STEP)))
        self.press_count()
        self.wait_result("2075")  # growth -2.5 % kept, step ignored

        self.app.choose(MENU_CLEAR_OPTION)
        wait_until(lambda: Atspi.StateType.CHECKED in states(option), DEADLINE,
                   "the menu entry to set the check mark again")
        self.app.key("ctrl+g")
        wait_until(lambda: [self.app.read(n) for n in INPUTS] == [""] * 6, DEADLINE,
                   "the fields emptied once the check mark is back")
        self.assertEqual(self.app.read(SUMMA), "2075")

    def test_fields_empty_themselves_on_a_character_not_allowed(self):
        cases = [
            ("comma after digits empties the rate", PERCENT_RATE, "12,", ""),
            ("Cyrillic letter empties the period count", PERIOD_QTY, "5ж", ""),
            ("Latin letter empties the payment", YEAR_RENT, "1e", ""),
            ("minus sign not allowed in the payment count", PAYS_QTY, "4-", ""),
            ("space empties the graph step", GRAPH_STEP, "0.5 ", ""),
            ("negative growth with a decimal point stays", TEMP_GROW, "-2.5", "-2.5"),
            ("embedded minus sign stays in the growth", TEMP_GROW, "2-5", "2-5"),
            ("digits after an emptying start afresh", PERCENT_RATE, "7,12", "12"),
        ]
        self.app.key("ctrl+g")
        self.wait_frame_caption(GRAPH_FRAME)
        for row, name, typed, expected in cases:
            with self.subTest(row):
                field = self.app.field(name)
                self.app.click(field)
                wait_until(lambda: self.app.has_focus(field), DEADLINE, f"the focus in {name!r}")
                self.app.key("ctrl+a", "BackSpace")
                self.app.type(typed)
                wait_until(lambda: self.app.read(name) == expected, DEADLINE,
                           lambda: f"{name!r} to hold {expected!r} after typing {typed!r} "
                                   f"(holds {self.app.read(name)!r})")

    def test_huge_inputs_leave_the_calculation_working(self):
        big = "9" * 400
        overflow = [(OVERFLOW_TITLE, "Ошибка при вычислении!", False)]
        # (row, mode, field, text put in by paste, text the field then holds, boxes, result);
        # None: the program's own choice, only checked for not failing
        cases = [
            ("400-digit period count overflows the formula", "I", PERIOD_QTY, big, big,
             overflow, "0"),
            ("2000 years: the sum exceeds single precision", "I", PERIOD_QTY, "2000", "2000",
             overflow, None),
            ("32768-digit period count, longer than a 16-bit count", "I", PERIOD_QTY,
             "1" * 32768, "1" * 32768, overflow, "0"),
            ("40000 characters ending in a letter are emptied", "I", PERIOD_QTY,
             "1" * 39999 + "x", "", [(WARNING_TITLE, LINE_PERIOD, True)], "2150"),
            ("400-digit payment", "I", YEAR_RENT, big, big, None, None),
            ("400-digit interest rate", "I", PERCENT_RATE, big, big, None, None),
            ("400-digit growth rate", "I", TEMP_GROW, big, big, None, None),
            ("400-digit payment count", "I", PAYS_QTY, big, big, None, None),
        ]
        self.check_huge_inputs(cases)

    def test_huge_inputs_leave_the_graph_working(self):
        big = "9" * 400
        cases = [
            ("400-digit period count", "G", PERIOD_QTY, big, big, None, None),
            ("400-digit growth rate", "G", TEMP_GROW, big, big, None, None),
            ("400-digit graph step", "G", GRAPH_STEP, big, big, None, None),
            ("32768-digit payment", "G", YEAR_RENT, "7" * 32768, "7" * 32768, None, None),
            ("step of 1E-41: the grid counter stalls", "G", GRAPH_STEP, "0." + "0" * 40 + "1",
             "0." + "0" * 40 + "1", None, None),
        ]
        self.check_huge_inputs(cases)

    def check_huge_inputs(self, cases):
        normal = dict(zip(INPUTS, ["2", "10", "1000", "5", "1", "1"]))
        mode_now = None
        for row, mode, name, pasted, held, boxes, result in cases:
            with self.subTest(row):
                if mode != mode_now:
                    self.app.focus_window()
                    self.app.key("ctrl+i" if mode == "I" else "ctrl+g")
                    self.wait_frame_caption(CALCULATION_FRAME if mode == "I" else GRAPH_FRAME)
                    for field in INPUTS if mode == "G" else INPUTS[:5]:
                        self.app.fill(field, normal[field])
                    mode_now = mode
                self.app.fill(name, "")
                self.app.paste(pasted)
                wait_until(lambda: len(self.app.read(name)) == len(held), DEADLINE,
                           lambda: f"{name!r} to hold {len(held)} characters after the paste "
                                   f"(holds {len(self.app.read(name))})")
                self.assertEqual(self.app.read(name), held)
                self.press_count()
                seen = self.close_boxes(name)
                if boxes is not None:
                    self.assertEqual(seen, boxes)
                if result is not None:
                    self.wait_result(result)
                self.assertTrue(self.app.alive())

                # and the window still calculates as before
                self.app.focus_window()
                self.app.fill(name, normal[name])
                self.press_count()
                self.wait_result("2150")
                self.assertEqual(self.close_boxes(name), [])

    def close_boxes(self, focused):
        """Closes the boxes that «ОК» brings, one after another, and returns (title, text, icon)
        of each; the field `focused` had the focus before «ОК». Each box shows and waits for its
        OK before the window takes its next input, so they are over once the window has answered
        a click on another field, sent after «ОК», and no graph is being drawn (a graph takes
        input while it runs, and its overflow box comes at its end). A graph's progress dialog
        is waited for, not closed."""
        probe = self.app.field(next(n for n in INPUTS if n != focused))
        seen = []

        def next_box():
            boxes = self.app.dialogs()
            if boxes:
                return boxes[-1]
            return "over" if self.app.has_focus(probe) and not self.app.graph_running() else None
        x, y, _, h = extents(probe)
        while True:
            # With no window manager here, nobody hands the activation back after a box. The
            # click goes to the field's left end, which no box covers (each is centred on the
            # window), so that it never lands on a box's button.
            if self.app.activate():
                self.app.click_at(x + 8, y + h // 2)
            box = wait_until(next_box, DEADLINE, "the boxes of «ОК» to show, or the window to "
                                                 "take the click after it")
            if box == "over":
                return seen
            if box.accessible.get_role() == Atspi.Role.ALERT:
                seen.append((box.title, box.text().strip(), box.has_warning_icon()))
                box.press_ok()
            # a click that the box held back, or that came before a graph's end, is sent again
            wait_until(lambda: not self.app.shows(box), DEADLINE, f"the box {box.title!r} to go")

    def test_exit_ends_the_program_with_status_zero(self):
        cases = [("right after start", None), ("in calculation mode after a result", "I"),
                 ("in graph mode", "G")]
        for row, mode in cases:
            with self.subTest(row):
                self.app.kill()
                self.app = Rentcalc()
                self.app.start()
                if mode == "I":
                    self.app.key("ctrl+i")
                    self.wait_frame_caption(CALCULATION_FRAME)
                    self.fill_all(["2", "10", "1000", "5", "1"])
                    self.press_count()
                    self.wait_result("2150")
                elif mode == "G":
                    self.app.choose(MENU_GRAPH)
                    self.wait_frame_caption(GRAPH_FRAME)
                self.assertEqual(self.app.exit_via_menu(), 0)

    def test_keyboard_reaches_every_entry_of_the_menu_bar(self):
        """F10 opens the first menu; the arrows walk «Режимы работы», «Сервис» and «Выход»;
        Enter chooses. Each menu's items are showing in the tree while it is open, and only
        then."""
        app = self.app
        app.focus_window()
        modes = [app.menu_item(n) for n in (MENU_CALCULATION, MENU_GRAPH, MENU_CLEAR_OPTION)]
        tools = [app.menu_item(n) for n in (MENU_JOURNAL, MENU_SOLVE)]
        bar = {n: app.menu_item(n) for n in (MENU_MODES, MENU_SERVICE, MENU_EXIT)}

        def showing(items):
            return [i.get_name() for i in items if app.is_showing(i)]

        def wait_open(name, items, closed):
            wait_until(lambda: showing(items) == [i.get_name() for i in items]
                       and showing(closed) == [] and app.has_focus(bar[name]), DEADLINE,
                       lambda: f"{name!r} open with its items (showing: "
                               f"{showing(items + closed)}, focused: "
                               f"{[n for n, a in bar.items() if app.has_focus(a)]})")

        app.key("ctrl+i")
        self.wait_frame_caption(CALCULATION_FRAME)
        app.key("F10")
        wait_open(MENU_MODES, modes, tools)
        app.key("Right")
        wait_open(MENU_SERVICE, tools, modes)
        app.key("Right")
        wait_open(MENU_EXIT, [], modes + tools)
        app.key("Left")
        wait_open(MENU_SERVICE, tools, modes)
        # Escape closes the menu, a second one leaves the bar: the keys are the field's again
        app.key("Escape")
        wait_until(lambda: showing(tools) == [], DEADLINE, "Escape to close «Сервис»")
        app.key("Escape")
        wait_until(lambda: app.has_focus(app.field(PERIOD_QTY)), DEADLINE,
                   f"the focus back in {PERIOD_QTY!r} after the menu bar")
        app.type("7")
        wait_until(lambda: app.read(PERIOD_QTY) == "7", DEADLINE,
                   lambda: f"the typed 7 in {PERIOD_QTY!r} (holds {app.read(PERIOD_QTY)!r})")
        app.key("F10")
        wait_open(MENU_MODES, modes, tools)
        app.key("Right")
        wait_open(MENU_SERVICE, tools, modes)
        app.key("Return")
        wait_until(lambda: app.top_windows(MENU_JOURNAL), DEADLINE,
                   "Enter on «Журнал расчётов» to open the journal")
        app.kill()

        # Alt, then the arrows, reach «Выход», and Enter there ends the program
        self.app = app = Rentcalc()
        app.start()
        app.focus_window()
        bar = {n: app.menu_item(n) for n in (MENU_MODES, MENU_SERVICE, MENU_EXIT)}
        app.key("alt")
        wait_until(lambda: app.has_focus(bar[MENU_MODES]), DEADLINE, "Alt on the menu bar")
        app.key("Right")
        wait_until(lambda: app.has_focus(bar[MENU_SERVICE]), DEADLINE, "«Сервис» after Right")
        app.key("Right")
        wait_until(lambda: app.has_focus(bar[MENU_EXIT]), DEADLINE, "«Выход» after Right")
        app.key("Return")
        self.assertEqual(app.wait_exit(), 0)

    def test_closing_the_window_ends_the_program_with_status_zero(self):
        cases = [("right after start", None), ("in graph mode after a graph", "G")]
        for row, mode in cases:
            with self.subTest(row):
                self.app.kill()
                self.app = Rentcalc()
                self.app.start()
                if mode == "G":
                    self.app.focus_window()
                    self.app.key("ctrl+g")
                    self.wait_frame_caption(GRAPH_FRAME)
                    self.fill_all(["2", "10", "1000", "5", "1", "1"])
                    self.press_count()
                    self.wait_result("2150")
                self.assertEqual(self.app.close_window(), 0)


def _panels(frame):
    """The parameter frame (a group box): the panel that holds the button "ОК"."""
    for accessible in descendants(frame):
        if accessible.get_role() == Atspi.Role.PANEL:
            if any(c.get_role() == Atspi.Role.PUSH_BUTTON and c.get_name() == COUNT_BUTTON
                   for c in descendants(accessible)):
                yield accessible


if __name__ == "__main__":
    try:
        unittest.main(argv=sys.argv, verbosity=2)
    except E2eError as error:
        sys.exit(f"e2e: {error}")

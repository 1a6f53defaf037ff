"""Saving the graph's values while the window is closed: the close button (the window manager's
close request) during a long values save, its progress dialog up and modal, stops the save and
ends the program, leaving the old file byte for byte and no temporary file."""

import os
import sys
import tempfile
import time
import unittest

from rentcalc_e2e import (CAPTION, DEADLINE, INPUTS, SUMMA, Atspi, E2eError, Rentcalc,
                          descendants, extents, send_close_request, states, wait_until, xdotool)
from test_busy import HOGS, CpuLoad, load_a_processor

# 20 000 001 values, about 400 MB of CSV: on one processor shared with busy processes the save
# lasts seconds, so that its progress dialog shows. The save formats on up to eight threads of
# the program's, which share the processor with the busy ones: more of them join once the save
# is asked for (SAVE_HOGS), so that the program's part stays below a third and the save near two
# seconds or more.
MANY = ["20000000", "0.00001", "1", "0.00002", "1", "1"]
SAVE_HOGS = 3 * HOGS
OLD = "\ufeffn,Наращенная сумма\r\n0,0\r\n1,100\r\n".encode()
TEMPORARY = ".rentcalc-сохранение"


class ValuesSaveTest(unittest.TestCase):
    def setUp(self):
        self.cpu = cpu = load_a_processor(self)
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.app = Rentcalc(cpus={cpu})
        self.addCleanup(lambda: self.app.kill())
        self.app.start()
        self.app.focus_window()

    def menu_item(self, control, name):
        """The item `name` of the open popup menu that the control holds, or None."""
        control.clear_cache()
        for menu in descendants(control):
            if menu.get_role() != Atspi.Role.POPUP_MENU:
                continue
            if Atspi.StateType.SHOWING not in states(menu):
                continue
            for item in descendants(menu):
                if item.get_role() == Atspi.Role.MENU_ITEM and item.get_name() == name:
                    return item
        return None

    def test_closing_during_a_values_save_stops_it_and_ends_the_program(self):
        path = os.path.join(self.folder.name, "values.csv")
        with open(path, "wb") as old:
            old.write(OLD)
        self.app.key("ctrl+g")
        wait_until(lambda: self.app.is_showing(self.app.field(INPUTS[-1])), DEADLINE,
                   "graph mode")
        for name, text in zip(INPUTS, MANY):
            self.app.fill(name, text)
        self.app.press(self.app.button())
        wait_until(lambda: self.app.read(SUMMA) != "", 120, "the graph's largest value")
        wait_until(lambda: not any(d.title == CAPTION for d in self.app.dialogs()), 120,
                   "the graph's progress dialog to close")
        surface = self.app.drawing_surface()
        x, y, w, h = extents(surface)
        self.app.click_at(x + w // 2, y + h // 2, button=3)
        item = wait_until(lambda: self.menu_item(surface, "Сохранить значения…"), DEADLINE,
                          "«Сохранить значения…» in the surface's open menu")
        # by the mouse: the item's action through the bus would wait for the dialog it opens
        wait_until(lambda: extents(item)[2] > 0, DEADLINE, "the item on the screen")
        self.app.click(item)
        dialog = self.app.dialog_window("Сохранение значений")
        xdotool("windowfocus", "--sync", dialog)
        xdotool("key", "ctrl+a", "BackSpace")
        xdotool("type", "--delay", "20", path)
        xdotool("key", "Return")
        # the name is the old file's: the program asks first, and «Да» replaces it
        box = wait_until(lambda: next((d for d in self.app.dialogs()
                                       if "уже существует" in d.text()), None), DEADLINE,
                         "the question before the old file is replaced")
        self.assertEqual(box.lines(), ["Файл «values.csv» уже существует.", "Заменить его?"])
        yes = next(a for a in descendants(box.accessible)
                   if a.get_role() == Atspi.Role.PUSH_BUTTON and a.get_name() == "Да")
        x, y, w, h = extents(yes)
        # the dialogs answered, the busy ones that stretch the save join
        load = CpuLoad(self.cpu, SAVE_HOGS)
        load.__enter__()
        self.addCleanup(load.__exit__)
        self.app.click_at(x + w // 2, y + h // 2)
        temporary = path + TEMPORARY
        wait_until(lambda: os.path.exists(temporary) and os.path.getsize(temporary) > 0,
                   DEADLINE, "the save's temporary file to grow")
        wait_until(lambda: any(d.title == CAPTION for d in self.app.dialogs()), DEADLINE,
                   "the save's progress dialog")
        start = time.monotonic()
        send_close_request(self.app.wid)
        status = self.app.wait_exit()
        took = time.monotonic() - start
        self.assertEqual(status, 0)
        self.assertEqual(sorted(os.listdir(self.folder.name)), ["values.csv"])
        with open(path, "rb") as saved:
            self.assertEqual(saved.read(), OLD)
        print(f"the program ended {took:.2f} s after the request")


if __name__ == "__main__":
    try:
        unittest.main(argv=sys.argv, verbosity=2)
    except E2eError as error:
        sys.exit(f"e2e: {error}")

"""What a screen reader hears of each result, listened for on the accessibility bus as a reader
listens: the sum of a calculation, a graph drawn and a graph cancelled by the progress dialog's
«Отмена», each once, and nothing for a refused calculation. A reader speaks a notification as
it shows (object:state-changed:showing of an object of the notification role); every event of
the kinds a reader could take a result from is recorded and printed, to tell what else arrives."""

import sys
import unittest

from rentcalc_e2e import (CAPTION, DEADLINE, INPUTS, PERIOD_QTY, SUMMA, WARNING_TITLE, Atspi,
                          E2eError, GLib, Rentcalc, wait_until)
from test_busy import LONG, SHORT, load_a_processor

CANCELLED = "Построение графика отменено"
CANCEL_BUTTON = "Отмена"

# What a screen reader could take a result from: a notification showing, a name, a
# description or a text changing.
KINDS = ["object:state-changed:showing", "object:property-change:accessible-name",
         "object:property-change:accessible-description", "object:text-changed:insert",
         "object:text-changed:delete"]


class BusRecord:
    """Every event of KINDS from the program, in the order the bus delivered them, each as
    (kind, the source's role, the source's name, detail1, the text it carries)."""

    def __init__(self, test):
        self.events = []
        self._context = GLib.MainContext.default()
        self._listener = Atspi.EventListener.new(self._heard)
        for kind in KINDS:
            self._listener.register(kind)
            test.addCleanup(self._listener.deregister, kind)

    def _heard(self, event):
        source = event.source
        try:
            role, name = source.get_role_name(), source.get_name()
        except (GLib.Error, AttributeError):
            role, name = "?", "?"
        data = event.any_data if isinstance(event.any_data, str) else ""
        self.events.append((event.type, role, name, event.detail1, data))

    def pump(self):
        while self._context.iteration(False):
            pass
        return self.events

    def notifications(self):
        """The texts of the notifications that showed: what a screen reader says."""
        return [name for kind, role, name, shown, _ in self.pump()
                if kind == "object:state-changed:showing" and role == "notification" and shown]

    def wait_heard(self, text):
        wait_until(lambda: text in self.notifications(), DEADLINE,
                   lambda: f"a notification saying {text!r} (heard {self.notifications()}; "
                           f"the bus told {self.events})")

    def report(self, step):
        print(f"--- {step}", flush=True)
        for kind, role, name, detail, data in self.pump():
            print(f"    {kind} {role} {name!r} detail1={detail}" + (f" {data!r}" if data else ""),
                  flush=True)
        self.events.clear()


class CalculationHeardTest(unittest.TestCase):
    def setUp(self):
        self.app = Rentcalc()
        self.addCleanup(lambda: self.app.kill())
        self.app.start()

    def test_each_calculation_is_heard_once_and_a_refused_one_not_at_all(self):
        self.app.key("ctrl+i")
        wait_until(lambda: self.app.is_showing(self.app.field(SUMMA)), DEADLINE,
                   "calculation mode")
        for name, text in zip(INPUTS, ["2", "10", "1000", "5", "1"]):
            self.app.fill(name, text)
        record = BusRecord(self)
        heard = []

        self.app.click(self.app.button())
        record.wait_heard("Наращенная сумма 2150")
        heard += record.notifications()
        record.report("«ОК» on 2, 10, 1000, 5, 1")

        self.app.fill(PERIOD_QTY, "")
        self.app.click(self.app.button())
        box = self.app.wait_dialog()
        self.assertEqual(box.title, WARNING_TITLE)
        box.press_ok()
        self.app.wait_no_dialog()
        self.app.activate()
        heard += record.notifications()
        record.report("«ОК» with the first field empty, the warning box closed")

        self.app.fill(PERIOD_QTY, "1")
        self.app.click(self.app.button())
        # once this is heard, anything the refused press said would have been heard before it
        record.wait_heard("Наращенная сумма 1000")
        heard += record.notifications()
        record.report("«ОК» on 1, 10, 1000, 5, 1")
        self.assertEqual(heard, ["Наращенная сумма 2150", "Наращенная сумма 1000"])


class GraphHeardTest(unittest.TestCase):
    """A long graph cancelled by «Отмена» in its progress dialog, then a short one drawn."""

    def setUp(self):
        # a long graph lasts seconds beside busy processes on the program's one processor
        cpu = load_a_processor(self)
        self.app = Rentcalc(cpus={cpu})
        self.addCleanup(lambda: self.app.kill())
        self.app.start()
        self.app.key("ctrl+g")
        wait_until(lambda: self.app.is_showing(self.app.field(INPUTS[-1])), DEADLINE,
                   "graph mode")

    def progress_dialog(self):
        return wait_until(lambda: next((d for d in self.app.dialogs() if d.title == CAPTION),
                                       None), DEADLINE, "the progress dialog")

    def test_a_graph_cancelled_and_one_drawn_are_each_heard_once(self):
        for name, text in zip(INPUTS, LONG):
            self.app.fill(name, text)
        # found before the graph: a walk of the tree during it may outlast the graph
        button = self.app.button()
        record = BusRecord(self)
        heard = []

        self.app.press(button)
        dialog = self.progress_dialog()
        cancel = dialog.button()
        self.assertEqual(cancel.get_name(), CANCEL_BUTTON)
        Atspi.Action.do_action(cancel, 0)
        wait_until(lambda: not any(d.title == CAPTION for d in self.app.dialogs()), DEADLINE,
                   "the progress dialog to close")
        record.wait_heard(CANCELLED)
        self.assertEqual(self.app.read(SUMMA), "", "the graph ended before «Отмена»")
        heard += record.notifications()
        record.report("«ОК» on the long graph, «Отмена» in its progress dialog")

        for name, text in zip(INPUTS, SHORT):
            Atspi.EditableText.set_text_contents(self.app.field(name), text)
        self.app.press(button)
        # once this is heard, anything the cancelled graph said twice would have been before it
        record.wait_heard("График построен, наибольшее значение 2150")
        heard += record.notifications()
        record.report("«ОК» on 2, 10, 1000, 5, 1, 1")
        self.assertEqual(heard, [CANCELLED, "График построен, наибольшее значение 2150"])


if __name__ == "__main__":
    try:
        unittest.main(argv=sys.argv, verbosity=2)
    except E2eError as error:
        sys.exit(f"e2e: {error}")

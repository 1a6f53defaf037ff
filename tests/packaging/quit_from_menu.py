#!/usr/bin/python3
"""Starts the program, waits for its main window through AT-SPI, chooses "Выход" on the menu
bar and expects the program to end at once with status 0.

Run inside its own X server and session bus (run-e2e.sh puts the end-to-end tests' module,
whose deadline it shares, on the path):
  tests/e2e/run-e2e.sh --no-skip quit_from_menu.py /path/to/rentcalc
"""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from rentcalc_e2e import DEADLINE  # noqa: E402

QUIT_TEXT = "Выход"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def children(node):
    try:
        count = node.get_child_count()
    except GLib.Error:
        return []
    found = []
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            continue
        if child is not None:
            found.append(child)
    return found


def find_application(pid):
    for app in children(Atspi.get_desktop(0)):
        try:
            if app.get_process_id() == pid:
                return app
        except GLib.Error:
            pass
    return None


def showing_frame(app):
    for child in children(app):
        try:
            states = child.get_state_set()
            if child.get_role() == Atspi.Role.FRAME and states.contains(Atspi.StateType.SHOWING):
                return child
        except GLib.Error:
            pass
    return None


def menu_bar_items(frame):
    """The items that sit directly on the window's menu bar, in order."""
    pending = [frame]
    while pending:
        node = pending.pop(0)
        if node.get_role() == Atspi.Role.MENU_BAR:
            return [item for item in children(node) if item.get_role() == Atspi.Role.MENU_ITEM]
        pending.extend(children(node))
    return None


def main():
    if len(sys.argv) != 2:
        fail("usage: quit_from_menu.py PROGRAM")
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    # Replies from the program are short; a stuck call must not hold the test.
    Atspi.set_timeout(3000, 3000)
    program = subprocess.Popen([sys.argv[1]], env=env, stdin=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + DEADLINE
        frame = items = None
        while not items:
            # The program has to be running while its window is looked for: one that ends at
            # once, even with status 0, has failed to start.
            status = program.poll()
            if status is not None:
                fail("the program ended with status %d before its window appeared" % status)
            if time.monotonic() > deadline:
                if frame is None:
                    fail("no window of the program showed within %d s" % DEADLINE)
                fail("the main window has no menu bar items")
            app = find_application(program.pid)
            frame = showing_frame(app) if app is not None else None
            # a call that the busy program left unanswered in time is asked again
            try:
                items = menu_bar_items(frame) if frame is not None else None
            except GLib.Error:
                items = None
            if not items:
                time.sleep(0.1)

        names = [item.get_name() for item in items]
        print("menu bar:", names)
        quit_items = [item for item in items if item.get_name() == QUIT_TEXT]
        if len(quit_items) != 1:
            fail("expected one %r item on the menu bar, found %r" % (QUIT_TEXT, names))
        quit_item = quit_items[0]
        if program.poll() is not None:
            fail("the program ended before %r was chosen" % QUIT_TEXT)
        try:
            quit_item.do_action(0)
        except GLib.Error as error:
            # A program that ends inside the action sends no reply; its exit status decides.
            print("no reply to the action:", error.message)
        try:
            status = program.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            fail("the program was still running %d s after %r" % (DEADLINE, QUIT_TEXT))
        if status != 0:
            fail("the program ended with status %d after %r" % (status, QUIT_TEXT))
        print("the program ended with status 0 after %r" % QUIT_TEXT)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


if __name__ == "__main__":
    main()

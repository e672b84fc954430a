#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads the built game as a screen reader does, through AT-SPI: its own D-Bus session bus,
the accessibility bus and registry, and the game under its own X server. Checks that the
board is a table of 16 cells named by the tiles seen on screen, that the counter is a label,
and that a key press moves a tile on screen while the names follow, announced by events.

Usage: atspi_test.py <path to slide15> [folder for screenshots of a failure]

Needs what window_test.py needs, and dbus-daemon, at-spi2-core and Debian's python3 with
pyatspi. Ends every process it starts, also when a check fails.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402  (the shared helpers sit beside this file)
from harness import check  # noqa: E402
from window_test import CAPTION, Game, cell_centre, neighbours  # noqa: E402

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REGISTRY = "/usr/libexec/at-spi2-registryd"
BLANK = "пусто"
PLAYING = "Идёт автоматическое решение"
# The colour of each tile number's box, as read_board names them.
COLOUR_OF = {0: "grey"}
COLOUR_OF.update({n: "red" for n in (1, 3, 5, 7)})
COLOUR_OF.update({n: "pink" for n in (2, 4, 6, 8)})
COLOUR_OF.update({n: "teal" for n in (9, 11, 13, 15)})
COLOUR_OF.update({n: "white" for n in (10, 12, 14)})


def start_session_bus(game, runtime):
    """A private session bus with the accessibility bus launcher on it; returns its address."""
    address = game.spawn_reporting(
        lambda fd: ["dbus-daemon", "--session", "--nofork", "--print-address=%d" % fd],
        "dbus-daemon did not report its address", timeout=10)
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address, XDG_RUNTIME_DIR=runtime)
    env.pop("DISPLAY", None)
    game.spawn([BUS_LAUNCHER, "--launch-immediately"], env=env,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return address


def enable_accessibility(game):
    """Says on the session bus that a screen reader runs, as Orca does at its start, and
    starts the registry on the accessibility bus; returns once the registry answers there."""
    from gi.repository import Gio, GLib
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(bus, name, path, interface, method, args, reply=None):
        return bus.call_sync(name, path, interface, method, args, reply and GLib.VariantType(reply),
                             Gio.DBusCallFlags.NONE, 2000, None)

    deadline = time.monotonic() + 10
    while True:
        try:
            call(session, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                 "Set", GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled",
                                               GLib.Variant("b", True))))
            break
        except GLib.Error as error:
            check(time.monotonic() < deadline, "no accessibility bus: %s" % error.message)
            time.sleep(0.1)
    address = call(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                   None, "(s)").unpack()[0]
    # Started here rather than by the bus on demand, so that this test ends it too.
    game.spawn([REGISTRY], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    a11y = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    while not call(a11y, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                   "NameHasOwner", GLib.Variant("(s)", ("org.a11y.atspi.Registry",)),
                   "(b)").unpack()[0]:
        check(time.monotonic() < deadline, "the registry did not start")
        time.sleep(0.1)
    a11y.close_sync(None)


class Listener:
    """Collects the AT-SPI events of one kind; pump() hands them over from D-Bus."""

    def __init__(self, pyatspi, kinds):
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.events = []
        self.pyatspi = pyatspi
        pyatspi.Registry.registerEventListener(self.events.append, *kinds)

    def pump(self, seconds, until=lambda events: False):
        """Takes in events for the given time, or until until(events) holds."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and not until(self.events):
            while self.context.iteration(False):
                pass
            time.sleep(0.01)


def find_frame(pyatspi, pid):
    deadline = time.monotonic() + 15
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == pid:
                frames = [child for child in app if child is not None]
                check(len(frames) == 1, "slide15 shows %d top-level objects" % len(frames))
                return frames[0]
        check(time.monotonic() < deadline, "slide15 did not appear on the accessibility bus")
        time.sleep(0.2)


def parts(frame, pyatspi):
    """The board's table and the counter's label among the frame's children."""
    tables = [c for c in frame if c.getRole() == pyatspi.ROLE_TABLE]
    labels = [c for c in frame if c.getRole() == pyatspi.ROLE_LABEL]
    check(len(tables) == 1, "the frame holds %d tables" % len(tables))
    check(len(labels) == 1, "the frame holds %d labels" % len(labels))
    return tables[0], labels[0]


def cell_names(table):
    """The names of the table's cells in reading order, each checked for its place."""
    check(table.childCount == 16, "the table holds %d cells" % table.childCount)
    grid = table.queryTable()
    check((grid.nRows, grid.nColumns) == (4, 4),
          "the table has %d rows and %d columns" % (grid.nRows, grid.nColumns))
    names = []
    for i in range(16):
        cell = grid.getAccessibleAt(i // 4, i % 4)
        check(cell is not None, "no cell at row %d, column %d" % (i // 4, i % 4))
        names.append(cell.name)
    return names


def number_of(name):
    if name == BLANK:
        return 0
    check(name.isdigit() and 1 <= int(name) <= 15, "a cell is named %r" % name)
    return int(name)


def check_names_match(names, board, shot, images):
    """The names are the tiles on screen: each the colour of its number, and each number the
    same picture wherever it stands (images remembers them across shots)."""
    numbers = [number_of(name) for name in names]
    check(sorted(numbers) == list(range(16)), "the cells are named %s" % names, shot=shot)
    for cell, number in enumerate(numbers):
        check(COLOUR_OF[number] == board.colours[cell],
              "cell %d is named %r but shows a %s box" % (cell, names[cell], board.colours[cell]),
              shot=shot)
        known = images.setdefault(number, board.boxes[cell])
        check(known == board.boxes[cell],
              "cell %d is named %r but shows another tile's picture" % (cell, names[cell]),
              shot=shot)


def arrow_for(blank):
    """An arrow that slides a tile into the blank, and the cell of that tile."""
    x, y = blank % 4, blank // 4
    if x < 3:
        return "Left", blank + 1
    return "Right", blank - 1


def checks(shot_dir, program):
    runtime = os.path.join(shot_dir, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    with Game(program, shot_dir) as game:
        # The game and this test find the buses through the environment.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(game, runtime)
        os.environ["XDG_RUNTIME_DIR"] = runtime
        enable_accessibility(game)
        import pyatspi

        # Listening before the game starts, so that it knows from the start whom to tell.
        listener = Listener(pyatspi, ["object:property-change:accessible-name",
                                      "object:property-change:accessible-description",
                                      "object:text-changed"])
        game.start()

        frame = find_frame(pyatspi, game.game.pid)
        check(frame.getRole() == pyatspi.ROLE_FRAME, "the window is a %s" % frame.getRoleName())
        check(frame.name == CAPTION, "the frame is named %r" % frame.name)
        table, label = parts(frame, pyatspi)
        print("frame %r holds a table and a label" % frame.name, flush=True)

        shot, board = game.wait_board(lambda b: True, "the first board", timeout=10)
        images = {}
        names = cell_names(table)
        check_names_match(names, board, shot, images)
        check(label.name == "Ход 0", "the counter label reads %r" % label.name)
        text = label.queryText()
        check(text.getText(0, -1) == "Ход 0", "the counter's text is %r" % text.getText(0, -1))
        print("16 cells named as the tiles on screen:", " ".join(names), flush=True)

        # A hit test at a cell's pixels finds that cell.
        component = frame.queryComponent()
        for cell in (0, board.blank, 15):
            x, y = cell_centre(cell)
            found = component.getAccessibleAtPoint(game.origin[0] + x, game.origin[1] + y,
                                                   pyatspi.DESKTOP_COORDS)
            check(found is not None and found.getRole() == pyatspi.ROLE_TABLE_CELL
                  and found.name == names[cell],
                  "the point in cell %d finds %r" % (cell, found and found.name))
        print("hit tests at cell centres find their cells", flush=True)

        listener.pump(0.2)
        listener.events.clear()
        key, moving = arrow_for(board.blank)
        check(moving in neighbours(board.blank), "no tile beside the blank to move")
        game.run(["xdotool", "windowfocus", "--sync", game.window])
        game.key(key)
        moved_shot, moved = game.wait_board(lambda b: b.blank == moving,
                                            "the tile to slide after %s" % key)
        check(moved.boxes[board.blank] == board.boxes[moving],
              "%s did not slide the tile of cell %d into the blank" % (key, moving),
              before=shot, after=moved_shot)
        def is_cell(event):
            return (event.type.startswith("object:property-change:accessible-name")
                    and event.source.getRole() == pyatspi.ROLE_TABLE_CELL)

        def is_counter(event):
            return event.source.getRole() == pyatspi.ROLE_LABEL

        listener.pump(10, lambda events: sum(map(is_cell, events)) >= 2
                      and any(map(is_counter, events)))

        after = cell_names(table)
        check_names_match(after, moved, moved_shot, images)
        check(after[board.blank] == names[moving] and after[moving] == BLANK,
              "after %s the cells are named %s" % (key, after), after=moved_shot)
        check(label.name == "Ход 1", "after a move the counter label reads %r" % label.name)
        renamed = {event.source.name for event in listener.events if is_cell(event)}
        check(renamed == {names[moving], BLANK},
              "name changes came for the cells %s" % sorted(renamed))
        check(any(map(is_counter, listener.events)), "no event announced the counter")
        print("%s slid tile %s; its two cells and the counter announced their new names" %
              (key, names[moving]), flush=True)

        # Checking the box starts the playback: the board's new description is sent, not
        # only there for a reader that asks.
        def is_board_description(event):
            return (event.type.startswith("object:property-change:accessible-description")
                    and event.source.getRole() == pyatspi.ROLE_TABLE)

        listener.events.clear()
        game.key("Tab")
        game.key("space")
        listener.pump(10, lambda events: any(map(is_board_description, events)))
        check(any(map(is_board_description, listener.events)),
              "no event announced the board's description")
        check(table.description == PLAYING,
              "during the playback the board's description is %r" % table.description)
        game.key("Escape")
        print("checking the box announced the board's description %r" % PLAYING, flush=True)


if __name__ == "__main__":
    sys.exit(harness.main(__doc__, 1, "e2e_atspi_shots", checks))

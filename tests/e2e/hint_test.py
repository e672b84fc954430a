#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Plays the built game's shortest-solution keys as a person does, reading the board and the
counter back through AT-SPI: H slides one tile along a shortest solution (also as the letter
Р of a Russian layout), Back takes it back, Shift+H plays the rest back to the goal with the
box checked and the counter over the distance. Then refuses H where the table folder cannot
be trusted, and closes a game in the middle of its first table build: it ends at once and
leaves no temporary file.

Usage: hint_test.py <path to slide15> <folder of the prebuilt tables> [folder for shots]

Needs what atspi_test.py and paste_test.py need, and setxkbmap. Ends every process it
starts, also when a check fails.
"""

import os
import shutil
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_test import (  # noqa: E402  (the shared helpers sit beside this file)
    enable_accessibility, find_frame, number_of, start_session_bus,
)
import harness  # noqa: E402
from harness import check  # noqa: E402
from paste_test import PasteGame, line_of  # noqa: E402
from window_test import Game  # noqa: E402

# A position 16 moves from the goal, and no fewer.
POSITION = [1, 2, 4, 8, 5, 6, 7, 0, 9, 11, 15, 3, 13, 10, 12, 14]
DISTANCE = 16
GOAL = list(range(1, 16)) + [0]
TABLES = ("tiles-1-8-v3.table", "tiles-9-15-v3.table")


def cache_with_tables(shot_dir, tables):
    """A cache folder whose slide15 folder holds the prebuilt tables, for the user alone."""
    cache = os.path.join(shot_dir, "cache")
    shutil.rmtree(cache, ignore_errors=True)
    folder = os.path.join(cache, "slide15")
    os.makedirs(folder, mode=0o700)
    for name in TABLES:
        try:
            os.link(os.path.join(tables, name), os.path.join(folder, name))
        except OSError:
            shutil.copyfile(os.path.join(tables, name), os.path.join(folder, name))
    return cache


class Reader:
    """The window's board, counter and box as AT-SPI gives them."""

    def __init__(self, pyatspi, frame):
        self.pyatspi = pyatspi
        children = list(frame)
        self.table = [c for c in children if c.getRole() == pyatspi.ROLE_TABLE][0]
        self.label = [c for c in children if c.getRole() == pyatspi.ROLE_LABEL][0]
        self.box = [c for c in children if c.getRole() == pyatspi.ROLE_CHECK_BOX][0]

    def cells(self):
        return [number_of(self.table.getChildAtIndex(i).name) for i in range(16)]

    def counter(self):
        return self.label.name

    def checked(self):
        return self.box.getState().contains(self.pyatspi.STATE_CHECKED)

    def wait(self, accept, what, timeout=5.0):
        deadline = time.monotonic() + timeout
        while not accept():
            check(time.monotonic() < deadline, "waited in vain for %s: board %s, counter %r" %
                  (what, self.cells(), self.counter()))
            time.sleep(0.05)


def one_move_apart(a, b):
    differ = [i for i in range(16) if a[i] != b[i]]
    return len(differ) == 2 and 0 in (a[differ[0]], a[differ[1]])


def check_keys(game, reader):
    game.put(line_of(POSITION))
    game.key("ctrl+v")
    reader.wait(lambda: reader.cells() == POSITION, "the pasted position")

    game.key("h")
    reader.wait(lambda: reader.counter() == "Ход 1", "the counter after H")
    hinted = reader.cells()
    check(one_move_apart(POSITION, hinted), "H made no single move: %s" % hinted)
    game.key("h")
    reader.wait(lambda: reader.counter() == "Ход 2", "the counter after a second H")
    game.key("BackSpace")
    reader.wait(lambda: reader.counter() == "Ход 1", "the counter after Back")
    check(reader.cells() == hinted, "Back did not take the second hint back")
    print("H moved one tile, counted, and Back took it back", flush=True)

    # The key marked H types Р under a Russian layout.
    game.run(["setxkbmap", "-display", game.env["DISPLAY"], "ru"])
    game.key("shift+Cyrillic_ER")
    # The hint's board is one move nearer the goal: its playback ends at the distance.
    last = "/%d" % DISTANCE
    reader.wait(lambda: reader.checked() and reader.counter().endswith(last),
                "the shortest playback to start")
    shown = []
    deadline = time.monotonic() + DISTANCE + 5
    while reader.counter() != "Ход %d/%d" % (DISTANCE, DISTANCE):
        check(time.monotonic() < deadline, "the playback stands at %r" % reader.counter())
        if reader.counter() not in shown:
            shown.append(reader.counter())
        time.sleep(0.05)
    reader.wait(lambda: not reader.checked(), "the box to be unchecked at the goal")
    reader.wait(lambda: reader.cells() == GOAL, "the goal")
    check(shown[0] == "Ход 1/%d" % DISTANCE, "the playback began at %r" % shown[0])
    print("Shift+H played %d moves to the goal: %s" % (DISTANCE - 1, ", ".join(shown)),
          flush=True)

    # The solved board refuses both keys, and so does Р.
    for key in ("Cyrillic_er", "shift+Cyrillic_ER"):
        game.key(key)
    time.sleep(0.5)
    check(reader.cells() == GOAL and reader.counter() == "Ход %d/%d" % (DISTANCE, DISTANCE),
          "a key changed the solved board")
    check(game.errors_since(0) == "", "the game wrote %r" % game.errors_since(0))


def check_close_during_build(program, shot_dir):
    """A game asked for a hint with no tables starts building them; closed while it writes
    one (or, on a machine too slow to reach the write within a minute, while it builds), it
    ends at once and leaves no temporary file."""
    cache = os.path.join(shot_dir, "empty_cache")
    shutil.rmtree(cache, ignore_errors=True)
    os.makedirs(cache, mode=0o700)
    folder = os.path.join(cache, "slide15")
    os.environ["XDG_CACHE_HOME"] = cache
    game = Game(program, shot_dir)
    try:
        game.start()
        game.run(["xdotool", "windowfocus", "--sync", game.window])
        game.key("h")
        deadline = time.monotonic() + 60
        writing = False
        while not writing and time.monotonic() < deadline:
            check(game.game.poll() is None, "slide15 ended during the build")
            writing = os.path.isdir(folder) and any(".tmp-" in n for n in os.listdir(folder))
            time.sleep(0.02)
        check(os.path.isdir(folder), "the hint did not start a table build")
        # SIGTERM closes the window as its close box does.
        game.game.send_signal(signal.SIGTERM)
        started = time.monotonic()
        game.game.wait(timeout=10)
        print("closed during the build (%s), the game ended in %.1f s"
              % ("writing a table" if writing else "before the first write",
                 time.monotonic() - started), flush=True)
    finally:
        game.stop()
    left = [n for n in os.listdir(folder) if ".tmp-" in n]
    check(not left, "the build left %s" % left)
    print("no temporary table file was left", flush=True)


def check_unsafe_folder(program, shot_dir):
    """With a table folder that other users may write, H is refused: the board stays as it
    was and one line on standard error says why."""
    cache = os.path.join(shot_dir, "unsafe_cache")
    shutil.rmtree(cache, ignore_errors=True)
    os.makedirs(os.path.join(cache, "slide15"))
    os.chmod(os.path.join(cache, "slide15"), 0o777)
    os.environ["XDG_CACHE_HOME"] = cache
    game = PasteGame(program, shot_dir)
    try:
        game.start()
        game.run(["xdotool", "windowfocus", "--sync", game.window])
        shot, _ = game.wait_board(lambda b: True, "the first board", timeout=10)
        game.key("h")
        deadline = time.monotonic() + 10
        while "\n" not in game.errors_since(0):
            check(time.monotonic() < deadline, "no message on standard error")
            time.sleep(0.05)
        game.assert_unchanged(shot, "H with an unsafe table folder")
        said = game.errors_since(0)
        check(said.startswith("slide15: no shortest solution: ") and said.count("\n") == 1,
              "standard error got %r" % said)
        print("an unsafe folder refused H and said %r" % said.strip(), flush=True)
    finally:
        game.stop()


def checks(shot_dir, program, tables):
    runtime = os.path.join(shot_dir, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    os.environ["XDG_CACHE_HOME"] = cache_with_tables(shot_dir, tables)
    with PasteGame(program, shot_dir) as game:
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(game, runtime)
        os.environ["XDG_RUNTIME_DIR"] = runtime
        enable_accessibility(game)
        import pyatspi

        game.start()
        reader = Reader(pyatspi, find_frame(pyatspi, game.game.pid))
        game.run(["xdotool", "windowfocus", "--sync", game.window])
        check_keys(game, reader)
    check_unsafe_folder(program, shot_dir)
    check_close_during_build(program, shot_dir)


if __name__ == "__main__":
    sys.exit(harness.main(__doc__, 2, "e2e_hint_shots", checks))

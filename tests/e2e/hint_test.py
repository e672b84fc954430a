#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Plays the built game's shortest-solution keys as a person does, reading the board and the
counter back through AT-SPI: H slides one tile along a shortest solution (also as the letter
Р of a Russian layout), Back takes it back, Shift+H plays the rest back to the goal with the
box checked and the counter over the distance. Then refuses H where the table folder cannot
be trusted. Without the tables, the first H slides a tile while they are built; a game closed
by the window manager's close request during that build, during a search, or while another
process holds the table folder's lock ends within seconds and leaves no temporary file; a
game whose X server dies during a search or a build ends with status 1.

Usage: hint_test.py <path to slide15> <folder of the prebuilt tables> [folder for shots]

Needs what atspi_test.py and paste_test.py need, setxkbmap and python3-xlib. Ends every
process it starts, also when a check fails.
"""

import fcntl
import filecmp
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_test import (  # noqa: E402  (the shared helpers sit beside this file)
    enable_accessibility, find_frame, number_of, start_session_bus,
)
import harness  # noqa: E402
from harness import Failure, check  # noqa: E402
from paste_test import PasteGame, colours_of, line_of  # noqa: E402
from window_test import Game  # noqa: E402

# A position 16 moves from the goal, and no fewer.
POSITION = [1, 2, 4, 8, 5, 6, 7, 0, 9, 11, 15, 3, 13, 10, 12, 14]
DISTANCE = 16
GOAL = list(range(1, 16)) + [0]
TABLES = ("tiles-1-8-v3.table", "tiles-9-15-v3.table", "tiles-1-7+9-v3.table",
          "tiles-8+10-15-v3.table")
# 80 moves from the goal: a search of minutes without the solver's tables.
HARDEST = [0, 12, 9, 13, 15, 11, 10, 14, 3, 7, 2, 5, 4, 8, 6, 1]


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


def empty_cache(shot_dir, name):
    """A cache folder with an empty slide15 folder, for the user alone."""
    cache = os.path.join(shot_dir, name)
    shutil.rmtree(cache, ignore_errors=True)
    os.makedirs(os.path.join(cache, "slide15"), mode=0o700)
    os.environ["XDG_CACHE_HOME"] = cache
    return os.path.join(cache, "slide15")


def ask_close(game):
    """The window manager's close request: a WM_DELETE_WINDOW message to the window."""
    from Xlib import X, display, protocol

    screen = display.Display(game.env["DISPLAY"])
    window = screen.create_resource_object("window", int(game.window))
    message = protocol.event.ClientMessage(
        window=window, client_type=screen.intern_atom("WM_PROTOCOLS"),
        data=(32, [screen.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=0)
    screen.sync()
    screen.close()


def check_ends(game, event, status):
    """After event the game must end within 10 s, with status."""
    try:
        game.game.wait(timeout=10)
    except subprocess.TimeoutExpired:
        raise Failure("%s, the game had not ended 10 s later" % event)
    check(game.game.returncode == status, "%s, the game ended with %s"
          % (event, game.game.returncode))


def check_closes(game, what):
    """Closes the window as the window manager does; the game must end, with status 0."""
    started = time.monotonic()
    ask_close(game)
    check_ends(game, "closed %s" % what, 0)
    print("closed %s, the game ended in %.2f s" % (what, time.monotonic() - started), flush=True)


def check_dies_with_x(game, what):
    """Kills the X server; the game must end with status 1, not by a signal."""
    xvfb = game.processes[0]
    os.killpg(xvfb.pid, signal.SIGKILL)
    xvfb.wait()
    check_ends(game, "the X server died %s" % what, 1)
    print("the X server died %s, the game ended with status 1" % what, flush=True)


def first_hint(game):
    """Presses H on the dealt board; returns the seconds until the move shows."""
    game.run(["xdotool", "windowfocus", "--sync", game.window])
    _, dealt = game.wait_board(lambda b: True, "the first board", timeout=10)
    started = time.monotonic()
    game.key("h")
    game.wait_board(lambda b: b.blank != dealt.blank, "the hint's move", timeout=60)
    return time.monotonic() - started


def check_first_hint_and_close_during_build(program, shot_dir, tables, end):
    """Without the tables, H slides a tile at once while they are built in the background;
    then the game is closed (end) during that build, which then leaves no partial file: a
    table may have been finished meanwhile, and then it is whole."""
    folder = empty_cache(shot_dir, "empty_cache")
    with Game(program, shot_dir) as game:
        game.start()
        took = first_hint(game)
        print("the first hint without tables came in %.2f s" % took, flush=True)
        # The four tables take over 20 s of processor time, at the lowest priority: a
        # second from now their build is under way.
        time.sleep(1)
        built = sorted(n for n in os.listdir(folder) if n.endswith(".table"))
        end(game, "during the table build")
    left = sorted(n for n in os.listdir(folder) if ".tmp-" in n or n.endswith(".table"))
    finished = [n for n in left if n not in built]
    check(set(built) <= set(left) and all(
        n in TABLES and filecmp.cmp(os.path.join(folder, n), os.path.join(tables, n),
                                    shallow=False) for n in finished),
          "the build left %s" % left)


def check_close_while_locked(program, shot_dir, end):
    """While another process holds the table folder's lock, the first H slides a tile all
    the same; a second H on a hard position searches long, and the game is closed (end)
    during that search."""
    folder = empty_cache(shot_dir, "locked_cache")
    with open(os.path.join(folder, ".lock"), "w") as lock, PasteGame(program, shot_dir) as game:
        fcntl.flock(lock, fcntl.LOCK_EX)
        game.start()
        first_hint(game)
        game.put(line_of(HARDEST))
        game.key("ctrl+v")
        game.wait_board(lambda b: b.colours == colours_of(HARDEST), "the pasted position")
        game.key("h")
        time.sleep(1)
        end(game, "during a search, another process holding the lock")
    check(os.listdir(folder) == [".lock"], "the folder holds %s" % os.listdir(folder))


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
    for end in (check_closes, check_dies_with_x):
        check_first_hint_and_close_during_build(program, shot_dir, tables, end)
        check_close_while_locked(program, shot_dir, end)


if __name__ == "__main__":
    sys.exit(harness.main(__doc__, 2, "e2e_hint_shots", checks))

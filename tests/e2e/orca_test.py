#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Plays the built game by keys under the real screen reader, Orca with default settings,
and checks what it says: a move and a step back are spoken at once, with nothing else; a
solution playing back is not spoken move by move; stopping it says where it stopped; Redo
keys pressed faster than Orca speaks are spoken in order, up to the solved board.

Usage: orca_test.py <path to slide15> [folder for Orca's log and screenshots of a failure]

Needs what orca_session.py needs. Ends every process it starts, also when a check fails.
"""

import os
import shutil
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_test import arrow_for  # noqa: E402  (the shared helpers sit beside this file)
from orca_session import OrcaSession, spoken  # noqa: E402
from window_test import Failure, check  # noqa: E402

# A playback runs for at least this long before the test stops it: long enough for a few
# moves, which Orca must not speak one by one.
PLAYBACK_LISTEN = 2.0
# Redo keys go in bursts of this many, up to this many bursts: a solution has a few hundred
# moves at most.
REDO_BURST = 25
REDO_BURSTS = 24


def check_move_and_back(session):
    _, board = session.game.wait_board(lambda b: True, "the first board", timeout=10)
    key, _ = arrow_for(board.blank)
    said = session.hear_after(key, "Ход 1", "the move by %s" % key)
    print("the move by %s: Orca said %r" % (key, said), flush=True)
    said = session.hear_after("BackSpace", "Ход 0", "Back")
    print("Back: Orca said %r" % said, flush=True)


def check_stopped_playback(session):
    # The box follows the button in the Tab order; Orca speaks the focus on it.
    mark = session.mark()
    session.key("Tab")
    session.wait_said(lambda text: text.startswith("Автоматическое решение check box"),
                      since=mark, what="the check box to be spoken on Tab")
    session.wait_quiet()
    mark = session.mark()
    session.key("space")
    session.wait_said(lambda text: text == "checked", since=mark,
                      what="the check box to be spoken checked")
    time.sleep(PLAYBACK_LISTEN)
    during = session.said_since(mark)
    check(not any(text.startswith("Ход") for text in during),
          "the playback's moves were spoken one by one: %s" % during)
    mark = session.mark()
    session.key("Escape")
    stopped = session.wait_said(lambda text: text.startswith("Ход"), since=mark,
                                what="the stopped playback to be spoken")
    turn = spoken(stopped)[len("Ход "):]
    check(turn.isdigit() and int(turn) > 0, "the stopped playback was spoken as %r" % stopped)
    # The box says it was unchecked; the game's word comes after it, not cut short by it.
    session.wait_quiet()
    said = session.said_since(mark)
    check(said[-1] == stopped, "after Escape Orca said %s, the stop not last" % said)
    print("the playback was silent, then Escape stopped it: Orca said %s" % said, flush=True)
    return int(turn)


def check_redo_to_the_goal(session, turn):
    """Redo steps on along the rest of the stopped solution, key after key faster than Orca
    speaks; the moves are spoken in their order, the last one solving the puzzle."""
    mark = session.mark()
    for _ in range(REDO_BURSTS):
        session.game.run(["xdotool", "key"] + ["ctrl+y"] * REDO_BURST)
        try:
            solved = session.wait_said(lambda text: "/" in text, since=mark, timeout=1,
                                       what="the solved counter")
            break
        except Failure:
            session.check_orca_runs()
    else:
        raise Failure("no move of %d Redo keys solved the puzzle; Orca said %s"
                      % (REDO_BURSTS * REDO_BURST, session.said_since(mark)))
    session.wait_quiet()
    last = int(spoken(solved).split("/")[1])
    # Orca drops what a newer message has made stale before it speaks it, so a burst is
    # spoken in part; never out of order, and always up to its last move.
    said = [spoken(text) for text in session.said_since(mark)]
    turns = [int(text[len("Ход "):]) for text in said[:-1] if text[len("Ход "):].isdigit()]
    check(said[-1] == "Ход %d/%d" % (last, last) and len(turns) == len(said) - 1
          and turns == sorted(set(turns)) and all(turn < t < last for t in turns),
          "Redo from turn %d to %d was spoken as %s" % (turn, last, said))
    print("Redo from turn %d to the goal: %d of %d moves spoken in order, the last %r"
          % (turn, len(said), last - turn, solved), flush=True)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    work_dir = os.path.abspath(sys.argv[2] if len(sys.argv) == 3 else "e2e_orca")
    shutil.rmtree(work_dir, ignore_errors=True)
    os.makedirs(work_dir)
    # ctest or a person may stop the test; cleaning up must still run.
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda number, frame: sys.exit("stopped by signal %d" % number))

    session = OrcaSession(program, work_dir)
    try:
        session.start()
        print("Orca is up and spoke the game's window: %s" % session.said_since(0), flush=True)
        check_move_and_back(session)
        check_redo_to_the_goal(session, check_stopped_playback(session))
    except Failure as failure:
        for name, picture in failure.shots.items():
            if picture is not None:
                picture.save(os.path.join(work_dir, name + ".ppm"))
        print("FAILED: %s\nOrca's debug output: %s" % (failure, session.log_path),
              file=sys.stderr, flush=True)
        return 1
    except FileNotFoundError as missing:
        print("FAILED: a tool is missing: %s" % missing, file=sys.stderr, flush=True)
        return 1
    finally:
        session.stop()
    print("all checks passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

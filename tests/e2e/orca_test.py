#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Plays the built game by keys under the real screen reader, Orca with default settings,
and checks what it says: a move, a step back and Redo say the tile, its way and the count,
at once and with nothing else; a refused key says why; a solution says its length at the
start and is not spoken move by move; stopping it says where it stopped; Redo keys pressed
faster than Orca speaks are spoken in order, up to the winning move; Tab reaches the board,
which says itself row by row.

Usage: orca_test.py <path to slide15> [folder for Orca's log and screenshots of a failure]

Needs what orca_session.py needs. Ends every process it starts, also when a check fails.
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Failure, check  # noqa: E402
from orca_session import OrcaSession, spoken  # noqa: E402
from window_test import GOAL, read_board  # noqa: E402

# A playback runs for at least this long before the test stops it: long enough for a few
# moves, which Orca must not speak one by one.
PLAYBACK_LISTEN = 2.0
# Redo keys go in bursts of this many, one every REDO_GAP_MS milliseconds: as fast as a
# quick hand presses them, and much faster than Orca speaks a move.
REDO_BURST = 25
REDO_GAP_MS = 100
# The solved board as focusing it speaks it.
GOAL_SPOKEN = "1 2 3 4. 5 6 7 8. 9 10 11 12. 13 14 15 пусто"


def hear(session, key, pattern, what):
    """Presses key and waits until Orca has said what matches pattern, then fallen silent;
    fails when it said anything else since the key. Returns the match."""
    mark = session.mark()
    session.key(key)
    said = session.wait_said(lambda text: re.fullmatch(pattern, spoken(text)), since=mark,
                             what="%r after %s" % (pattern, what))
    session.wait_quiet()
    check([spoken(text) for text in session.said_since(mark)] == [spoken(said)],
          "after %s Orca said %s instead of only %r" % (what, session.said_since(mark), pattern))
    print("%s: Orca said %r" % (what, said), flush=True)
    return re.fullmatch(pattern, spoken(said))


def check_moves_and_refusals(session):
    """Each move says its tile, its way and the count; a refused key says why."""
    _, board = session.game.wait_board(lambda b: True, "the first board", timeout=10)
    hear(session, "BackSpace", "Назад некуда: это начало игры", "Back at the start")
    # Left slides the tile right of the blank: the blank walks to the right edge, where Left
    # finds no tile.
    column, turn = board.blank % 4, 0
    if column == 3:
        turn += 1
        hear(session, "Right", r"\d+ вправо\. Ход 1", "a move by Right")
        column = 2
    while column < 3:
        turn += 1
        hear(session, "Left", r"\d+ влево\. Ход %d" % turn, "a move by Left")
        column += 1
    hear(session, "Left", "Справа от пустой клетки нет плитки", "Left with no tile there")
    tile = hear(session, "BackSpace", r"Назад: (\d+) вправо\. Ход %d" % (turn - 1), "Back")[1]
    hear(session, "ctrl+y", r"%s влево\. Ход %d" % (tile, turn), "Redo")
    hear(session, "ctrl+y", "Вперёд некуда: это последний ход", "Redo with nothing to redo")
    return turn


def check_stopped_playback(session, turn):
    """The solution says its length at the start, nothing while it plays, where it stopped."""
    # The box follows the button in the Tab order; Orca speaks the focus on it.
    mark = session.mark()
    session.key("Tab")
    session.wait_said(lambda text: text.startswith("Автоматическое решение check box"),
                      since=mark, what="the check box to be spoken on Tab")
    session.wait_quiet()
    mark = session.mark()
    session.key("space")
    started = session.wait_said(lambda text: re.fullmatch(r"Решение: \d+ ход(а|ов)?",
                                                          spoken(text)),
                                since=mark, what="the solution's length")
    length = int(spoken(started).split()[1])
    time.sleep(PLAYBACK_LISTEN)
    during = session.said_since(mark)
    check(during[-1] == started and not any("Ход" in text for text in during),
          "the playback's start was spoken as %s" % during)
    print("the solution started: Orca said %s" % during, flush=True)
    hear(session, "Left", "Идёт решение, Escape — остановить", "an arrow during the solution")
    mark = session.mark()
    session.key("Escape")
    stopped = session.wait_said(
        lambda text: re.fullmatch(r"Остановлено на ходу \d+ из %d" % length, spoken(text)),
        since=mark, what="the stopped playback to be spoken")
    shown = int(spoken(stopped).split()[3])
    check(0 < shown < length, "the stopped playback was spoken as %r" % stopped)
    # The box says it was unchecked; the game's word comes after it, not cut short by it.
    session.wait_quiet()
    said = session.said_since(mark)
    check(said[-1] == stopped, "after Escape Orca said %s, the stop not last" % said)
    print("the playback was silent, then Escape stopped it: Orca said %s" % said, flush=True)
    return turn + shown, turn + length


def check_redo_to_the_goal(session, turn, last):
    """Redo steps on along the rest of the stopped solution, key after key faster than Orca
    speaks; the moves are spoken in their order, the last one solving the puzzle."""
    won = r"\d+ (влево|вправо|вверх|вниз)\. Собрано за %d ход(а|ов)?" % last
    mark = session.mark()
    # Exactly the keys up to the goal: one more would make the win stale before it is said.
    for start in range(turn, last, REDO_BURST):
        keys = ["ctrl+y"] * min(REDO_BURST, last - start)
        session.game.run(["xdotool", "key", "--delay", str(REDO_GAP_MS)] + keys)
        session.check_orca_runs()
    try:
        solved = session.wait_said(lambda text: re.fullmatch(won, spoken(text)), since=mark,
                                   timeout=60, what="the winning move")
    except Failure as failure:
        raise Failure("%s; %s" % (failure, where_things_stand(session))) from None
    session.wait_quiet()
    # Orca drops what a newer message has made stale before it speaks it, so a burst is
    # spoken in part; never out of order, and always up to its last move. A busy Orca may
    # read the notification for a show it had queued only after the next message came, and
    # say that one twice.
    said = [spoken(text) for text in session.said_since(mark)]
    distinct = [text for i, text in enumerate(said) if i == 0 or text != said[i - 1]]
    turns = [re.fullmatch(r"\d+ \S+\. Ход (\d+)", text) for text in distinct[:-1]]
    turns = [int(match[1]) for match in turns if match]
    check(distinct[-1] == spoken(solved) and len(turns) == len(distinct) - 1
          and turns == sorted(set(turns)) and all(turn < t < last for t in turns),
          "Redo from turn %d to %d was spoken as %s" % (turn, last, said))
    print("Redo from turn %d to the goal: %d of %d moves spoken in order, the last %r"
          % (turn, len(said), last - turn, solved), flush=True)
    hear(session, "Up", "Поле собрано: Назад или Новая игра", "an arrow on the solved board")


def where_things_stand(session):
    """For a win not spoken: whether the window shows the solved board, and the last event
    and speech in Orca's log beside the time now, which tells a lost key from a screen
    reader stuck."""
    board, reason = read_board(session.game.shot())
    shown = ("the solved board" if board is not None and board.colours == GOAL
             else "a board not solved" if board is not None else "no board at rest (%s)" % reason)
    with open(session.log_path, "rb") as log:
        log.seek(max(0, os.path.getsize(session.log_path) - 65536))
        lines = [line.strip() for line in log.read().decode(errors="replace").splitlines()]
    last = {kind: next((line[:160] for line in reversed(lines) if kind in line), "none")
            for kind in ("EVENT MANAGER:", "SPEECH OUTPUT:")}
    return "the window shows %s; at %s Orca's last event was %r and its last speech %r" % (
        shown, time.strftime("%H:%M:%S"), last["EVENT MANAGER:"], last["SPEECH OUTPUT:"])


def check_board_by_tab(session, last):
    """Tab goes on from the box to Back, then to the board, which says itself whole."""
    mark = session.mark()
    session.key("Tab")
    session.wait_said(lambda text: text.startswith("Назад push button"), since=mark,
                      what="the Back button to be spoken on Tab")
    session.wait_quiet()
    mark = session.mark()
    session.key("Tab")
    expected = "Поле. %s. Ход %d/%d" % (GOAL_SPOKEN, last, last)
    session.wait_said(lambda text: spoken(text) == expected, since=mark,
                      what="the board to be spoken on its focus")
    session.wait_quiet()
    said = session.said_since(mark)
    check(spoken(said[-1]) == expected, "on the board's focus Orca said %s, not last %r"
          % (said, expected))
    print("Tab to the board: Orca said %s" % said, flush=True)
    hear(session, "F2", "Новая игра. Ход 0", "New game")


def checks(work_dir, program):
    with OrcaSession(program, work_dir) as session:
        session.start()
        print("Orca is up and spoke the game's window: %s" % session.said_since(0), flush=True)
        turn, last = check_stopped_playback(session, check_moves_and_refusals(session))
        check_redo_to_the_goal(session, turn, last)
        check_board_by_tab(session, last)


if __name__ == "__main__":
    # Orca's debug output tells what it said and heard.
    sys.exit(harness.main(__doc__, 1, "e2e_orca", checks, fresh=True, see="orca-debug.log"))

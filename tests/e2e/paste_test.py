#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Brings a position into the built game through the X clipboard and copies boards out, as
a person does with xclip: Ctrl+V starts a game from the position, each faulty paste changes
nothing on screen and says why on standard error, Ctrl+C gives the board shown, in play and
during the playback, in the form slide15-solve reads.

Usage: paste_test.py <path to slide15> <path to slide15-solve> [folder for screenshots]

Needs what window_test.py needs, and xclip. Ends every process it starts, also when a
check fails or the test is interrupted.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402  (the shared helpers sit beside this file)
from harness import check  # noqa: E402
from window_test import CHECK_BOX, COUNTER, GOAL, Game, neighbours, rect_centre  # noqa: E402
from atspi_test import COLOUR_OF  # noqa: E402

# One move from the goal: Left slides tile 15 into the blank.
NEAR_GOAL = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15]
# A position whose solution takes over a hundred moves, so that its playback lasts.
FAR = [12, 1, 2, 15, 11, 6, 5, 8, 7, 10, 9, 4, 0, 13, 14, 3]


def line_of(cells):
    return " ".join(map(str, cells))


class PasteGame(Game):
    """The game with its standard error kept in a file."""

    def __init__(self, program, shot_dir):
        super().__init__(program, shot_dir)
        self.errors_path = os.path.join(shot_dir, "stderr.txt")
        self.errors = open(self.errors_path, "w+b")

    def spawn(self, args, **kwargs):
        if args == [self.program]:
            kwargs["stderr"] = self.errors
        return super().spawn(args, **kwargs)

    def errors_since(self, start):
        self.errors.flush()
        with open(self.errors_path, "rb") as f:
            f.seek(start)
            return f.read().decode("utf-8", errors="replace")

    def errors_end(self):
        return os.path.getsize(self.errors_path)

    def put(self, text):
        """Puts text on the clipboard through xclip, which serves it until the next owner."""
        holder = self.spawn(["xclip", "-quiet", "-selection", "clipboard", "-i"], env=self.env,
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
        holder.stdin.write(text.encode())
        holder.stdin.close()
        deadline = time.monotonic() + 5
        while self.clipboard() != text:
            check(time.monotonic() < deadline, "xclip did not take the clipboard")
            time.sleep(0.02)

    def clipboard(self):
        done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                              capture_output=True, timeout=10)
        return done.stdout.decode(errors="replace") if done.returncode == 0 else None


class Tiles:
    """The picture of each tile, learnt from the solved board, to read boards by number."""

    def __init__(self, board):
        check(board.colours == GOAL, "not the solved board")
        self.images = {number: board.boxes[number - 1] for number in range(1, 16)}

    def cells(self, board):
        """The board's numbers in reading order, 0 the blank."""
        found = []
        for cell, box in enumerate(board.boxes):
            numbers = [n for n, image in self.images.items() if image == box]
            found.append(numbers[0] if numbers else 0)
        return found


def colours_of(cells):
    return [COLOUR_OF[n] for n in cells]


def paste(game, text):
    game.put(text)
    game.key("ctrl+v")


def check_pasted(game, text, cells, tiles=None):
    """Pastes text and waits for the board of cells at rest with the counter of a new game."""
    paste(game, text)
    if tiles:
        shot, board = game.wait_board(lambda b: tiles.cells(b) == cells, "the pasted position")
    else:
        shot, board = game.wait_board(lambda b: b.colours == colours_of(cells),
                                      "the colours of the pasted position")
    return shot, board


def check_counter_at_zero(game, shot, zero):
    deadline = time.monotonic() + 1.0
    while shot.block(COUNTER) != zero and time.monotonic() < deadline:
        time.sleep(0.05)
        shot = game.shot()
    check(shot.block(COUNTER) == zero, "the counter after a paste is not the one of a new game",
          after=shot)


def check_refusals(game, shot):
    """Each faulty paste leaves every pixel as it was; the reader's message goes to stderr."""
    cases = [
        ("1 2 3", "slide15: pasted text: expected 16 numbers, found 3\n"),
        ("1 2 3 4 5 6 7 8 9 10 11 12 13 15 14 0",
         "slide15: pasted text: position is not solvable (two tiles would have to be "
         "exchanged)\n"),
        ("1 2 ü 4", "slide15: pasted text: '\\xc3\\xbc' is not a number\n"),
        ("1 2 3 4 5 6 7 8\n9 10 11 12 13 14 15 0",
         "slide15: pasted text: expected one line or four lines, found 2\n"),
        # The goal is a position, but there would be nothing to play.
        (line_of(list(range(1, 16)) + [0]), "slide15: pasted text: the position is solved "
         "already\n"),
        # Longer than any position: in one piece, and in the many chunks of a huge text.
        ("1 " * 3000, "slide15: pasted text: the text is longer than 4096 bytes\n"),
        ("9" * 20_000_000, "slide15: pasted text: the text is longer than 4096 bytes\n"),
    ]
    for text, message in cases:
        start = game.errors_end()
        paste(game, text)
        game.assert_unchanged(shot, "pasting %r" % text)
        said = game.errors_since(start)
        check(said == message, "pasting %r wrote %r to standard error" % (text[:80], said))
    print("%d faulty pastes changed nothing and told why on standard error" % len(cases),
          flush=True)


def check_copy(game, cells, solver):
    game.key("ctrl+c")
    deadline = time.monotonic() + 5
    while game.clipboard() != line_of(cells):
        check(time.monotonic() < deadline, "Ctrl+C put %r on the clipboard, not %r" %
              (game.clipboard(), line_of(cells)))
        time.sleep(0.05)
    # What a person runs: xclip -o -selection clipboard | slide15-solve
    copied = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=game.env,
                            capture_output=True, timeout=10, check=True).stdout
    solved = subprocess.run([solver], input=copied, capture_output=True, timeout=30)
    check(solved.returncode == 0 and solved.stderr == b"",
          "slide15-solve refused the copied board: %r" % solved.stderr)
    letters = solved.stdout.decode().strip()
    check(letters and set(letters) <= set("UDLR"), "slide15-solve answered %r" % letters)
    return letters


def check_playback(game, tiles, cells):
    """During the playback of the board of cells a paste is refused and Ctrl+C copies the
    board shown."""
    game.click(*rect_centre(CHECK_BOX))
    game.wait_board(lambda b: tiles.cells(b) != cells, "the playback's first move", timeout=10)
    # Copy the board at rest; a move may come in between, then it is the board after it.
    _, before = game.wait_board(lambda b: True, "a board of the playback")
    game.key("ctrl+c")
    _, after = game.wait_board(lambda b: b.boxes != before.boxes, "the next move")
    shown = [line_of(tiles.cells(before)), line_of(tiles.cells(after))]
    deadline = time.monotonic() + 5
    while game.clipboard() not in shown:
        check(time.monotonic() < deadline, "during the playback Ctrl+C copied %r, not one of "
              "%s" % (game.clipboard(), shown))
        time.sleep(0.05)
    # A paste now is refused: the playback goes on, move by move, and the box stays checked.
    start = game.errors_end()
    game.put(line_of(NEAR_GOAL))
    game.key("ctrl+v")
    checked = game.shot().block(CHECK_BOX)
    last = after
    for _ in range(3):
        shot, last = game.wait_board(lambda b, was=last: b.boxes != was.boxes,
                                     "the playback to go on after a paste")
        cells = tiles.cells(last)
        check(cells != NEAR_GOAL, "the paste was taken during the playback", after=shot)
        check(shot.block(CHECK_BOX) == checked, "the box changed after a paste", after=shot)
    check(game.errors_since(start) == "", "a paste during the playback wrote %r" %
          game.errors_since(start))
    game.key("Escape")
    print("during the playback Ctrl+C copied the board shown and Ctrl+V was refused",
          flush=True)


def check_russian_layout(game, tiles):
    """Under a Russian-only layout the Ctrl keys work by the keys marked with their letters,
    which type Я, Н, Т, М and С there, and the Insert forms as ever."""
    game.run(["setxkbmap", "ru"])
    near = colours_of(NEAR_GOAL)
    game.put(line_of(NEAR_GOAL))
    steps = [
        ("ctrl+Cyrillic_em", near, "Ctrl+V"),
        ("Left", GOAL, "the move"),
        ("ctrl+Cyrillic_ya", near, "Ctrl+Z"),
        ("ctrl+Cyrillic_en", GOAL, "Ctrl+Y"),
        ("ctrl+Cyrillic_ya", near, "Ctrl+Z"),
        ("ctrl+shift+Cyrillic_ya", GOAL, "Ctrl+Shift+Z"),
        ("ctrl+Cyrillic_te", None, "Ctrl+N"),
    ]
    for key, colours, what in steps:
        game.key(key)
        game.wait_board(lambda b: b.colours == colours if colours else b.colours != GOAL,
                        "%s by %s under the Russian layout" % (what, key))
    _, board = game.wait_board(lambda b: True, "the new game")
    dealt = tiles.cells(board)
    for key, cells in (("ctrl+Cyrillic_es", dealt), ("ctrl+Insert", dealt)):
        game.put("")
        game.key(key)
        deadline = time.monotonic() + 5
        while game.clipboard() != line_of(cells):
            check(time.monotonic() < deadline, "%s under the Russian layout copied %r" %
                  (key, game.clipboard()))
            time.sleep(0.05)
    game.put(line_of(NEAR_GOAL))
    game.key("shift+Insert")
    game.wait_board(lambda b: b.colours == near, "Shift+Insert under the Russian layout")
    print("under a Russian-only layout Ctrl+Я, Ctrl+Н, Ctrl+Shift+Я, Ctrl+Т, Ctrl+М, Ctrl+С "
          "and the Insert forms worked by their keys", flush=True)


def checks(shot_dir, program, solver):
    with PasteGame(program, shot_dir) as game:
        game.start()
        first, _ = game.wait_board(lambda b: True, "the first board", timeout=10)
        zero = first.block(COUNTER)
        game.run(["xdotool", "windowfocus", "--sync", game.window])

        # Four lines of four, as a person types a board, with CR LF line ends.
        rows = "\r\n".join(line_of(NEAR_GOAL[i:i + 4]) for i in range(0, 16, 4)) + "\r\n"
        shot, board = check_pasted(game, rows, NEAR_GOAL)
        check_counter_at_zero(game, shot, zero)
        game.key("Left")
        _, solved = game.wait_board(lambda b: b.colours == GOAL, "the solved board")
        tiles = Tiles(solved)
        check(tiles.cells(board) == NEAR_GOAL, "the pasted board is not %s" % NEAR_GOAL)
        print("four pasted lines started a game at move 0 on the position given", flush=True)

        # The solved board takes no clicks; a paste starts a game that takes them again.
        shot, board = check_pasted(game, "  %s\n" % line_of(FAR), FAR, tiles)
        check_counter_at_zero(game, shot, zero)
        print("one pasted line started a game on the solved board", flush=True)

        check_refusals(game, shot)

        letters = check_copy(game, FAR, solver)
        print("Ctrl+C copied the board, and slide15-solve solved it in %d moves" %
              len(letters), flush=True)
        moving = neighbours(board.blank)[0]
        game.click_cell(moving)
        moved = list(FAR)
        moved[board.blank], moved[moving] = moved[moving], 0
        game.wait_board(lambda b: tiles.cells(b) == moved, "the move after the paste")
        check_copy(game, moved, solver)
        print("the pasted board took a click, and Ctrl+C copied the board after it",
              flush=True)

        check_playback(game, tiles, moved)
        check_russian_layout(game, tiles)


if __name__ == "__main__":
    sys.exit(harness.main(__doc__, 2, "e2e_paste_shots", checks))

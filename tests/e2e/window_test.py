#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plays the built game as a person would: its own X server, real mouse clicks and keys,
and every check made on screenshots of the window.

Usage: window_test.py <path to slide15> [folder for screenshots of a failure]

Needs Xvfb, xdotool, ImageMagick's import and xprop. Ends every process it starts, also
when a check fails or the test is interrupted.
"""

import ctypes
import os
import select
import signal
import subprocess
import sys
import time

import harness
from harness import Failure, check

CAPTION = "Сдвигайка"
SIDE = 273  # client area in pixels: 4095 twips at 15 twips a pixel

# Colours of the tile boxes by name, and how many boxes of each a board holds.
GREY = (128, 128, 128)
TILE_COLOURS = {
    (128, 128, 128): "grey",
    (255, 0, 0): "red",
    (255, 192, 192): "pink",
    (0, 176, 144): "teal",
    (255, 255, 255): "white",
}
COLOUR_COUNTS = {"red": 4, "pink": 4, "teal": 4, "white": 3, "grey": 1}
# The solved board, row by row: red and pink chequer above, teal and white below.
GOAL = ["red", "pink", "red", "pink"] * 2 + ["teal", "white", "teal", "white"]
GOAL += ["teal", "white", "teal", "grey"]

# Board geometry in pixels.
OUTER = (40, 232)  # outer frame lines
INNER = (56, 216)  # inner frame lines
GRID = (96, 136, 176)  # grid lines between the cells
BOX = 39  # a tile box fills the pixels between its cell's lines

# Where the controls and the move counter are, as (left, top, right, bottom), ends excluded.
NEW_GAME = (8, 8, 105, 33)
CHECK_BOX = (112, 12, 265, 29)
BACK = (56, 240, 153, 265)
COUNTER = (154, 241, SIDE, SIDE)
CONTROLS = (NEW_GAME, CHECK_BOX, BACK)

# A spot on the background where the pointer rests between clicks, away from the controls.
REST_SPOT = (10, 150)

PLAYBACK_LIMIT = 150.0  # seconds a whole automatic solution may take
STILL_LIMIT = 3.0  # seconds the playback may stand still before it counts as stuck


def box_rect(cell):
    """The tile box of cell 0..15 (x = cell mod 4, y = cell div 4)."""
    x, y = cell % 4, cell // 4
    return (57 + 40 * x, 57 + 40 * y, 57 + 40 * x + BOX, 57 + 40 * y + BOX)


def cell_centre(cell):
    left, top, _, _ = box_rect(cell)
    return (left + BOX // 2, top + BOX // 2)


def neighbours(cell):
    """Cells straight next to cell: right, up, left, down."""
    x, y = cell % 4, cell // 4
    steps = ((1, 0), (0, -1), (-1, 0), (0, 1))
    return [(y + dy) * 4 + x + dx for dx, dy in steps if 0 <= x + dx < 4 and 0 <= y + dy < 4]


def inside(rect, x, y):
    return rect[0] <= x < rect[2] and rect[1] <= y < rect[3]


class Shot:
    """One screenshot of the window: width, height and RGB bytes row by row."""

    def __init__(self, ppm):
        fields = []
        pos = 0
        # P6 header: magic, width, height, maximum value, each after white space.
        while len(fields) < 4:
            while ppm[pos : pos + 1].isspace():
                pos += 1
            if ppm[pos : pos + 1] == b"#":
                pos = ppm.index(b"\n", pos) + 1
                continue
            end = pos
            while not ppm[end : end + 1].isspace():
                end += 1
            fields.append(ppm[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise Failure("screenshot is not an 8-bit PPM: %r" % fields)
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[pos + 1 : pos + 1 + 3 * self.width * self.height]
        self.ppm = ppm

    def px(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i : i + 3])

    def row(self, y, left, right):
        """The bytes of pixels left..right-1 of row y."""
        i = 3 * (y * self.width)
        return self.data[i + 3 * left : i + 3 * right]

    def block(self, rect):
        left, top, right, bottom = rect
        return b"".join(self.row(y, left, right) for y in range(top, bottom))

    def save(self, path):
        with open(path, "wb") as f:
            f.write(self.ppm)


def differing_pixels(a, b, skip=()):
    """Pixels where shots a and b differ, outside the rectangles in skip."""
    found = []
    for y in range(a.height):
        if a.row(y, 0, a.width) == b.row(y, 0, b.width):
            continue
        for x in range(a.width):
            if a.px(x, y) != b.px(x, y) and not any(inside(r, x, y) for r in skip):
                found.append((x, y))
    return found


def is_dark(colour):
    return max(colour) < 64


class Board:
    """A board at rest read from a shot: each cell's colour name and box pixels."""

    def __init__(self, colours, boxes):
        self.colours = colours
        self.boxes = boxes
        self.blank = colours.index("grey")


def read_board(shot):
    """The board in the shot, or (None, reason) when it is not a whole board at rest."""
    if (shot.width, shot.height) != (SIDE, SIDE):
        return None, "shot is %dx%d" % (shot.width, shot.height)
    ink = shot.px(OUTER[0], OUTER[0])
    if not is_dark(ink):
        return None, "frame corner is %s, not dark" % (ink,)
    # Frame, inner frame and grid: unbroken lines one pixel wide in the line colour.
    lines = [(at, OUTER) for at in OUTER] + [(at, INNER) for at in INNER + GRID]
    for at, (start, end) in lines:
        for t in range(start, end + 1):
            if shot.px(t, at) != ink:
                return None, "horizontal line %d broken at x=%d: %s" % (at, t, shot.px(t, at))
            if shot.px(at, t) != ink:
                return None, "vertical line %d broken at y=%d: %s" % (at, t, shot.px(at, t))
    # Background right outside the outer frame.
    back = shot.px(0, 0)
    for t in range(OUTER[0] - 1, OUTER[1] + 2):
        for x, y in ((t, OUTER[0] - 1), (t, OUTER[1] + 1), (OUTER[0] - 1, t), (OUTER[1] + 1, t)):
            if shot.px(x, y) != back:
                return None, "pixel (%d, %d) outside the frame is %s" % (x, y, shot.px(x, y))
    # Grey ring between the two frames.
    for y in range(OUTER[0] + 1, OUTER[1]):
        for x in range(OUTER[0] + 1, OUTER[1]):
            if INNER[0] <= x <= INNER[1] and INNER[0] <= y <= INNER[1]:
                continue
            if shot.px(x, y) != GREY:
                return None, "ring pixel (%d, %d) is %s" % (x, y, shot.px(x, y))
    # Tile boxes: an edge of one table colour; the blank grey all over, a tile with its number.
    colours, boxes = [], []
    for cell in range(16):
        left, top, right, bottom = box_rect(cell)
        colour = shot.px(left, top)
        edge = [shot.px(x, y) for x in range(left, right) for y in (top, bottom - 1)]
        edge += [shot.px(x, y) for y in range(top, bottom) for x in (left, right - 1)]
        if any(p != colour for p in edge):
            return None, "cell %d: box edge not of one colour" % cell
        if colour not in TILE_COLOURS:
            return None, "cell %d: box colour %s is not a tile colour" % (cell, colour)
        box = shot.block((left, top, right, bottom))
        marked = sum(1 for i in range(0, len(box), 3) if tuple(box[i : i + 3]) != colour)
        if colour == GREY and marked:
            return None, "cell %d: grey box with %d other pixels" % (cell, marked)
        if colour != GREY and marked < 20:
            return None, "cell %d: %s box without a number" % (cell, TILE_COLOURS[colour])
        colours.append(TILE_COLOURS[colour])
        boxes.append(box)
    counts = {name: colours.count(name) for name in COLOUR_COUNTS}
    if counts != COLOUR_COUNTS:
        return None, "box colours counted %s" % counts
    tiles = [b for b, c in zip(boxes, colours) if c != "grey"]
    if len(set(tiles)) != 15:
        return None, "two tiles look the same"
    return Board(colours, boxes), ""


def has_text(shot, rect):
    left, top, right, bottom = rect
    return sum(1 for y in range(top, bottom) for x in range(left, right) if is_dark(shot.px(x, y)))


class Game:
    """Xvfb with the game in it, and the ways a person uses them. As a context, it ends
    every process it started when the context ends."""

    def __init__(self, program, shot_dir):
        self.program = program
        self.shot_dir = shot_dir
        self.processes = []
        self.window = None
        self.origin = (0, 0)  # the client area's top-left corner on the screen
        self.size = None  # the client area's width and height
        self.env = None

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()

    # --- processes -----------------------------------------------------------------

    def spawn(self, args, **kwargs):
        def own_group_and_die_with_parent():
            # A new process group, and SIGTERM should this test die without cleaning up.
            ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG

        process = subprocess.Popen(
            args, start_new_session=True, preexec_fn=own_group_and_die_with_parent, **kwargs
        )
        self.processes.append(process)
        return process

    def spawn_reporting(self, args_with_fd, silence, timeout):
        """Starts a quiet process that writes one line to a pipe when it is ready, and
        returns that line. args_with_fd(fd) is its command line, given the pipe's end; fails
        with the message silence when no whole line comes within timeout seconds."""
        read_end, write_end = os.pipe()
        self.spawn(args_with_fd(write_end), pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        os.close(write_end)
        line = b""
        deadline = time.monotonic() + timeout
        while not line.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_end, 256) if ready else b""
            check(chunk, silence)
            line += chunk
        os.close(read_end)
        return line.decode().strip()

    def start(self):
        # Xvfb picks a free display number itself and writes it to the pipe when ready.
        display = ":" + self.spawn_reporting(
            lambda fd: ["Xvfb", "-displayfd", str(fd), "-screen", "0", "1024x768x24", "-dpi",
                        "96", "-noreset", "-nolisten", "tcp"],
            "Xvfb did not report a display number", timeout=15)
        print("Xvfb on display", display, flush=True)

        self.env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
        runtime = os.path.join(self.shot_dir, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env["XDG_RUNTIME_DIR"] = runtime
        self.game = self.spawn([self.program], env=self.env)

        # The game's own top-level window, once it is mapped; the game names its process in
        # _NET_WM_PID.
        deadline = time.monotonic() + 15
        while self.window is None:
            check(self.game.poll() is None, "slide15 exited with %s" % self.game.returncode)
            check(time.monotonic() < deadline, "no window of slide15 appeared")
            found = self.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.game.pid)],
                             allow_failure=True).split()
            if found:
                check(len(found) == 1, "several visible slide15 windows: %s" % found)
                self.window = found[0]
            else:
                time.sleep(0.1)
        geometry = dict(line.split("=", 1) for line in
                        self.run(["xdotool", "getwindowgeometry", "--shell", self.window]).split())
        self.origin = (int(geometry["X"]), int(geometry["Y"]))
        self.size = (int(geometry["WIDTH"]), int(geometry["HEIGHT"]))

    def stop(self):
        # The game first, then the server, each by its own process group.
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()

    def run(self, args, allow_failure=False):
        done = subprocess.run(args, env=self.env, capture_output=True, timeout=20)
        if done.returncode != 0 and not allow_failure:
            raise Failure("%s failed: %s" % (" ".join(args), done.stderr.decode(errors="replace")))
        return done.stdout.decode(errors="replace")

    # --- what a person sees and does -------------------------------------------------

    def shot(self):
        return Shot(subprocess.run(["import", "-window", self.window, "-depth", "8", "ppm:-"],
                                   env=self.env, capture_output=True, timeout=20,
                                   check=True).stdout)

    def click(self, x, y):
        """Clicks at window pixel (x, y), then rests the pointer on the background."""
        ox, oy = self.origin
        self.run(["xdotool", "mousemove", "--sync", str(ox + x), str(oy + y), "click", "1",
                  "mousemove", "--sync", str(ox + REST_SPOT[0]), str(oy + REST_SPOT[1])])

    def click_cell(self, cell):
        self.click(*cell_centre(cell))

    def key(self, name):
        self.run(["xdotool", "key", name])

    def wait_board(self, accept, what, timeout=3.0):
        """Polls until a shot holds a board at rest that accept(board) takes."""
        deadline = time.monotonic() + timeout
        last, reason = None, ""
        while True:
            shot = self.shot()
            board, reason = read_board(shot)
            if board is not None and accept(board):
                return shot, board
            last = shot
            if time.monotonic() > deadline:
                raise Failure("timed out waiting for %s (%s)" % (what, reason or "other board"),
                              last=last)
            time.sleep(0.02)

    def assert_unchanged(self, before, what, wait=0.5):
        """After an action that must draw nothing: no pixel changes for a while."""
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            shot = self.shot()
            diff = differing_pixels(before, shot)
            check(not diff, "%s changed %d pixels, first %s" % (what, len(diff), diff[:3]),
                  before=before, after=shot)
            time.sleep(0.05)


# --- the checks, in the order a player meets them --------------------------------------


def check_window(game):
    size = game.size
    check(size == (SIDE, SIDE), "client area is %dx%d" % size)

    # The caption as UTF-8 bytes, whatever the locale.
    raw = game.run(["xprop", "-id", game.window, "-notype", "8c", "_NET_WM_NAME"])
    caption = bytes(int(v) for v in raw.split("=", 1)[1].split(",")).decode("utf-8")
    check(caption == CAPTION, "caption is %r" % caption)

    hints = game.run(["xprop", "-id", game.window, "WM_NORMAL_HINTS"])
    minimum = [l.split(":")[1].strip() for l in hints.splitlines() if "minimum size" in l]
    maximum = [l.split(":")[1].strip() for l in hints.splitlines() if "maximum size" in l]
    fixed = "%d by %d" % (SIDE, SIDE)
    check(minimum == [fixed] and maximum == [fixed],
          "size hints: minimum %s, maximum %s" % (minimum, maximum))

    # Motif hints: flags, functions, decorations; no minimise or maximise, neither as a
    # function nor as a button (bit 1 would mean all but the ones named).
    raw = game.run(["xprop", "-id", game.window, "-notype", "32c", "_MOTIF_WM_HINTS"])
    check("=" in raw, "no _MOTIF_WM_HINTS")
    flags, functions, decorations = [int(v, 0) for v in raw.split("=", 1)[1].split(",")][:3]
    check(flags & 1 and not functions & (0x1 | 0x8 | 0x10),
          "window functions 0x%x allow minimise or maximise" % functions)
    check(flags & 2 and not decorations & (0x1 | 0x20 | 0x40),
          "window decorations 0x%x show minimise or maximise" % decorations)

    # _NET_WM_ICON: width, height and width * height ARGB values, image after image.
    raw = game.run(["xprop", "-id", game.window, "-notype", "32c", "_NET_WM_ICON"])
    check("=" in raw, "no _NET_WM_ICON")
    values = [int(v) for v in raw.split("=", 1)[1].split(",")]
    sizes, pos = [], 0
    while pos + 2 <= len(values):
        width, height = values[pos], values[pos + 1]
        pixels = values[pos + 2 : pos + 2 + width * height]
        check(any(p >> 24 for p in pixels), "icon %dx%d is transparent" % (width, height))
        sizes.append((width, height))
        pos += 2 + width * height
    for side in (16, 32, 48):
        check((side, side) in sizes, "no %d pixel icon among %s" % (side, sizes))
    print("window: %dx%d, %r, fixed size, no minimise or maximise, icons %s" %
          (size + (caption, sizes)), flush=True)


def check_start(game):
    shot, board = game.wait_board(lambda b: True, "the first board", timeout=10)
    check(has_text(shot, COUNTER) > 10, "no move counter under the board", shot=shot)
    print("board drawn, blank in cell", board.blank, flush=True)
    return shot, board


def check_keyboard_new_game(game, start, start_board):
    # The window gets the keyboard; the focus inside it is on New game from the start.
    game.run(["xdotool", "windowfocus", "--sync", game.window])
    game.key("space")
    shot, board = game.wait_board(lambda b: b.boxes != start_board.boxes, "a new deal by Space")
    check(start.block(COUNTER) == shot.block(COUNTER), "counter changed on a new deal",
          before=start, after=shot)
    check(start.block(CHECK_BOX) == shot.block(CHECK_BOX), "check box changed on Space",
          before=start, after=shot)
    print("Space on New game dealt a new board", flush=True)
    return shot, board


def check_refused_clicks(game, shot, board):
    bx, by = board.blank % 4, board.blank // 4
    diagonal = next((y * 4 + x) for x, y in
                    ((bx + 1, by + 1), (bx - 1, by - 1), (bx + 1, by - 1), (bx - 1, by + 1))
                    if 0 <= x < 4 and 0 <= y < 4)
    far = by * 4 + (bx + 2 if bx < 2 else bx - 2)
    for cell, what in ((board.blank, "a click on the blank"),
                       (diagonal, "a click on diagonal neighbour %d" % diagonal),
                       (far, "a click on cell %d two away" % far)):
        game.click_cell(cell)
        game.assert_unchanged(shot, what)
    print("clicks on the blank, a diagonal neighbour and a tile two away changed nothing",
          flush=True)


def check_move(game, before, board, cell):
    """Clicks cell next to the blank; returns the shot of the board after the slide."""
    game.click_cell(cell)
    shot, after = game.wait_board(lambda b: b.blank == cell, "the slide to end in cell %d" % cell)
    check(after.boxes[board.blank] == board.boxes[cell],
          "the tile of cell %d does not stand in cell %d" % (cell, board.blank),
          before=before, after=shot)
    diff = differing_pixels(before, shot, skip=(box_rect(cell), box_rect(board.blank), COUNTER))
    check(not diff, "the move changed %d other pixels, first %s" % (len(diff), diff[:3]),
          before=before, after=shot)
    check(before.block(COUNTER) != shot.block(COUNTER), "the counter did not change",
          before=before, after=shot)
    return shot, after


def check_back(game, before, board):
    game.click(*rect_centre(BACK))
    shot, _ = game.wait_board(lambda b: b.boxes == board.boxes, "Back to the board before")
    # Until the slide back is over and the counter redrawn, a few polls may see a part of it.
    deadline = time.monotonic() + 1.0
    while True:
        diff = differing_pixels(before, shot, skip=CONTROLS)
        if not diff or time.monotonic() > deadline:
            break
        time.sleep(0.05)
        shot = game.shot()
    check(not diff, "after Back %d pixels differ from before the move, first %s" %
          (len(diff), diff[:3]), before=before, after=shot)
    print("Back returned to the picture before the move, counter included", flush=True)


def rect_centre(rect):
    return ((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)


def check_button_new_game(game, dealt, board):
    # One move, so that the counter has something to go back from; Back has left its
    # button with the focus, so the picture before the move is taken afresh.
    before = game.shot()
    check(read_board(before)[0] is not None and read_board(before)[0].boxes == board.boxes,
          "the board is not the one Back returned to", after=before)
    _, moved_board = check_move(game, before, board, neighbours(board.blank)[0])
    game.click(*rect_centre(NEW_GAME))
    shot, new_board = game.wait_board(lambda b: b.boxes != moved_board.boxes,
                                      "a new deal by the New game button")
    deadline = time.monotonic() + 1.0
    while dealt.block(COUNTER) != shot.block(COUNTER) and time.monotonic() < deadline:
        time.sleep(0.05)
        shot = game.shot()
    check(dealt.block(COUNTER) == shot.block(COUNTER),
          "the counter after New game is not the one of a new deal", before=dealt, after=shot)
    check(read_board(shot)[0] is not None, "a bad board after New game", after=shot)
    print("the New game button dealt a new board with the counter back at the start",
          flush=True)
    return shot, read_board(shot)[0]


def check_playback(game, dealt, board):
    # Tab takes the focus from New game to the check box, Space checks it.
    game.key("Tab")
    # The box's picture with the focus on it is the unchecked picture to come back to:
    # wait until the focus is drawn (or a second has passed) and the picture holds still.
    deadline = time.monotonic() + 1
    focused = game.shot()
    while focused.block(CHECK_BOX) == dealt.block(CHECK_BOX) and time.monotonic() < deadline:
        time.sleep(0.02)
        focused = game.shot()
    for _ in range(40):
        time.sleep(0.05)
        again = game.shot()
        if again.data == focused.data:
            break
        focused = again
    unchecked_box = focused.block(CHECK_BOX)
    check(read_board(focused)[0] is not None and read_board(focused)[0].boxes == board.boxes,
          "Tab changed the board", before=dealt, after=focused)
    game.key("space")
    started = time.monotonic()

    # The box checks, the counter changes and the board stays as the player left it.
    deadline = started + 10
    while True:
        shot = game.shot()
        if shot.block(CHECK_BOX) != unchecked_box and shot.block(COUNTER) != focused.block(COUNTER):
            break
        check(time.monotonic() < deadline, "Space on the check box did not start a solution",
              before=focused, after=shot)
        time.sleep(0.02)
    checked_box = shot.block(CHECK_BOX)
    current = read_board(shot)[0]
    check(current is not None and current.boxes == board.boxes,
          "checking the box changed the board", before=focused, after=shot)
    print("Tab and Space checked the box; playing the solution back", flush=True)

    # Every new board at rest: one tile slid into the blank, the counter changed, nothing
    # else; the moves come about 500 ms apart.
    previous, moments, moves = shot, [], 0
    last_change = time.monotonic()
    # Moves for which a shot caught the tile on its way, and whether the current one was.
    slides_seen, sliding = 0, False
    while True:
        check(time.monotonic() - started < PLAYBACK_LIMIT,
              "the playback did not end within %d s" % PLAYBACK_LIMIT, last=previous)
        shot = game.shot()
        seen = time.monotonic()
        # Skip shots of a slide in progress and of the old board redrawn with the next counter.
        following = read_board(shot)[0] if shot.data != previous.data else None
        sliding = sliding or (shot.data != previous.data and following is None)
        if following is not None and following.boxes != current.boxes:
            changed = [c for c in range(16) if following.boxes[c] != current.boxes[c]]
            check(len(changed) == 2 and following.blank in neighbours(current.blank)
                  and set(changed) == {current.blank, following.blank}
                  and following.boxes[current.blank] == current.boxes[following.blank],
                  "move %d is not one slide into the blank: cells %s changed" %
                  (moves + 1, changed), before=previous, after=shot)
            # The box unchecks itself with the last move; its state is checked at the end.
            skip = (box_rect(current.blank), box_rect(following.blank), COUNTER, CHECK_BOX)
            diff = differing_pixels(previous, shot, skip=skip)
            check(not diff, "move %d changed %d other pixels, first %s" %
                  (moves + 1, len(diff), diff[:3]), before=previous, after=shot)
            check(previous.block(COUNTER) != shot.block(COUNTER),
                  "move %d left the counter as it was" % (moves + 1), before=previous, after=shot)
            moves += 1
            slides_seen += sliding
            sliding = False
            moments.append(seen)
            previous, current, last_change = shot, following, seen
        if current.colours == GOAL and shot.block(CHECK_BOX) == unchecked_box:
            break
        if seen - last_change >= STILL_LIMIT:
            raise Failure("the board is solved, but the box stays checked"
                          if current.colours == GOAL else "the playback stands still, not solved",
                          last=shot)

    check(moves > 0, "the solution made no move")
    check(shot.block(CHECK_BOX) == unchecked_box, "the box is still checked", last=shot)
    check(sorted(current.boxes) == sorted(board.boxes), "the tiles changed during the playback",
          before=dealt, after=shot)
    first = moments[0] - started
    gaps = [b - a for a, b in zip(moments, moments[1:])]
    mean = sum(gaps) / len(gaps) if gaps else 0.5
    check(0.25 <= first <= 1.5, "the first move came %.2f s after checking the box" % first)
    check(0.42 <= mean <= 0.60, "moves came %.3f s apart on average" % mean)
    check(all(0.2 <= g <= 1.2 for g in gaps),
          "moves came between %.2f and %.2f s apart" %
          (min(gaps, default=mean), max(gaps, default=mean)))
    check(checked_box != unchecked_box, "the checked box looks unchecked")
    # A slide lasts about 180 ms and shots come every few tens of milliseconds.
    check(2 * slides_seen >= moves, "only %d of %d moves were seen sliding" % (slides_seen, moves))
    print("solution played back: %d moves, %.3f s apart on average (%.2f to %.2f), %d seen "
          "sliding" % (moves, mean, min(gaps, default=mean), max(gaps, default=mean), slides_seen),
          flush=True)

    # Solved and locked: nothing more moves, and a click on a tile next to the blank is
    # ignored.
    game.assert_unchanged(shot, "the solved board after the playback", wait=1.2)
    game.click_cell(neighbours(current.blank)[0])
    game.assert_unchanged(shot, "a click on the solved board")
    print("the solved board ignores clicks", flush=True)


def checks(shot_dir, program):
    with Game(program, shot_dir) as game:
        game.start()
        check_window(game)
        start, start_board = check_start(game)
        dealt, board = check_keyboard_new_game(game, start, start_board)
        check_refused_clicks(game, dealt, board)
        check_move(game, dealt, board, neighbours(board.blank)[0])
        print("a click slid the tile into the blank", flush=True)
        check_back(game, dealt, board)
        dealt, board = check_button_new_game(game, dealt, board)
        check_playback(game, dealt, board)


if __name__ == "__main__":
    sys.exit(harness.main(__doc__, 1, "e2e_window_shots", checks))

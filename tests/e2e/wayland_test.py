#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the game natively under a headless Weston compositor: the window comes up, draws
the board, and closes cleanly when the program is asked to terminate.

Usage: wayland_test.py <path to slide15> [folder for screenshots]

Needs weston (its headless backend and weston-screenshooter), Qt's Wayland plugin
(qt6-wayland) and ImageMagick's convert. Ends every process it starts.
"""

import glob
import os
import signal
import subprocess
import sys
import tempfile
import time

import harness
import window_test
from harness import Failure, check
from window_test import SIDE, OUTER

SOCKET = "slide15-e2e"


def spawn(args, **kwargs):
    return subprocess.Popen(args, start_new_session=True, stdin=subprocess.DEVNULL, **kwargs)


def screenshot(env, folder):
    """The whole output of the compositor as a window_test.Shot, and the PNG's path."""
    for old in glob.glob(os.path.join(folder, "wayland-screenshot-*.png")):
        os.remove(old)
    subprocess.run(["weston-screenshooter"], env=env, cwd=folder, capture_output=True,
                   timeout=20, check=True)
    png = glob.glob(os.path.join(folder, "wayland-screenshot-*.png"))
    check(len(png) == 1, "weston-screenshooter wrote %s" % png)
    ppm = subprocess.run(["convert", png[0], "-depth", "8", "ppm:-"], capture_output=True,
                         timeout=20, check=True).stdout
    return window_test.Shot(ppm), png[0]


def find_client_area(shot):
    """The top-left corner of the game's client area: the top row of its grey ring is a run
    of grey pixels across the board, which nothing else on the screen draws."""
    ring = bytes(window_test.GREY) * (OUTER[1] - OUTER[0] - 1)
    at = shot.data.find(ring)
    while at >= 0:
        if at % 3 == 0:
            pixel = at // 3
            x, y = pixel % shot.width, pixel // shot.width
            if x + len(ring) // 3 <= shot.width:
                return x - (OUTER[0] + 1), y - (OUTER[0] + 1)
        at = shot.data.find(ring, at + 1)
    return None


def check_game(program, folder, env):
    game = spawn([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        deadline = time.monotonic() + 20
        while True:
            if game.poll() is not None:
                raise Failure("slide15 exited with %s: %s" %
                              (game.returncode, game.stderr.read().decode(errors="replace")))
            shot, png = screenshot(env, folder)
            corner = find_client_area(shot)
            if corner is not None:
                x, y = corner
                crop = subprocess.run(
                    ["convert", png, "-crop", "%dx%d+%d+%d" % (SIDE, SIDE, x, y), "+repage",
                     "-depth", "8", "ppm:-"], capture_output=True, timeout=20, check=True).stdout
                board, reason = window_test.read_board(window_test.Shot(crop))
                if board is not None:
                    break
            else:
                reason = "no board on the screen"
            check(time.monotonic() < deadline, "the window did not draw its board: %s" % reason)
            time.sleep(0.2)
        print("the board is drawn at (%d, %d) of the output" % corner, flush=True)

        game.send_signal(signal.SIGTERM)
        try:
            out, err = game.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("slide15 did not end within 10 seconds of SIGTERM")
        check(game.returncode == 0, "slide15 ended with %s" % game.returncode)
        check(not err.strip(), "slide15 wrote to standard error: %s" % err.decode(errors="replace"))
        print("the window closed and slide15 ended with status 0", flush=True)
    finally:
        if game.poll() is None:
            os.killpg(game.pid, signal.SIGKILL)
            game.wait()


def checks(folder, program):
    runtime = tempfile.mkdtemp(prefix="slide15-wayland-")
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("QT_") and k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=SOCKET, QT_QPA_PLATFORM="wayland")
    log = open(os.path.join(folder, "weston.log"), "wb")
    # Pixman renders into memory, so that the screenshooter (allowed by --debug) can read it.
    weston = spawn(["weston", "--backend=headless-backend.so", "--use-pixman", "--no-config",
                    "--socket=" + SOCKET, "--width=800", "--height=600", "--idle-time=0",
                    "--debug"], env=env, stdout=log, stderr=log)
    try:
        deadline = time.monotonic() + 15
        while not os.path.exists(os.path.join(runtime, SOCKET)):
            check(weston.poll() is None, "weston exited with %s" % weston.returncode)
            check(time.monotonic() < deadline, "weston did not open its socket")
            time.sleep(0.1)
        check_game(program, folder, env)
    finally:
        # Weston alone first, so that it ends its own helper clients and reaps them; then
        # whatever of its process group is left.
        if weston.poll() is None:
            weston.terminate()
            try:
                weston.wait(timeout=5)
            except subprocess.TimeoutExpired:
                weston.kill()
                weston.wait()
        try:
            os.killpg(weston.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        log.close()
        subprocess.run(["rm", "-rf", runtime])


if __name__ == "__main__":
    sys.exit(harness.main(__doc__, 1, "e2e_wayland_shots", checks, see="weston.log"))

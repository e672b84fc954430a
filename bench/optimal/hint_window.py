#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# How long the player waits for H on positions that need 80 moves, in the real window:
#   hint_window.py GAME TABLES CORES
# Starts GAME under its own Xvfb on CORES (taskset), with a cache folder holding copies of
# the table files in TABLES; pastes the third, the third again, the fourth and the first
# position of depth80.txt in turn, presses H on each and prints the time until the window's
# picture changes (the first tile's slide starting). The first H also works out the copies'
# checksums. Needs Xvfb, xdotool, xclip, ImageMagick's import.
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

game, tables, cores = sys.argv[1:4]
here = os.path.dirname(os.path.abspath(__file__))
positions = [line.strip() for line in open(os.path.join(here, "depth80.txt"))
             if line.strip() and not line.startswith("#")]
display = ":85"
xvfb = subprocess.Popen(["Xvfb", display, "-noreset", "-screen", "0", "800x600x24"],
                        stderr=subprocess.DEVNULL)
time.sleep(1)
cache = tempfile.mkdtemp()
os.makedirs(os.path.join(cache, "slide15"), mode=0o700)
for name in os.listdir(tables):
    if name.endswith(".table"):
        shutil.copy(os.path.join(tables, name), os.path.join(cache, "slide15"))
env = dict(os.environ, DISPLAY=display, XDG_CACHE_HOME=cache)
player = subprocess.Popen(["taskset", "-c", cores, game], env=env, stderr=subprocess.DEVNULL)


def picture(window):
    shot = subprocess.run(["import", "-window", window, "ppm:-"], env=env, capture_output=True)
    return hashlib.md5(shot.stdout).hexdigest()


try:
    window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(player.pid)], env=env,
                            capture_output=True, text=True, timeout=20).stdout.split()[0]
    time.sleep(0.5)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env)
    for position in [positions[2], positions[2], positions[3], positions[0]]:
        clipboard = subprocess.Popen(["xclip", "-selection", "clipboard"], stdin=subprocess.PIPE,
                                     env=env, text=True)
        clipboard.stdin.write(position)
        clipboard.stdin.close()
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", "ctrl+v"], env=env)
        time.sleep(1.5)
        before = picture(window)
        subprocess.run(["xdotool", "key", "h"], env=env)
        start = time.monotonic()
        while picture(window) == before and time.monotonic() - start < 60:
            time.sleep(0.01)
        print("H on %s (cores %s): the picture changed after %.2f s"
              % (position, cores, time.monotonic() - start))
        time.sleep(1.0)
finally:
    player.kill()
    player.wait()
    xvfb.kill()
    xvfb.wait()
    shutil.rmtree(cache)

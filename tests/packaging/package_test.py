#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the Debian package of a Release build and checks it as a distribution would.

Usage: package_test.py <build folder> <scratch folder> <version> <app id>

Runs `cpack -G DEB` into the scratch folder, checks the package's name and control
fields, that lintian finds no error or warning, nor a program built without hardening,
and that its programs are stripped; then extracts it into an empty folder and runs both
programs from there, the game under Xvfb until it has drawn its board, its window of the
class its desktop entry names.
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import window_test  # noqa: E402  (the e2e test's Xvfb and screenshot helpers)

from checks import check, desktop_entry, failures, run

# Lintian's warnings that are accepted, each with its reason in the README's packaging
# section: none at present.
ACCEPTED_LINTIAN = set()


def check_extracted_game(program, entry, scratch):
    """The extracted game opens its window under Xvfb and draws a whole board, and the
    window's class is the one its desktop entry names, so that a dock matches the two."""
    game = window_test.Game(program, os.path.join(scratch, "shots"))
    os.makedirs(game.shot_dir, exist_ok=True)
    try:
        game.start()
        game.wait_board(lambda board: True, "the extracted game's board", timeout=15)
        # WM_CLASS(STRING) = "instance", "class"
        wm_class = game.run(["xprop", "-id", game.window, "WM_CLASS"]).split("=", 1)[-1]
        classes = [name.strip().strip('"') for name in wm_class.split(",")]
        check(classes[-1:] == [entry.get("StartupWMClass")],
              "the window's WM_CLASS is %s, the desktop entry's StartupWMClass %r" %
              (classes, entry.get("StartupWMClass")))
    except window_test.Failure as failure:
        check(False, "the extracted game: %s" % failure)
    finally:
        game.stop()


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    build, scratch, version, app_id = sys.argv[1:]
    scratch = os.path.abspath(scratch)
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    done = run(["cpack", "-G", "DEB", "-B", scratch], cwd=build)
    if done.returncode != 0:
        print("FAILED: cpack:", done.stdout, done.stderr, file=sys.stderr)
        return 1
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    deb = os.path.join(scratch, "slide15_%s_%s.deb" % (version, arch))
    if not os.path.isfile(deb):
        print("FAILED: no %s among %s" % (deb, os.listdir(scratch)), file=sys.stderr)
        return 1

    def field(name):
        return run(["dpkg-deb", "-f", deb, name]).stdout.strip()

    check(field("Section") == "games", "Section is %r" % field("Section"))
    depends = [d.strip().split()[0] for d in field("Depends").split(",")]
    for needed in ("fonts-liberation", "libqt6widgets6", "libc6"):
        check(needed in depends, "Depends lacks %s: %s" % (needed, field("Depends")))
    check(field("Recommends") == "qt6-wayland", "Recommends is %r" % field("Recommends"))
    check(len(field("Description").splitlines()) > 2, "the description has no long part")

    done = run(["lintian", "--display-info", "--no-tag-display-limit", deb])
    findings = [line for line in done.stdout.splitlines()
                if line[:2] in ("E:", "W:") and line not in ACCEPTED_LINTIAN]
    check(not findings, "lintian: " + "; ".join(findings))
    # The programs are built hardened: lintian notes each missing measure at the info level
    # (hardening-no-bindnow, hardening-no-fortify-functions, ...).
    unhardened = [line for line in done.stdout.splitlines() if ": hardening-" in line]
    check(not unhardened, "lintian: " + "; ".join(unhardened))

    root = os.path.join(scratch, "extracted")
    os.makedirs(root)
    done = run(["dpkg-deb", "-x", deb, root])
    check(done.returncode == 0, "dpkg-deb -x: " + done.stderr)
    games = os.path.join(root, "usr", "games")
    for program in ("slide15", "slide15-solve"):
        path = os.path.join(games, program)
        kind = run(["file", "-b", path]).stdout
        check(", stripped" in kind, "%s is not stripped: %s" % (program, kind))
    done = run([os.path.join(games, "slide15-solve")],
               input="1 2 3 4 5 6 7 8 9 10 11 12 13 14 0 15\n")
    check(done.returncode == 0 and done.stdout == "R\n",
          "the extracted slide15-solve: %r %r" % (done.stdout, done.stderr))
    entry = desktop_entry(os.path.join(root, "usr", "share", "applications",
                                       app_id + ".desktop"))
    check_extracted_game(os.path.join(games, "slide15"), entry, scratch)
    if failures:
        return 1
    print("package %s checked" % os.path.basename(deb), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

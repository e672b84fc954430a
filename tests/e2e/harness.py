# SPDX-License-Identifier: MIT
"""What every end-to-end script shares: a failed check with the shots that show it, and the
main each one runs its checks under: its command line, its folder, stopping by a signal and
the report of how the checks went.

    def checks(folder, program):
        with Game(program, folder) as game:
            game.start()
            check(..., "what went wrong", shot=game.shot())

    if __name__ == "__main__":
        sys.exit(harness.main(__doc__, 1, "e2e_window_shots", checks))
"""

import os
import shutil
import signal
import sys


class Failure(Exception):
    """A check failed; shots are the pictures that show it."""

    def __init__(self, message, **shots):
        super().__init__(message)
        self.shots = shots


def check(condition, message, **shots):
    if not condition:
        raise Failure(message, **shots)


def stop_on_signals():
    """ctest or a person may stop a script; its cleaning up must still run."""
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda number, frame: sys.exit("stopped by signal %d" % number))


def prepare_folder(folder, fresh):
    """The folder for shots and logs. Shots of an earlier failure would mislead, so they go;
    a fresh folder loses everything an earlier run left."""
    if fresh:
        shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.endswith(".ppm"):
            os.remove(os.path.join(folder, name))


def report(failure, folder, see=None):
    """Saves the failure's shots in the folder and says what failed, and where to look."""
    saved = []
    for name, shot in sorted(failure.shots.items()):
        if shot is not None:
            shot.save(os.path.join(folder, name + ".ppm"))
            saved.append(name)
    where = ["see " + os.path.join(folder, see)] if see else []
    if saved:
        where.append("shots %s in %s" % (", ".join(saved), folder))
    print("FAILED: %s%s" % (failure, " (%s)" % "; ".join(where) if where else ""),
          file=sys.stderr, flush=True)


def main(doc, paths, default_folder, checks, fresh=False, see=None):
    """Runs checks(folder, *paths) as a script's main and returns its exit status.

    The command line names `paths` files, made absolute, and then optionally the folder,
    default_folder when it is left out. Exit status 0 when every check passed, 1 when one
    failed or a tool is missing, 2 for a wrong command line, which shows doc. see names a
    file of the folder that tells more of a failure.
    """
    if len(sys.argv) not in (paths + 1, paths + 2):
        print(doc, file=sys.stderr)
        return 2
    files = [os.path.abspath(arg) for arg in sys.argv[1 : paths + 1]]
    folder = os.path.abspath(sys.argv[paths + 1] if len(sys.argv) == paths + 2 else default_folder)
    prepare_folder(folder, fresh)
    stop_on_signals()
    try:
        checks(folder, *files)
    except Failure as failure:
        report(failure, folder, see)
        return 1
    except FileNotFoundError as missing:
        print("FAILED: a tool is missing: %s" % missing, file=sys.stderr, flush=True)
        return 1
    print("all checks passed", flush=True)
    return 0

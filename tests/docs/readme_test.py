#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the README's shell examples, so that every command it gives keeps working.

Usage: readme_test.py <source folder> <build folder>

Every ```sh block is run with bash, line by line in one shell that stops at the first
failing line, with build/release and build/test standing for the given build folder (a
build with tests and benchmarks, a superset of what ./run builds), from a copy of the
tree: a scratch folder (a temporary one, outside the build folder, so
that nothing walking the build meets a loop of links) holds a link to each top-level
entry of the source folder and to the build as build/release and build/test, and HOME is
a folder of the scratch's own. ```shell blocks are shown to the reader but not run (they start the
game, install system-wide or take long); every program they name in build/release,
build/test or the tree itself (./run) must exist, as must every file the README links to.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

# build/release or build/test at the start of a path, as the README writes them.
BUILD_PATH = re.compile(r"(?<![\w./-])build/(release|test)(?![\w.-])")
BLOCK = re.compile(r"^```(\w*)[^\n]*\n(.*?)^```", re.MULTILINE | re.DOTALL)
LINK = re.compile(r"\]\(([^)\s]+)\)")
ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*=")


def blocks(text):
    """(language, first line number, lines) of each fenced block."""
    for match in BLOCK.finditer(text):
        line = text.count("\n", 0, match.start()) + 2
        yield match.group(1), line, match.group(2).splitlines()


def program_of(line):
    """The program a command line starts: its first word after variable assignments."""
    try:
        words = shlex.split(line, comments=True)
    except ValueError:
        return None
    while words and ASSIGNMENT.match(words[0]):
        words.pop(0)
    return words[0] if words else None


def make_tree(source, build, scratch):
    tree = os.path.join(scratch, "tree")
    os.makedirs(os.path.join(tree, "build"))
    os.makedirs(os.path.join(scratch, "home"))
    for name in os.listdir(source):
        if name not in ("build", ".git"):
            os.symlink(os.path.join(source, name), os.path.join(tree, name))
    for name in ("release", "test"):
        os.symlink(build, os.path.join(tree, "build", name))
    return tree


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    source, build = (os.path.abspath(a) for a in sys.argv[1:])
    with open(os.path.join(source, "README.md"), encoding="utf-8") as readme:
        text = readme.read()
    scratch = tempfile.mkdtemp(prefix="slide15-readme-")
    try:
        return run_blocks(text, make_tree(source, build, scratch), scratch, build)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def run_blocks(text, tree, scratch, build):
    env = dict(os.environ, HOME=os.path.join(scratch, "home"))
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    failures = 0
    run = 0
    for language, first, lines in blocks(text):
        if language == "sh":
            # One shell per block, echoing each line before it runs, stopping at a failure.
            # The build is named by its real path, so that a command which makes CMake look
            # at the build again (cpack builds its preinstall target) sees the path it knows.
            script = "set -euo pipefail\n" + "\n".join(lines) + "\n"
            script = BUILD_PATH.sub(build.replace("\\", "\\\\"), script)
            done = subprocess.run(["bash", "-v", "-c", script], cwd=tree, env=env,
                                  capture_output=True, text=True, timeout=240)
            run += 1
            if done.returncode != 0:
                failures += 1
                print("FAILED: the block at README.md line %d (exit %d):\n%s%s" %
                      (first, done.returncode, done.stdout, done.stderr), flush=True)
        elif language == "shell":
            for offset, line in enumerate(lines):
                program = program_of(line)
                if program and program.startswith(("build/release/", "build/test/", "./")):
                    path = os.path.join(tree, program)
                    if not os.access(path, os.X_OK):
                        failures += 1
                        print("FAILED: README.md line %d names %s, which is not there" %
                              (first + offset, program), flush=True)
    # Pictures and links to files of the tree lead somewhere.
    for match in LINK.finditer(text):
        target = match.group(1)
        if "://" not in target and not target.startswith("#"):
            if not os.path.exists(os.path.join(tree, target)):
                failures += 1
                print("FAILED: README.md links to %s, which is not there" % target, flush=True)
    if run == 0:
        print("FAILED: no sh block in the README", flush=True)
        return 1
    print("%d sh blocks of the README ran" % run, flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

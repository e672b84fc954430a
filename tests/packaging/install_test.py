#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Installs a build into a scratch folder as a distribution would and checks the tree.

Usage: install_test.py <build folder> <scratch folder> <version> <app id> <icon sizes>

Runs `cmake --install` with the prefix /usr under DESTDIR, then checks that every file is
where it belongs, the desktop entry and metainfo validate, the metainfo's releases are the
changelog's, the README is the player's, the manual pages lint clean, the icons are of
their folder's size, and the installed programs run.
"""

import email.utils
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

from checks import check, desktop_entry, failures, run


def png_size(path):
    with open(path, "rb") as png:
        head = png.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def changelog_releases(text):
    """(version, ISO date) of each entry of a Debian changelog, newest first."""
    done = run(["dpkg-parsechangelog", "-l", "-", "--all", "--format", "rfc822"], input=text)
    check(done.returncode == 0 and not done.stderr, "dpkg-parsechangelog: " + done.stderr)
    fields = re.findall(r"^(Version|Date): (.*)$", done.stdout, re.MULTILINE)
    versions = [value for name, value in fields if name == "Version"]
    dates = [email.utils.parsedate_to_datetime(value).date().isoformat()
             for name, value in fields if name == "Date"]
    return list(zip(versions, dates))


def main():
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    build, scratch, version, app_id, sizes = sys.argv[1:]
    sizes = [int(s) for s in sizes.split(",")]
    root = os.path.join(os.path.abspath(scratch), "root")
    shutil.rmtree(root, ignore_errors=True)
    done = run(["cmake", "--install", build, "--prefix", "/usr"], env={**os.environ, "DESTDIR": root})
    if done.returncode != 0:
        print("FAILED: cmake --install:", done.stdout, done.stderr, file=sys.stderr)
        return 1
    usr = os.path.join(root, "usr")
    share = os.path.join(usr, "share")

    expected = ["bin/slide15", "bin/slide15-solve",
                "share/man/man6/slide15.6.gz", "share/man/man6/slide15-solve.6.gz",
                "share/doc/slide15/LICENSE", "share/doc/slide15/README.md",
                "share/doc/slide15/copyright", "share/doc/slide15/changelog.gz",
                "share/applications/%s.desktop" % app_id,
                "share/metainfo/%s.metainfo.xml" % app_id,
                "share/icons/hicolor/scalable/apps/%s.svg" % app_id]
    expected += ["share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, app_id) for s in sizes]
    for name in expected:
        check(os.path.isfile(os.path.join(usr, name)), "not installed: usr/" + name)
    # Nothing lands outside the prefix.
    check(os.listdir(root) == ["usr"], "installed outside usr: %s" % os.listdir(root))

    desktop = os.path.join(share, "applications", app_id + ".desktop")
    if os.path.isfile(desktop):
        done = run(["desktop-file-validate", desktop])
        check(done.returncode == 0 and not done.stdout.strip(),
              "desktop-file-validate: " + done.stdout + done.stderr)
        entry = desktop_entry(desktop)
        check(entry.get("Icon") == app_id, "the desktop entry names another icon")
    metainfo = os.path.join(share, "metainfo", app_id + ".metainfo.xml")
    if os.path.isfile(metainfo) and os.path.isfile(desktop):
        # The menu and the software centre show the same names.
        names = {n.get("{http://www.w3.org/XML/1998/namespace}lang"): n.text
                 for n in ElementTree.parse(metainfo).getroot().findall("name")}
        check((entry.get("Name"), entry.get("Name[ru]")) == (names.get(None), names.get("ru")),
              "the desktop entry's names %r, %r differ from the metainfo's %s" %
              (entry.get("Name"), entry.get("Name[ru]"), names))
    if os.path.isfile(metainfo):
        done = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
        # The one pedantic note is on the capital letter of the id, kept as the desktop's name.
        notes = [line for line in done.stdout.splitlines() if line[:2] in ("E:", "W:", "I:")]
        check(done.returncode == 0 and not notes, "appstreamcli validate: " + done.stdout)
        done = run(["appstreamcli", "validate-tree", "--no-net", root])
        check(done.returncode == 0, "appstreamcli validate-tree: " + done.stdout)
        component = ElementTree.parse(metainfo).getroot()
        releases = [(r.get("version"), r.get("date"))
                    for r in component.findall("releases/release")]
        check([v for v, _ in releases][:1] == [version],
              "the metainfo's newest release is not %s" % version)
        check(component.find("description") is not None, "the metainfo has no description")
        check(component.find("content_rating") is not None, "the metainfo has no content rating")
        check(component.find("screenshots/screenshot/image") is not None,
              "the metainfo has no screenshot")

    # The README beside the license is the player's: the hint and its tables, the screen
    # reader, the tool, nothing of building or testing.
    readme = os.path.join(share, "doc", "slide15", "README.md")
    if os.path.isfile(readme):
        with open(readme, encoding="utf-8") as text:
            words = text.read()
        for needed in ("Shift+H", "slide15-solve --build-tables", "Orca"):
            check(needed in words, "the installed README does not mention %s" % needed)
        for developers in ("cmake", "ctest", "./test"):
            check(developers not in words, "the installed README tells of %s" % developers)

    # The changelog's newest entry is this release's, and the metainfo tells the same
    # releases on the same days.
    changelog = os.path.join(share, "doc", "slide15", "changelog.gz")
    if os.path.isfile(changelog):
        with gzip.open(changelog, "rt", encoding="utf-8") as text:
            entries = changelog_releases(text.read())
        check([v for v, _ in entries][:1] == [version],
              "the changelog's newest release is %s, not %s" % (entries[:1], version))
        if os.path.isfile(metainfo):
            check(releases == entries, "the metainfo's releases %s differ from the changelog's %s"
                  % (releases, entries))

    for page in ("slide15.6.gz", "slide15-solve.6.gz"):
        path = os.path.join(share, "man", "man6", page)
        if not os.path.isfile(path):
            continue
        with gzip.open(path, "rb") as compressed:
            source = compressed.read()
        done = subprocess.run(["mandoc", "-Tlint", "-W", "warning"], input=source,
                              capture_output=True, timeout=60)
        check(done.returncode == 0 and not done.stdout.strip(),
              "mandoc -Tlint %s: %s" % (page, done.stdout.decode(errors="replace")))

    for size in sizes:
        path = os.path.join(share, "icons/hicolor/%dx%d/apps/%s.png" % (size, size, app_id))
        if os.path.isfile(path):
            check(png_size(path) == (size, size), "icon %s is %s" % (path, png_size(path)))
    svg = os.path.join(share, "icons/hicolor/scalable/apps/%s.svg" % app_id)
    if os.path.isfile(svg):
        check(ElementTree.parse(svg).getroot().tag.endswith("svg"), "the scalable icon is no SVG")

    # The installed programs run from where they were installed.
    for program in ("slide15", "slide15-solve"):
        path = os.path.join(usr, "bin", program)
        if os.path.isfile(path):
            done = run([path, "--version"])
            check(done.returncode == 0 and done.stdout.startswith("%s %s\n" % (program, version)),
                  "%s --version: %r %r" % (program, done.stdout, done.stderr))
    path = os.path.join(usr, "bin", "slide15-solve")
    if os.path.isfile(path):
        done = run([path], input="1 2 3 4 5 6 7 8 9 10 11 12 13 14 0 15\n")
        check(done.returncode == 0 and done.stdout == "R\n",
              "slide15-solve: %r %r" % (done.stdout, done.stderr))
    if failures:
        return 1
    print("installed tree complete:", len(expected), "files checked", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

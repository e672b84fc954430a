# SPDX-License-Identifier: MIT
"""What the packaging tests share: checks that report each failure and go on, so that one
run lists everything wrong, running a tool with its output kept, and reading a desktop
entry."""

import subprocess

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAILED:", message, flush=True)


def desktop_entry(path):
    """The keys of a desktop entry's [Desktop Entry] group, as a dict."""
    keys, group = {}, None
    with open(path, encoding="utf-8") as entry:
        for line in entry.read().splitlines():
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                keys[key.strip()] = value.strip()
    return keys


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=300, **kwargs)

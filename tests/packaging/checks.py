# SPDX-License-Identifier: MIT
"""What the packaging tests share: checks that report each failure and go on, so that one
run lists everything wrong, and running a tool with its output kept."""

import subprocess

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAILED:", message, flush=True)


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=300, **kwargs)

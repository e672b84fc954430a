# SPDX-License-Identifier: MIT
"""The game under the real screen reader: its own X server, session bus and accessibility
bus, speech-dispatcher synthesising into ALSA's null device, and Orca with default settings,
whose debug output tells what it said. A test drives the game by keys and reads the speech.

    session = OrcaSession(program, work_dir)
    session.start()           # everything up; Orca has spoken the game's window
    session.hear_after("Left", "Ход 1")   # the key, then that and nothing else said
    mark = session.mark()
    session.key("Escape")
    said = session.wait_said(lambda text: text.startswith("Ход"), since=mark)
    session.stop()

Orca speaks its own words in English (its locale is C), the game's texts as the game gives
them, each with a full stop at its end, which spoken() takes off.

Needs Xvfb, xdotool, dbus-daemon, at-spi2-core, speech-dispatcher with its espeak-ng
module, Orca and Debian's python3 with pyatspi.
"""

import os
import re
import subprocess
import sys
import termios
import threading
import time
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_test import enable_accessibility, start_session_bus  # noqa: E402
from harness import Failure, check  # noqa: E402
from window_test import Game  # noqa: E402

# "12:34:56.789012 - SPEECH OUTPUT: 'text'{voice}", with " voice=name" before the voice when
# it is not the default one; a key's echo has a space before its voice.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)?\{.*\}$")
KEY_ECHO = re.compile(r"SPEECH OUTPUT: '(.*?)' \{.*\}$")
# What Orca says once it is up.
READY = "Screen reader on."

SPEECHD_CONF = """\
CommunicationMethod "unix_socket"
SocketPath "{socket}"
DisableAutoSpawn
Timeout 0
LogLevel 3
LogDir "{logs}"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "/etc/speech-dispatcher/modules/espeak-ng.conf"
DefaultModule "espeak-ng"
"""

# Orca will not start while it finds another Orca of the same user, which a person running
# the tests may well have; pgrep is how it looks.
PGREP_SHIM = "#!/bin/sh\n# No other screen reader runs for this test.\nexit 1\n"


def spoken(text):
    """An utterance as the game gave it: Orca ends each with a full stop."""
    return text[:-1] if text.endswith(".") else text


class OrcaSession:
    """The game with Orca reading it; every process ends with stop(), or when the session
    is used as a context, when the context ends."""

    def __init__(self, program, work_dir):
        self.work_dir = work_dir
        self.game = Game(program, work_dir)
        # Each utterance with the time it was logged, in order; the reader thread appends.
        self.said = []
        self.log_path = os.path.join(work_dir, "orca-debug.log")
        self.lock = threading.Condition()
        self.orca = None
        self.reader = None
        self.slave = None
        # What Orca printed itself, such as why it would not start.
        self.console = ""
        self.console_reader = None

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.stop()

    # --- start and stop ----------------------------------------------------------------

    def start(self):
        """The buses, the game, speech-dispatcher and Orca; returns once Orca has spoken
        the focused control of the game's window."""
        home = self.private_dir("home")
        runtime = self.private_dir("runtime")
        # The game and this process find the buses through the environment.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(self.game, runtime)
        os.environ["XDG_RUNTIME_DIR"] = runtime
        # Qt looks whether a screen reader runs once, at its start.
        enable_accessibility(self.game)
        self.game.start()
        self.game.run(["xdotool", "windowfocus", "--sync", self.game.window])

        env = dict(self.game.env, HOME=home, LANG="C.UTF-8", LC_ALL="C.UTF-8",
                   XDG_CONFIG_HOME=self.private_dir("home/config"),
                   XDG_DATA_HOME=self.private_dir("home/data"),
                   XDG_CACHE_HOME=self.private_dir("home/cache"),
                   GSETTINGS_BACKEND="memory")
        env.pop("LANGUAGE", None)
        env["SPEECHD_ADDRESS"] = "unix_socket:" + self.start_speech_dispatcher(env)
        shims = self.private_dir("bin")
        with open(os.path.join(shims, "pgrep"), "w") as shim:
            shim.write(PGREP_SHIM)
        os.chmod(os.path.join(shims, "pgrep"), 0o755)
        env["PATH"] = shims + os.pathsep + env.get("PATH", "/usr/bin:/bin")
        self.start_orca(env)

        self.wait_said(lambda text: text == READY, since=0, timeout=30,
                       what="Orca to start speaking")
        # Orca speaks the focused control of the active window once it finds it.
        self.wait_said(lambda text: "Новая игра" in text, since=0, timeout=15,
                       what="Orca to speak the focused button")

    def private_dir(self, name):
        path = os.path.join(self.work_dir, name)
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def start_speech_dispatcher(self, env):
        """Starts the speech server on its own socket; returns the socket's path."""
        config = self.private_dir("speechd")
        socket = os.path.join(self.private_dir("runtime"), "speechd.sock")
        if os.path.exists(socket):
            os.remove(socket)
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write(SPEECHD_CONF.format(socket=socket, logs=self.private_dir("speechd/logs")))
        server = self.game.spawn(
            ["speech-dispatcher", "--run-single", "--config-dir", config,
             "--communication-method", "unix_socket", "--socket-path", socket, "--timeout", "0"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 15
        while not os.path.exists(socket):
            check(server.poll() is None,
                  "speech-dispatcher exited with %s; its log is in %s/speechd/logs"
                  % (server.returncode, self.work_dir))
            check(time.monotonic() < deadline, "speech-dispatcher did not open its socket")
            time.sleep(0.05)
        return socket

    def start_orca(self, env):
        # Orca writes its debug output through a buffer that a file holds back; a terminal
        # gets each line as it is written.
        master, slave = os.openpty()
        tty.setraw(slave)
        attributes = termios.tcgetattr(slave)
        attributes[1] &= ~termios.OPOST
        termios.tcsetattr(slave, termios.TCSANOW, attributes)
        self.orca = self.game.spawn(
            ["orca", "--debug-file", os.ttyname(slave)], env=env,
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        # Held open here until stop(): with no slave open, reading the master fails.
        self.slave = slave
        self.reader = threading.Thread(target=self.read_debug, args=(master,), daemon=True)
        self.reader.start()
        self.console_reader = threading.Thread(target=self.read_console, daemon=True)
        self.console_reader.start()

    def read_debug(self, master):
        with open(self.log_path, "wb") as log:
            pending = b""
            while True:
                try:
                    chunk = os.read(master, 65536)
                except OSError:  # the last writer closed the terminal
                    chunk = b""
                if not chunk:
                    break
                log.write(chunk)
                log.flush()
                pending += chunk
                *lines, pending = pending.split(b"\n")
                heard = [self.utterance(line.decode(errors="replace")) for line in lines]
                heard = [text for text in heard if text is not None]
                if heard:
                    with self.lock:
                        self.said.extend((time.monotonic(), text) for text in heard)
                        self.lock.notify_all()
        os.close(master)

    def read_console(self):
        self.console = self.orca.stdout.read().decode(errors="replace")

    @staticmethod
    def utterance(line):
        """The text of a speech line of the debug output, or None; a key's echo is
        left out."""
        if "SPEECH OUTPUT: " not in line or KEY_ECHO.search(line):
            return None
        found = SPEECH.search(line)
        return found.group(1) if found else None

    def stop(self):
        self.game.stop()
        if self.slave is not None:
            os.close(self.slave)
            self.reader.join(timeout=5)
            self.slave = None

    # --- what the player does and hears -------------------------------------------------

    def key(self, name):
        """Presses and releases a key, as a person does, in the game's window."""
        self.game.key(name)

    def hear_after(self, key, expected, what=None):
        """Presses key and waits until Orca has said expected (its full stop aside) and then
        fallen silent; fails when it said anything else since the key."""
        what = what or "the key %s" % key
        mark = self.mark()
        self.key(key)
        self.wait_said(lambda text: spoken(text) == expected, since=mark,
                       what="%r after %s" % (expected, what))
        self.wait_quiet()
        said = self.said_since(mark)
        check([spoken(text) for text in said] == [expected],
              "after %s Orca said %s instead of only %r" % (what, said, expected))
        return said[0]

    def mark(self):
        """The place in the speech from which a later wait_said looks."""
        with self.lock:
            return len(self.said)

    def said_since(self, mark):
        """Everything Orca said after mark, in order."""
        with self.lock:
            return self.texts_since(mark)

    def texts_since(self, mark):
        return [text for _, text in self.said[mark:]]

    def wait_said(self, accept, since, timeout=5.0, what=None):
        """Waits until Orca has said something that accept(text) takes, after mark since;
        returns it."""
        deadline = time.monotonic() + timeout
        with self.lock:
            looked = since
            while True:
                for _, text in self.said[looked:]:
                    if accept(text):
                        return text
                looked = len(self.said)
                self.check_orca_runs()
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure("timed out waiting for %s; Orca said since: %s"
                                  % (what or "speech", self.texts_since(since)))
                self.lock.wait(min(left, 0.5))

    def wait_quiet(self, seconds=1.0, timeout=10.0):
        """Waits until Orca has said nothing for the given time; Orca falls behind a burst
        of keys and speaks what they caused a while later."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                last = self.said[-1][0] if self.said else 0.0
                quiet_for = time.monotonic() - last
                if quiet_for >= seconds:
                    return
                check(time.monotonic() < deadline, "Orca did not fall silent")
                self.lock.wait(seconds - quiet_for)

    def check_orca_runs(self):
        if self.orca.poll() is not None:
            self.console_reader.join(timeout=5)
            raise Failure("Orca exited with %s: %s" % (self.orca.returncode,
                                                       self.console.strip()))

#!/usr/bin/env python3
"""Signals from the terminal and the system reach the running console: Ctrl+C
in the terminal it was started from changes nothing, and a shutdown (SIGTERM)
leaves through the exit routine: the closing message goes to the exchange,
the settings and the window layout are written, the exit code is 0. Two
SIGTERMs at once leave the same way: only a third would cut a message. With
only COM2 given a device, a stored port 2 stays port 2 and its bytes reach
COM2.
Usage: signalTest.py PATH_TO_PBXCON"""

import os
import select
import signal
import subprocess
import sys
import time

from consoleRun import WAIT_SECONDS, Failure, Installation, die_with_parent, find_window, main_with_display

# The closing message DD 01 00 00 00 00 in two 4-byte packets: three bytes,
# then the last three.
CLOSING_FRAMES = bytes([0x03, 0xDD, 0x01, 0x00, 0x83, 0x00, 0x00, 0x00])
SETTINGS, LAYOUT = "PBXCON.CFG", "PBXCON.WIN"
SELECTED_PORT = 6  # offset of the stored port in the settings file
LONG_AGO = 946684800  # 2000-01-01, as a modification time


class Exchange:
    """The far end of a COM port: a pseudo-terminal whose master end the test
    reads. The slave stays open here too, so what the console wrote can still
    be read after it ended."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        self.path = os.ttyname(self.slave)
        self.received = b""

    def read_available(self, timeout=0.0):
        while select.select([self.master], [], [], timeout)[0]:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                break
            if not chunk:
                break
            self.received += chunk
            timeout = 0.0

    def wait_for_bytes(self):
        deadline = time.monotonic() + WAIT_SECONDS
        while not self.received:
            if time.monotonic() > deadline:
                raise Failure("nothing arrived on the serial line")
            self.read_available(0.1)

    def close(self):
        os.close(self.master)
        os.close(self.slave)


class Run:
    """The console in a session of its own, as a terminal starts it: a signal
    to its process group reaches it and nothing else."""

    def __init__(self, installed, env):
        self.process = subprocess.Popen([installed.program], env=env, cwd=installed.directory,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        start_new_session=True, preexec_fn=die_with_parent)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()

    def expect_exit(self, code):
        try:
            out, err = self.process.communicate(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure("the console did not end")
        if self.process.returncode != code:
            raise Failure(f"exit code {self.process.returncode}, expected {code}; stdout: {out!r}; "
                          f"stderr: {err!r}")
        return err.decode(errors="replace")


def environment(display, lines):
    env = {name: value for name, value in display.environment().items() if not name.startswith("PBXCON_COM")}
    for port, exchange in lines.items():
        env[f"PBXCON_COM{port}"] = exchange.path
    return env


def settings_path(installed, name=SETTINGS):
    """The file of that name beside the program, in whatever case the console
    gave a file it created (DOS names know no case)."""
    for entry in os.listdir(installed.directory):
        if entry.upper() == name.upper():
            return os.path.join(installed.directory, entry)
    return os.path.join(installed.directory, name)


def store_port(installed, port):
    with open(settings_path(installed), "r+b") as file:
        file.seek(SELECTED_PORT)
        file.write(bytes([port, 0]))


def stored_port(installed):
    with open(settings_path(installed), "rb") as file:
        data = file.read()
    if len(data) != 122:
        raise Failure(f"the settings file has {len(data)} bytes")
    return data[SELECTED_PORT] | data[SELECTED_PORT + 1] << 8


def run_and_terminate(program, display, port, interrupt_first, terminations=1):
    """Starts the console with one exchange on COM `port` and the settings
    naming that port, waits until it talks to the exchange, then sends Ctrl+C
    (if asked) and SIGTERM `terminations` times."""
    exchange = Exchange()
    try:
        with Installation(program) as installed:
            store_port(installed, port)
            os.utime(settings_path(installed), (LONG_AGO, LONG_AGO))
            env = environment(display, {port: exchange})
            with Run(installed, env) as run:
                find_window(env, run.process.pid)
                # The first tick opens the link and asks the exchange.
                exchange.wait_for_bytes()
                if interrupt_first:
                    # If Ctrl+C were not ignored it would end the console
                    # before the SIGTERM sent after it could.
                    os.killpg(run.process.pid, signal.SIGINT)
                for _ in range(terminations):
                    os.kill(run.process.pid, signal.SIGTERM)
                err = run.expect_exit(0)
                if "was cut" in err:
                    raise Failure(f"{terminations} SIGTERM(s) cut a message: {err!r}")
            exchange.read_available()
            if not exchange.received.endswith(CLOSING_FRAMES):
                raise Failure(f"COM{port} received {exchange.received.hex(' ')}; "
                              f"expected it to end with {CLOSING_FRAMES.hex(' ')}")
            if os.path.getmtime(settings_path(installed)) <= LONG_AGO:
                raise Failure("the settings file was not written")
            if not os.path.exists(settings_path(installed, LAYOUT)):
                raise Failure("the window layout file was not written")
            if stored_port(installed) != port:
                raise Failure(f"the settings file names port {stored_port(installed)}, expected {port}")
    finally:
        exchange.close()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    return main_with_display([
        ("Ctrl+C ignored, SIGTERM through the exit routine",
         lambda display: run_and_terminate(program, display, 1, interrupt_first=True)),
        ("a stored port 2 kept with only COM2 given",
         lambda display: run_and_terminate(program, display, 2, interrupt_first=False)),
        ("two SIGTERMs at once still end with the closing message",
         lambda display: run_and_terminate(program, display, 1, interrupt_first=False, terminations=2)),
    ])


if __name__ == "__main__":
    sys.exit(main())

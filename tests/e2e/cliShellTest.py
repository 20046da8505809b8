#!/usr/bin/env python3
"""pbxcon-cli as the shell meets it: Ctrl+C and SIGTERM in the middle of a
fetch and a send against an exchange that counts its packet framing from its
first byte and never re-aligns (each followed by a fetch that works, and the
one-line statement checked against what the exchange took), a full disk as
standard output for every command that writes there, and Ctrl+C at the
password question leaving the terminal's echo on.
Usage: cliShellTest.py PATH_TO_PBXCON_CLI"""

import fcntl
import os
import pty
import re
import select
import signal
import subprocess
import sys
import termios
import time

from cliTest import Cli, DONE, HEADER_SIZE, LINE_KIND, RECORD_SIZE, RUN_SECONDS
from consoleRun import Failure, TracedExchange, run_test

FILE_ERROR, DEVICE_MISSING, DEVICE_BUSY, PARTLY_CHANGED = 5, 8, 9, 10


def wait_until(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise Failure(f"never: {what}")
        time.sleep(0.005)


def records_taken(exchange):
    """The record indexes of the record writes the exchange took."""
    with exchange.changed:
        return {int(m[3:5], 16) for m in exchange.messages if m.startswith("07 ")}


def start(cli, *arguments):
    env = {k: v for k, v in os.environ.items() if not k.startswith("PBXCON_")}
    return subprocess.Popen([cli.program, *arguments], cwd=cli.directory, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def finish(process):
    out, err = process.communicate(timeout=RUN_SECONDS)
    return process.returncode, err.decode(errors="replace")


def interrupted_transfers(cli):
    with TracedExchange(cli.build, "--strict-framing") as exchange:
        port = ("--port", exchange.device)
        cli.expect(DONE, "fetch", *port, "-o", cli.path("held.IC"))
        changed = bytearray(cli.read("held.IC"))
        for i in range(8):
            at = HEADER_SIZE + i * RECORD_SIZE + LINE_KIND
            changed[at] = 0 if changed[at] == 1 else 1
        cli.write("new.IC", bytes(changed))
        send = ("send", cli.path("new.IC"), *port, "--password-file", cli.password_file)

        # The fetch before a send brings its eight records within some 0.3 s of
        # command 8; the header then takes 36 packets, some 5.8 s.
        for what, arguments, when, delay, sig, expected in [
            ("Ctrl+C during a fetch's record stream", ("fetch", *port, "-o", cli.path("x.IC")),
             lambda: exchange.heard()[-1:] == ["08"], 0, signal.SIGINT, 128 + signal.SIGINT),
            ("SIGTERM inside the header", send, lambda: exchange.heard()[-1:] == ["08"], 1.6, signal.SIGTERM,
             PARTLY_CHANGED),
            ("Ctrl+C between records", send, lambda: 2 in records_taken(exchange), 0, signal.SIGINT,
             PARTLY_CHANGED),
        ]:
            with exchange.changed:
                exchange.messages.clear()
            process = start(cli, *arguments)
            wait_until(when, RUN_SECONDS / 2, what)
            time.sleep(delay)
            process.send_signal(sig)
            code, err = finish(process)
            if code != expected:
                raise Failure(f"{what}: exit code {code}, expected {expected}\n{err}")
            if os.path.exists(cli.path("x.IC")):
                raise Failure(f"{what}: a stopped fetch left a file")
            time.sleep(0.3)  # the trace of the last message may still be on its way
            if expected == PARTLY_CHANGED:
                said = re.search(r"the new header and (none of the 8 records|records? 0(?: to (\d))? of 8)", err)
                if not said:
                    raise Failure(f"{what}: no word of what the exchange holds: {err!r}")
                last = -1 if said.group(1).startswith("none") else int(said.group(2) or 0)
                if records_taken(exchange) != set(range(last + 1)):
                    raise Failure(f"{what}: said {said.group(0)!r}, but the exchange took records "
                                  f"{sorted(records_taken(exchange))}")
            # Nothing was left half-said: a fetch works at once.
            cli.expect(DONE, "fetch", *port, "-o", cli.path("after.IC"))


def full_disk(cli):
    """Every command that writes to standard output fails with exit 5 when
    it cannot, and report --reset then resets nothing."""
    with TracedExchange(cli.build) as exchange:
        port = ("--port", exchange.device)
        cli.expect(DONE, "fetch", *port, "-o", cli.path("a.IC"))
        for arguments in [
            ("fetch", *port, "-o", "-"),
            ("report", *port, "--csv"),
            ("report", *port, "--reset", "--password-file", cli.password_file),
            ("show", cli.path("a.IC")),
            ("show", cli.path("a.IC"), "--json"),
            ("diff", cli.path("a.IC"), cli.path("new.IC")),
            ("send", "--dry-run", cli.path("new.IC"), *port),
            ("help",),
            ("--version",),
        ]:
            env = {k: v for k, v in os.environ.items() if not k.startswith("PBXCON_")}
            with open("/dev/full", "wb") as full:
                done = subprocess.run([cli.program, *arguments], cwd=cli.directory, env=env,
                                      stdin=subprocess.DEVNULL, stdout=full, stderr=subprocess.PIPE,
                                      timeout=RUN_SECONDS)
            err = done.stderr.decode(errors="replace")
            if done.returncode != FILE_ERROR or "standard output" not in err:
                raise Failure(f"{' '.join(arguments)} > /dev/full: exit {done.returncode}, {err!r}")
        time.sleep(0.3)
        if "05" in exchange.heard():
            raise Failure("report --reset reset the counters although the report was not written")


def echo_after_ctrl_c(cli):
    """Ctrl+C at the password question ends the program and leaves the
    terminal as it found it."""
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(cli.directory)
        os.execv(cli.program, [cli.program, "send", cli.path("held.IC"), "--port", "/dev/null"])
    seen = b""
    deadline = time.monotonic() + 20
    while b"Access password: " not in seen:
        if time.monotonic() > deadline:
            raise Failure(f"no password question: {seen!r}")
        ready, _, _ = select.select([master], [], [], 0.5)
        if ready:
            seen += os.read(master, 1024)
    if termios.tcgetattr(master)[3] & termios.ECHO:
        raise Failure("the password question shows what is typed")
    os.kill(pid, signal.SIGINT)
    deadline = time.monotonic() + 20
    while True:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        if time.monotonic() > deadline:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            raise Failure("Ctrl+C at the password question did not end the program")
        time.sleep(0.05)
    code = os.waitstatus_to_exitcode(status)
    echo = termios.tcgetattr(master)[3] & termios.ECHO
    os.close(master)
    if code != 128 + signal.SIGINT:
        raise Failure(f"Ctrl+C at the password question: exit code {code}")
    if not echo:
        raise Failure("Ctrl+C at the password question left the terminal's echo off")


def devices(cli):
    """A device another program holds is busy (9), one that is not there is
    missing (8), and a broken PBXCON_COMn of a port not used is no concern."""
    with TracedExchange(cli.build) as exchange:
        held = os.open(exchange.device, os.O_RDWR | os.O_NOCTTY)
        try:
            fcntl.flock(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
            _, err = cli.expect(DEVICE_BUSY, "fetch", "--port", exchange.device, "-o", cli.path("x.IC"))
            if "in use" not in err:
                raise Failure(f"a busy device: {err!r}")
        finally:
            os.close(held)
        cli.expect(DEVICE_MISSING, "fetch", "--port", cli.path("no-such-device"), "-o", cli.path("x.IC"))
        env = {k: v for k, v in os.environ.items() if not k.startswith("PBXCON_")}
        env["PBXCON_COM2"] = cli.path("no-such-device")
        done = subprocess.run([cli.program, "fetch", "--port", exchange.device, "-o", cli.path("x.IC")],
                              cwd=cli.directory, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=RUN_SECONDS)
        if done.returncode != DONE or done.stderr:
            raise Failure(f"an unused PBXCON_COM2: exit {done.returncode}, {done.stderr!r}")


def test(program):
    with Cli(program) as cli:
        interrupted_transfers(cli)
        full_disk(cli)
        echo_after_ctrl_c(cli)
        devices(cli)


if __name__ == "__main__":
    sys.exit(run_test(__doc__, test))

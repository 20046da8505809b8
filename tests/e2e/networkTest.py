#!/usr/bin/env python3
"""pbxcon-cli through a real terminal server: ser2net on the loopback
address in front of the simulated exchange on a pseudo-terminal. A fetch and
a send round-trip a configuration byte for byte through the telnet (RFC 2217)
and the raw TCP accepters; the line settings the program chose reach the far
side of the pseudo-terminal; a terminal server stopped in the middle of a
fetch is a lost device, told at once, and a fetch after its restart works; a
second client is told the port is in use; a closed port and an address that
never answers end within the connect time-out with a message naming the
address; a malformed address is bad usage.
Usage: networkTest.py PATH_TO_PBXCON_CLI"""

import os
import socket
import subprocess
import sys
import threading
import time

from cliTest import DONE, FACTORY_PASSWORD, Cli, with_language_of
from consoleRun import Failure, TracedExchange, run_test
from terminalServer import RAW, TELNET, TerminalServer, free_port, line_settings

BAD_USAGE, NO_DEVICE, BUSY = 2, 8, 9
HEADER_SIZE, RECORD_SIZE, LINE_KIND = 106, 21, 2
# The line's connect time-out (3 s) and room for a slow machine.
CONNECT_LIMIT_SECONDS = 3 + 5
# A connection that closes is noticed at the next timer tick; the exchange's
# own time-outs (9 s) are not waited for. Room for a slow machine.
LOST_LIMIT_SECONDS = 2 + 2


class SettingsWatch:
    """Reads the line settings of `device` again and again while a transfer
    runs; `seen` holds each different reading."""

    def __init__(self, device):
        self.device = device
        self.seen = []
        self.done = threading.Event()
        self.thread = threading.Thread(target=self._watch, daemon=True)
        self.thread.start()

    def _watch(self):
        while not self.done.is_set():
            reading = line_settings(self.device)
            if reading and (not self.seen or self.seen[-1] != reading):
                self.seen.append(reading)
            time.sleep(0.05)

    def finish(self):
        self.done.set()
        self.thread.join()
        return self.seen


def round_trip(cli, accepter):
    """Fetch, a changed configuration sent, fetched again byte for byte."""
    with TracedExchange(cli.build) as exchange:
        # The device's own settings differ from the console's, so that 9600
        # 8N1 on the far side can only come from the program (telnet); raw
        # TCP cannot set them, so the server is set to 9600 8N1 itself.
        settings = "1200e72" if accepter == TELNET else "9600n81"
        with TerminalServer(exchange.device, accepter, settings) as server:
            port = ("--port", server.url())
            watch = SettingsWatch(exchange.device)
            _, err = cli.expect(DONE, "fetch", *port, "-o", cli.path("a.IC"))
            seen = watch.finish()
            if err:
                raise Failure(f"{accepter}: a fetch without a terminal printed: {err!r}")
            if "9600 8N1" not in seen:
                raise Failure(f"{accepter}: the far side of the line never read 9600 8N1; it read {seen}")
            fetched = cli.read("a.IC")
            changed = bytearray(fetched)
            kind = HEADER_SIZE + 2 * RECORD_SIZE + LINE_KIND
            changed[kind] = 0 if changed[kind] == 1 else 1
            cli.write("b.IC", bytes(changed))
            cli.expect(DONE, "send", cli.path("b.IC"), *port, "--password-file", cli.password_file)
            cli.expect(DONE, "fetch", *port, "-o", cli.path("c.IC"))
            again = cli.read("c.IC")
            if again != with_language_of(bytes(changed), again):
                raise Failure(f"{accepter}: the configuration fetched after the send is not the one sent")
            # The access password stays on this side of the line.
            password = " ".join(f"{b:02X}" for b in FACTORY_PASSWORD.encode())
            if any(password in message for message in exchange.messages):
                raise Failure(f"{accepter}: the access password went over the line")


def stopped_in_the_middle(cli):
    """ser2net stopped during a fetch: the fetch ends at once as a lost
    device; after a restart on the same port a fetch works."""
    with TracedExchange(cli.build) as exchange, TerminalServer(exchange.device, TELNET) as server:
        env = {k: v for k, v in os.environ.items() if not k.startswith("PBXCON_")}
        fetch = subprocess.Popen([cli.program, "fetch", "--port", server.url(), "-o", cli.path("x.IC")],
                                 cwd=cli.directory, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        try:
            exchange.wait_for("08", 30, "the request for the line records")
            server.stop()
            stopped = time.monotonic()
            out, err = fetch.communicate(timeout=60)
            took = time.monotonic() - stopped
        finally:
            if fetch.poll() is None:
                fetch.kill()
                fetch.communicate()
        said = err.decode()
        if fetch.returncode != NO_DEVICE or not said.startswith(f"pbxcon-cli: {server.url()}: the connection"):
            raise Failure(f"a fetch cut by a stopped terminal server: exit {fetch.returncode}, {err!r}")
        if took > LOST_LIMIT_SECONDS:
            raise Failure(f"a fetch cut by a stopped terminal server ended {took:.1f} s after the stop")
        if os.path.exists(cli.path("x.IC")):
            raise Failure("a cut fetch left a file")
        server.start()
        cli.expect(DONE, "fetch", "--port", server.url(), "-o", cli.path("y.IC"))


def in_use(cli, accepter):
    """A second client of a one-client port is told it is in use."""
    with TracedExchange(cli.build) as exchange, TerminalServer(exchange.device, accepter) as server:
        env = {k: v for k, v in os.environ.items() if not k.startswith("PBXCON_")}
        first = subprocess.Popen([cli.program, "fetch", "--port", server.url(), "-o", cli.path("first.IC")],
                                 cwd=cli.directory, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        try:
            exchange.wait_for("02", 30, "the first client's request")
            _, err = cli.expect(BUSY, "fetch", "--port", server.url(), "-o", cli.path("second.IC"))
            if "in use" not in err or server.url() not in err:
                raise Failure(f"{accepter}: the second client's message: {err!r}")
            if first.wait(timeout=60) != DONE:
                raise Failure(f"{accepter}: the first client's fetch failed beside the second")
        finally:
            if first.poll() is None:
                first.kill()
                first.wait()


def unreachable(cli):
    """A closed port, and a listener that never answers the negotiation."""
    silent = socket.socket()
    silent.bind(("127.0.0.1", 0))
    silent.listen(8)  # connections wait in the backlog, never accepted
    try:
        for what, url in [
            ("a closed port", f"rfc2217://127.0.0.1:{free_port()}"),
            ("a closed port (raw)", f"socket://127.0.0.1:{free_port()}"),
            ("an address that never answers", f"rfc2217://127.0.0.1:{silent.getsockname()[1]}"),
        ]:
            start = time.monotonic()
            _, err = cli.expect(NO_DEVICE, "fetch", "--port", url, "-o", cli.path("z.IC"))
            took = time.monotonic() - start
            if took > CONNECT_LIMIT_SECONDS:
                raise Failure(f"{what}: gave up after {took:.1f} s")
            if url not in err:
                raise Failure(f"{what}: the message does not name the address: {err!r}")
    finally:
        silent.close()
    for url in ["rfc2217://127.0.0.1", f"rfc2217://127.0.0.1:{70000}", "foo://x:1"]:
        _, err = cli.expect(BAD_USAGE, "fetch", "--port", url, "-o", cli.path("z.IC"))
        if url not in err:
            raise Failure(f"{url}: the message does not name the address: {err!r}")


def test(program):
    with Cli(program) as cli:
        for accepter in (TELNET, RAW):
            round_trip(cli, accepter)
        stopped_in_the_middle(cli)
        for accepter in (TELNET, RAW):
            in_use(cli, accepter)
        unreachable(cli)


if __name__ == "__main__":
    sys.exit(run_test(__doc__, test))

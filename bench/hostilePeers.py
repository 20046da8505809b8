#!/usr/bin/env python3
"""pbxcon-cli against peers that are no good terminal server, each a server
of this script on 127.0.0.1: one that floods data after agreeing to the COM
port option, one that never ends a subnegotiation, one that sends random
bytes, one that says nothing, one that closes during the telnet negotiation,
a web server, an ssh server's banner, and a terminal server in front of the
simulated exchange that drops the connection in the middle of the fetch.

For each peer, `pbxcon-cli fetch --port rfc2217://127.0.0.1:PORT -o ...`
runs twice: once left alone, and once sent SIGTERM after about a second.
Prints for each run its exit code, the seconds until it ended and its peak
resident memory (VmHWM, read every 5 ms while it runs); for the second, the seconds from SIGTERM to its end. A run
still going after RUN_LIMIT seconds is killed and shown as such. Prints
figures only; it asserts nothing.
Usage: hostilePeers.py [PBXCON_CLI]"""

import os
import random
import select
import signal
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from cliTest import Cli  # noqa: E402
from consoleRun import TracedExchange  # noqa: E402

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
COMPORT, BINARY, SGA = 44, 0, 3
# What a terminal server says first: it takes binary both ways and the COM
# port option.
GREETING = bytes([IAC, WILL, SGA, IAC, DO, SGA, IAC, WILL, BINARY, IAC, DO, BINARY, IAC, DO, COMPORT])
RUN_LIMIT = 60  # seconds before a run is killed
TERM_AFTER = 1.0  # seconds before SIGTERM in the second run
TERM_LIMIT = 15  # seconds after SIGTERM before the run is killed
MAX_CONNECTIONS = 32  # per peer: a run connects again at most a few times


def send_all(conn, data):
    try:
        conn.sendall(data)
        return True
    except OSError:
        return False


def comport_answer(request):
    """The answer of an agreeable terminal server to a COM port command."""
    return bytes([IAC, SB, COMPORT, request[0] + 100]) + request[1:] + bytes([IAC, SE])


class TelnetReader:
    """Splits what the client sends into data and COM port commands."""

    def __init__(self):
        self.state, self.body = "data", bytearray()

    def feed(self, data):
        out, commands = bytearray(), []
        for b in data:
            if self.state == "data":
                if b == IAC:
                    self.state = "iac"
                else:
                    out.append(b)
            elif self.state == "iac":
                if b == IAC:
                    out.append(b)
                    self.state = "data"
                elif b == SB:
                    self.body, self.state = bytearray(), "sb"
                elif b in (WILL, WONT, DO, DONT):
                    self.state = "option"
                else:
                    self.state = "data"
            elif self.state == "option":
                self.state = "data"
            elif self.state == "sb":
                if b == IAC:
                    self.state = "sbiac"
                else:
                    self.body.append(b)
            elif self.state == "sbiac":
                if b == IAC:
                    self.body.append(b)
                    self.state = "sb"
                else:
                    if len(self.body) > 1 and self.body[0] == COMPORT:
                        commands.append(bytes(self.body[1:]))
                    self.state = "data"
        return bytes(out), commands


def agree(conn):
    """Greets and answers the client's first COM port commands; the client's
    data that came with them is returned."""
    send_all(conn, GREETING)
    reader = TelnetReader()
    conn.settimeout(3)
    data = b""
    try:
        got = conn.recv(4096)
        more, commands = reader.feed(got)
        data += more
        for c in commands:
            send_all(conn, comport_answer(c))
    except OSError:
        pass
    conn.settimeout(None)
    return reader, data


def flood(conn, stop):
    agree(conn)
    block = bytes(random.Random(1).randrange(0, 255) for _ in range(65536))  # no IAC
    while not stop.is_set() and send_all(conn, block):
        pass


def endless_subnegotiation(conn, stop):
    send_all(conn, bytes([IAC, DO, COMPORT, IAC, SB, COMPORT, 107]))
    block = b"x" * 65536
    while not stop.is_set() and send_all(conn, block):
        pass


def garbage(conn, stop):
    rng = random.Random(2)
    while not stop.is_set():
        if not send_all(conn, bytes(rng.randrange(256) for _ in range(4096))):
            return


def silent(conn, stop):
    while not stop.is_set():
        ready, _, _ = select.select([conn], [], [], 0.2)
        if ready and not conn.recv(4096):
            return


def close_in_negotiation(conn, stop):
    send_all(conn, GREETING[:9])


def http(conn, stop):
    conn.settimeout(3)
    try:
        conn.recv(4096)
    except OSError:
        pass
    send_all(conn, b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")


def ssh_banner(conn, stop):
    send_all(conn, b"SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n")
    silent(conn, stop)


class DropMidTransfer:
    """A terminal server in front of the simulated exchange on its
    pseudo-terminal, which drops the connection once the exchange has sent
    `drop_after` bytes of its replies."""

    def __init__(self, build, drop_after=400):
        self.build, self.drop_after = build, drop_after

    def __call__(self, conn, stop):
        with TracedExchange(self.build) as exchange:
            device = os.open(exchange.device, os.O_RDWR | os.O_NOCTTY)
            try:
                self._relay(conn, device, stop)
            finally:
                os.close(device)

    def _relay(self, conn, device, stop):
        reader, data = agree(conn)
        if data:
            os.write(device, data)
        relayed = 0
        while not stop.is_set() and relayed < self.drop_after:
            ready, _, _ = select.select([conn, device], [], [], 0.2)
            if conn in ready:
                got = conn.recv(4096)
                if not got:
                    return
                data, commands = reader.feed(got)
                for c in commands:
                    send_all(conn, comport_answer(c))
                if data:
                    os.write(device, data)
            if device in ready:
                got = os.read(device, 4096)
                relayed += len(got)
                send_all(conn, got.replace(bytes([IAC]), bytes([IAC, IAC])))


class Peer:
    """A listener on 127.0.0.1 that runs `script(conn, stop)` on each
    connection in a thread of its own, up to MAX_CONNECTIONS."""

    def __init__(self, script):
        self.script, self.stop = script, threading.Event()
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def _accept(self):
        for _ in range(MAX_CONNECTIONS):
            while not self.stop.is_set():
                ready, _, _ = select.select([self.listener], [], [], 0.2)
                if ready:
                    break
            if self.stop.is_set():
                return
            conn, _ = self.listener.accept()
            threading.Thread(target=self._serve, args=(conn,), daemon=True).start()

    def _serve(self, conn):
        try:
            self.script(conn, self.stop)
        except OSError:
            pass
        finally:
            conn.close()

    def close(self):
        self.stop.set()
        self.thread.join()
        self.listener.close()


def high_water_kib(pid):
    """The peak resident memory of a running process (VmHWM), in KiB; 0 when
    it cannot be read. The child's own, unlike the rusage of a child, which
    counts this script's memory from before the child's exec."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except (OSError, ValueError):
        pass
    return 0


def run_once(cli, url, term_after=None):
    """One fetch: (exit code or 'killed', seconds, peak MiB, seconds from
    SIGTERM to the end or None)."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("PBXCON_")}
    start = time.monotonic()
    process = subprocess.Popen([cli.program, "fetch", "--port", url, "-o", cli.path("out.IC")], cwd=cli.directory,
                               env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    # Standard error is read as it comes, so that a chatty run never blocks.
    err = []
    reader = threading.Thread(target=lambda: err.append(process.stderr.read()), daemon=True)
    reader.start()
    termed = None
    killed = False
    peak_kib = 0
    while True:
        peak_kib = max(peak_kib, high_water_kib(process.pid))
        pid, status, _ = os.wait4(process.pid, os.WNOHANG)
        if pid:
            break
        now = time.monotonic()
        if term_after is not None and termed is None and now - start >= term_after:
            process.send_signal(signal.SIGTERM)
            termed = now
        limit = termed + TERM_LIMIT if termed else start + RUN_LIMIT
        if now > limit and not killed:
            process.kill()
            killed = True
        time.sleep(0.005)
    ended = time.monotonic()
    process.returncode = os.waitstatus_to_exitcode(status)
    reader.join(5)
    code = "killed" if killed else process.returncode
    message = (err[0] if err else b"").decode(errors="replace").strip().splitlines()
    return code, ended - start, peak_kib / 1024, (ended - termed) if termed else None, \
        (message[-1] if message else "")


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join("build", "pbxcon-cli")
    build = os.path.dirname(os.path.abspath(program))
    peers = [
        ("flood", flood),
        ("endless subnegotiation", endless_subnegotiation),
        ("garbage", garbage),
        ("silent", silent),
        ("close in negotiation", close_in_negotiation),
        ("HTTP server", http),
        ("SSH banner", ssh_banner),
        ("drop mid-transfer", DropMidTransfer(build)),
    ]
    rows = []
    with Cli(program) as cli:
        for name, script in peers:
            for term_after in (None, TERM_AFTER):
                peer = Peer(script)
                try:
                    rows.append((name, term_after, *run_once(cli, f"rfc2217://127.0.0.1:{peer.port}", term_after)))
                finally:
                    peer.close()
                print(f"{name}{' + SIGTERM' if term_after else ''}: {rows[-1][2:]}", file=sys.stderr, flush=True)
    print(f"{'peer':30} {'exit':>6} {'seconds':>8} {'peak MiB':>9} {'TERM->end s':>12}  message")
    for name, term_after, code, seconds, peak, after_term, message in rows:
        shown = f"{after_term:.2f}" if after_term is not None else "-"
        label = name + (" + TERM" if term_after else "")
        print(f"{label:30} {code!s:>6} {seconds:8.2f} {peak:9.1f} {shown:>12}  {message[:90]}")


if __name__ == "__main__":
    main()

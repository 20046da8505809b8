#!/usr/bin/env python3
"""The pace of the program's bytes through a terminal server against a
direct pseudo-terminal. pbxcon-cli fetches the configuration of a 16-line
exchange (64 records) from pbx-exchange-sim, once with the simulator's
pseudo-terminal as its port and once through ser2net on 127.0.0.1 (RFC 2217)
in front of it, RUNS times each. Between the port and the simulator a relay
stamps each byte the program sends as it arrives at the far serial port.

Prints the median fetch time of both ways and their ratio (network / direct,
goal at most 1.02), and the spread of the gaps between the program's bytes
inside its messages at the far port for both.
Usage: networkPacing.py [PBXCON_CLI] [RUNS]"""

import os
import pty
import select
import statistics
import subprocess
import sys
import termios
import threading
import time
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from cliTest import DONE, Cli  # noqa: E402
from consoleRun import Failure, die_with_parent, stop  # noqa: E402
from terminalServer import TELNET, TerminalServer  # noqa: E402

SIXTY_FOUR_RECORDS = "2"  # the simulator's model with 16 lines
# Gaps longer than this lie between messages, not inside one.
MESSAGE_GAP_SECONDS = 0.1


class Relay:
    """A pseudo-terminal whose far side passes bytes to and from the
    simulator's device, stamping those that come from the program."""

    def __init__(self, simulator_device):
        self.master, slave = pty.openpty()
        tty.setraw(slave)
        self.device = os.ttyname(slave)
        os.close(slave)  # the port opens it again; the master keeps the pair
        self.simulator = os.open(simulator_device, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(self.simulator)
        self.stamps = []
        self.stopped = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self.stopped:
            ready, _, _ = select.select([self.master, self.simulator], [], [], 0.2)
            for fd in ready:
                try:
                    data = os.read(fd, 256)
                except OSError:
                    # The port closed its side for the moment: the master
                    # reports an error until it is opened again.
                    time.sleep(0.01)
                    continue
                if fd == self.master:
                    now = time.monotonic()
                    self.stamps.extend(now for _ in data)
                    os.write(self.simulator, data)
                else:
                    try:
                        os.write(self.master, data)
                    except OSError:
                        pass

    def gaps(self):
        pairs = zip(self.stamps, self.stamps[1:])
        return [(b - a) * 1000 for a, b in pairs if b - a < MESSAGE_GAP_SECONDS]

    def close(self):
        self.stopped = True
        self.thread.join()
        os.close(self.master)
        os.close(self.simulator)


def timed_fetches(cli, port, runs):
    times = []
    for n in range(runs):
        start = time.monotonic()
        got, out, err = cli.run("fetch", "--port", port, "-o", cli.path(f"bench{n}.IC"))
        if got != DONE:
            raise Failure(f"a fetch through {port} failed ({got}): {err}")
        times.append(time.monotonic() - start)
    return statistics.median(times)


def spread(gaps):
    gaps = sorted(gaps)
    return (f"{len(gaps)} gaps, min {gaps[0]:.1f} ms, median {statistics.median(gaps):.1f} ms, "
            f"p99 {gaps[int(len(gaps) * 0.99)]:.1f} ms, max {gaps[-1]:.1f} ms, stdev {statistics.pstdev(gaps):.2f} ms")


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/pbxcon-cli"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    build = os.path.dirname(os.path.abspath(program))
    simulator = subprocess.Popen([os.path.join(build, "pbx-exchange-sim"), "--model", SIXTY_FOUR_RECORDS],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                 preexec_fn=die_with_parent)
    try:
        device = simulator.stdout.readline().decode().strip()
        if not device.startswith("/dev/"):
            raise Failure("the simulated exchange did not start")
        with Cli(program) as cli:
            relay = Relay(device)
            direct = timed_fetches(cli, relay.device, runs)
            direct_gaps = relay.gaps()
            relay.stamps.clear()
            with TerminalServer(relay.device, TELNET) as server:
                network = timed_fetches(cli, server.url(), runs)
            network_gaps = relay.gaps()
            relay.close()
        print(f"fetch of 64 records, median of {runs}: direct {direct:.3f} s, through ser2net {network:.3f} s")
        print(f"ratio network / direct: {network / direct:.4f} (goal at most 1.02)")
        print(f"gaps at the far port, direct:  {spread(direct_gaps)}")
        print(f"gaps at the far port, network: {spread(network_gaps)}")
    except Failure as failure:
        print(f"networkPacing: {failure}", file=sys.stderr)
        return 1
    finally:
        stop(simulator)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""A real terminal server (ser2net) on the loopback address in front of a
pseudo-terminal, as the network serial port tests and the benchmark run it."""

import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

from consoleRun import Failure, die_with_parent, stop

TELNET = "telnet(rfc2217),tcp"
RAW = "tcp"
START_SECONDS = 20


def free_port():
    """A TCP port on 127.0.0.1 that nothing listens on just now."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening(port):
    """True when something listens on 127.0.0.1:`port` (read from the
    kernel's table, so that asking opens no connection)."""
    wanted = f"0100007F:{port:04X}"
    with open("/proc/net/tcp") as table:
        for row in table.readlines()[1:]:
            fields = row.split()
            if fields[1] == wanted and fields[3] == "0A":
                return True
    return False


class TerminalServer:
    """ser2net serving `device` on one port of 127.0.0.1 through `accepter`
    (TELNET or RAW), one client at a time, the device set to `settings`
    (as "9600n81") whenever a client connects. Stopped and started again
    on the same port by stop and start."""

    def __init__(self, device, accepter, settings="9600n81"):
        if not shutil.which("ser2net"):
            raise Failure("ser2net is not installed (scripts/installDeps.sh installs it)")
        self.accepter = accepter
        self.directory = tempfile.mkdtemp(prefix="pbxcon-ser2net-")
        self.port = free_port()
        self.config = os.path.join(self.directory, "ser2net.yaml")
        with open(self.config, "w") as f:
            f.write(f"""connection: &exchange
  accepter: {accepter},127.0.0.1,{self.port}
  connector: serialdev,{device},{settings},local
  options:
    max-connections: 1
""")
        self.process = None
        self.start()

    def url(self):
        scheme = "socket" if self.accepter == RAW else "rfc2217"
        return f"{scheme}://127.0.0.1:{self.port}"

    def start(self):
        self.process = subprocess.Popen(
            ["ser2net", "-n", "-c", self.config, "-P", os.path.join(self.directory, "pid")],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=die_with_parent)
        deadline = time.monotonic() + START_SECONDS
        while not listening(self.port):
            if self.process.poll() is not None:
                raise Failure(f"ser2net ended at start: {self.process.stderr.read().decode(errors='replace')}")
            if time.monotonic() > deadline:
                raise Failure("ser2net did not listen on its port")
            time.sleep(0.05)

    def stop(self):
        if self.process:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                stop(self.process)
            self.process = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        shutil.rmtree(self.directory, ignore_errors=True)


def line_settings(device):
    """The speed, data bits, parity and stop bits set on `device`, as
    "9600 8N1", read from its side of the pseudo-terminal; None when it
    cannot be read."""
    done = subprocess.run(["stty", "-F", device, "-a"], capture_output=True, text=True)
    if done.returncode != 0:
        return None
    words = done.stdout.replace(";", " ").split()
    speed = words[words.index("speed") + 1] if "speed" in words else "?"
    bits = next((w[2:] for w in words if w in ("cs5", "cs6", "cs7", "cs8")), "?")
    parity = "N" if "-parenb" in words else ("O" if "parodd" in words else "E")
    stop_bits = "2" if "cstopb" in words else "1"
    return f"{speed} {bits}{parity}{stop_bits}"

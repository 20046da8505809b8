#!/usr/bin/env python3
"""The README's crontab recipe, run as cron runs it. Each line's command, its
time fields taken off and its \\% undone, runs under /bin/sh -c in a session
of its own with no terminal, standard input from /dev/null, in the home
directory, with HOME, LOGNAME, SHELL=/bin/sh and PATH=/usr/bin:/bin alone.
The recipe's program becomes the built pbxcon-cli in a directory laid out as
an installation (the language file and a settings file beside it), and its
--port device the simulated exchange on a pseudo-terminal; the home
directory holds the access password file the README asks for. A recipe that
works from cron leaves its backup behind (and, where it names them, a
configuration history with one commit and a ledger with the reading before
its reset and the reset) and prints nothing, since cron mails whatever a
line prints.
Usage: cronTest.py PATH_TO_PBXCON_CLI"""

import os
import re
import shlex
import shutil
import sqlite3
import subprocess
import sys
import tempfile

from consoleRun import Failure, TracedExchange, run_test

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")
# The comment in the README just above the fenced block of crontab lines.
MARKER = "<!-- cron recipe:"
FILE_SIZE = 1450
# A line fetches the whole configuration: some 17 s for the 8-line exchange.
RUN_SECONDS = 120
CRON_PATH = "/usr/bin:/bin"
# The access password of the factory settings beside the program.
FACTORY_PASSWORD = "PBX"


def recipe():
    """The crontab lines of the README's block after the marker."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    place = text.find(MARKER)
    if place < 0:
        raise Failure(f"README.md has no {MARKER!r} line")
    lines = text[place:].splitlines()[1:]
    if not lines or lines[0].strip() != "```":
        raise Failure("the README's cron marker is not followed by a fenced block")
    block = []
    for line in lines[1:]:
        if line.strip() == "```":
            return block
        block.append(line)
    raise Failure("the README's crontab block has no end")


def cron_command(field):
    """What cron makes of a line's command field: a \\% is a %; the first
    other % ends the command, and what follows it, with every further % a
    newline, is the command's standard input."""
    parts, current = [], []
    i = 0
    while i < len(field):
        if field.startswith("\\%", i):
            current.append("%")
            i += 2
            continue
        if field[i] == "%":
            parts.append("".join(current))
            current = []
        else:
            current.append(field[i])
        i += 1
    parts.append("".join(current))
    command, rest = parts[0], parts[1:]
    stdin = "\n".join(rest) + "\n" if rest else None
    return command, stdin


def entries(lines):
    """The environment settings and the commands of crontab lines."""
    settings, commands = {}, []
    for line in lines:
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        setting = re.fullmatch(r"([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(.*)", line)
        if setting:
            value = setting.group(2)
            if len(value) >= 2 and value[0] == value[-1] and value[0] in "'\"":
                value = value[1:-1]
            settings[setting.group(1)] = value
            continue
        timed = re.fullmatch(r"(@\w+|(?:\S+\s+){4}\S+)\s+(.*)", line)
        if not timed:
            raise Failure(f"not a crontab line: {line}")
        commands.append(cron_command(timed.group(2)))
    if not commands:
        raise Failure("the README's crontab block holds no command")
    return settings, commands


def for_test(command, program, device):
    """`command` with the recipe's program and device replaced by the test's.
    The program must be named by its full path: cron's PATH has only
    /usr/bin and /bin."""
    for found in re.finditer(r"(\S*?)pbxcon-cli\b", command):
        if not found.group(1).lstrip("\"'").startswith("/"):
            raise Failure(f"the recipe must name pbxcon-cli by its full path (cron's PATH is {CRON_PATH}): {command}")
    command = re.sub(r"/[^\s\"';&|]*/pbxcon-cli\b", lambda _: shlex.quote(program), command)
    return re.sub(r"(--port(?:=|\s+))([\"']?)[^\s\"']+\2", lambda m: m.group(1) + shlex.quote(device), command)


class Installation:
    """pbxcon-cli as `cmake --install` leaves it: the language file and a
    settings file beside the program. A home directory, empty, beside it."""

    def __init__(self, program):
        self.build = os.path.dirname(os.path.abspath(program))
        self.root = tempfile.mkdtemp(prefix="pbxcon-cron-e2e-")
        bin_dir = os.path.join(self.root, "install", "bin")
        os.makedirs(bin_dir)
        self.program = os.path.join(bin_dir, "pbxcon-cli")
        shutil.copy2(program, self.program)
        for name in ("default.lgn", "pbxcon.CFG"):
            shutil.copy2(os.path.join(self.build, name), bin_dir)
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)
        password = os.path.join(self.home, ".pbxcon-password")
        with open(password, "w", encoding="ascii") as f:
            f.write(FACTORY_PASSWORD + "\n")
        os.chmod(password, 0o600)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.root, ignore_errors=True)


def run_as_cron(installation, settings, command, stdin):
    environment = {"PATH": CRON_PATH, "HOME": installation.home, "SHELL": "/bin/sh",
                   "LOGNAME": os.environ.get("LOGNAME", "root"), **settings}
    argv = ["setsid", "-w", "env", "-i", *(f"{k}={v}" for k, v in environment.items()), "/bin/sh", "-c", command]
    done = subprocess.run(argv, cwd=installation.home, input=stdin.encode() if stdin else None,
                          stdin=None if stdin else subprocess.DEVNULL, capture_output=True, timeout=RUN_SECONDS)
    if done.returncode != 0 or done.stdout or done.stderr:
        raise Failure(f"from cron, exit code {done.returncode}, and cron would mail:\n"
                      f"{(done.stdout + done.stderr).decode(errors='replace')}"
                      f"(ran: {shlex.join(argv)})")


def backups(home):
    """The configuration files under `home`, with their sizes."""
    found = {}
    for directory, _, names in os.walk(home):
        for name in names:
            if name.upper().endswith(".IC"):
                path = os.path.join(directory, name)
                found[os.path.relpath(path, home)] = os.path.getsize(path)
    return found


def test(program):
    settings, commands = entries(recipe())
    with Installation(program) as installation:
        with TracedExchange(installation.build) as exchange:
            for command, stdin in commands:
                run_as_cron(installation, settings, for_test(command, installation.program, exchange.device),
                            stdin)
        written = backups(installation.home)
        if not written or any(size != FILE_SIZE for size in written.values()):
            raise Failure(f"no backup of {FILE_SIZE} bytes in the home directory: {written}")
        check_history_and_ledger(installation.home, [command for command, _ in commands])


def check_history_and_ledger(home, commands):
    """The history and the ledger the recipe names, if it names them."""
    expand = lambda path: path.replace("$HOME", home)
    for command in commands:
        history = re.search(r'--history\s+"?([^"\s]+)', command)
        if history:
            log = subprocess.run(["git", "-C", expand(history.group(1)), "rev-list", "--count", "HEAD"],
                                 capture_output=True, text=True)
            if log.returncode != 0 or log.stdout.strip() != "1":
                raise Failure(f"the history holds no single commit: {log.stdout}{log.stderr}")
        ledger = re.search(r'--ledger\s+"?([^"\s]+)', command)
        if ledger:
            db = sqlite3.connect(expand(ledger.group(1)))
            kinds = [kind for (kind,) in db.execute("SELECT kind FROM readings ORDER BY id")]
            db.close()
            expected = ["reading", "reset"] if "--reset" in command else ["reading"]
            if kinds != expected:
                raise Failure(f"the ledger holds {kinds}, not {expected}")


if __name__ == "__main__":
    sys.exit(run_test(__doc__, test))

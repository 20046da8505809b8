#!/usr/bin/env python3
"""pbxcon-cli against the simulated exchange on a pseudo-terminal, as cron
or an administrator runs it: a fetch, a changed configuration sent and
fetched again byte for byte, and the failures with their exit codes: a
silent exchange, a refusal, another model and a wrong password, none of
which changes the exchange or leaves a file behind.
Usage: cliTest.py PATH_TO_PBXCON_CLI"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from consoleRun import Failure, TracedExchange, run_test

# Exit codes.
DONE, NO_ANSWER, REFUSED, OTHER_MODEL, ACCESS_DENIED = 0, 3, 4, 6, 7
FILE_SIZE = 1450
HEADER_SIZE, RECORD_SIZE, LINE_KIND = 106, 21, 2
LANGUAGE_NUMBER = 94  # two bytes, set by every send
# A send of the 8-line exchange takes some 17 s at 40 ms a byte; a silent
# exchange is given up after two time-outs of some 4.4 s.
RUN_SECONDS = 90
FACTORY_PASSWORD = "PBX"


class Cli:
    """A copy of pbxcon-cli in a directory of its own, beside the language
    file and the console's settings file (factory password)."""

    def __init__(self, program):
        build = os.path.dirname(os.path.abspath(program))
        self.build = build
        self.directory = tempfile.mkdtemp(prefix="pbxcon-cli-e2e-")
        self.program = os.path.join(self.directory, "pbxcon-cli")
        shutil.copy2(program, self.program)
        shutil.copy2(os.path.join(build, "default.lgn"), self.directory)
        shutil.copy2(os.path.join(build, "pbxcon.CFG"), self.directory)
        self.password_file = self.path("password")
        self.write("password", (FACTORY_PASSWORD + "\n").encode())
        os.chmod(self.password_file, 0o600)

    def path(self, name):
        return os.path.join(self.directory, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def run(self, *arguments):
        env = {k: v for k, v in os.environ.items() if not k.startswith("PBXCON_")}
        done = subprocess.run([self.program, *arguments], cwd=self.directory, env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=RUN_SECONDS)
        return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")

    def expect(self, code, *arguments):
        got, out, err = self.run(*arguments)
        if got != code:
            raise Failure(f"pbxcon-cli {' '.join(arguments)}: exit code {got}, expected {code}\n{out}{err}")
        return out, err

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.directory, ignore_errors=True)


def with_language_of(data, other):
    """`data` with the language number that `other` carries."""
    data = bytearray(data)
    data[LANGUAGE_NUMBER:LANGUAGE_NUMBER + 2] = other[LANGUAGE_NUMBER:LANGUAGE_NUMBER + 2]
    return bytes(data)


def round_trip(cli):
    with TracedExchange(cli.build) as exchange:
        port = ("--port", exchange.device)
        _, err = cli.expect(DONE, "fetch", *port, "-o", cli.path("a.IC"), "--counters", cli.path("a.cnt"))
        if err:
            raise Failure(f"a fetch without a terminal printed: {err!r}")
        fetched = cli.read("a.IC")
        if len(fetched) != FILE_SIZE or len(cli.read("a.cnt")) != 106 + 128:
            raise Failure("the fetch wrote files of the wrong sizes")

        changed = bytearray(fetched)
        kind = HEADER_SIZE + 2 * RECORD_SIZE + LINE_KIND
        changed[kind] = 0 if changed[kind] == 1 else 1
        cli.write("b.IC", bytes(changed))
        cli.expect(DONE, "send", cli.path("b.IC"), *port, "--password-file", cli.password_file)
        cli.expect(DONE, "fetch", *port, "-o", cli.path("c.IC"))
        again = cli.read("c.IC")
        if again != with_language_of(bytes(changed), again):
            raise Failure("the configuration fetched after the send is not the one sent")
        # Sent as fetched, it comes back byte for byte.
        cli.expect(DONE, "send", cli.path("c.IC"), *port, "--password-file", cli.password_file)
        cli.expect(DONE, "fetch", *port, "-o", cli.path("d.IC"))
        if cli.read("d.IC") != again:
            raise Failure("a configuration sent as fetched did not come back byte for byte")
        out, _ = cli.expect(1, "diff", cli.path("a.IC"), "--port", exchange.device, "--json")
        if '"lines": [' not in out or '"number": 23' not in out:
            raise Failure(f"the diff against the exchange does not show line 23 changed:\n{out}")


def failures(cli):
    # The file the failing sends try: the 8-line exchange's, fetched above.
    for what, options, arguments, code in [
        ("a silent exchange", ["--fault", "silent@2*always"], ["fetch", "-o", cli.path("x.IC")], NO_ANSWER),
        ("a refusal", ["--fault", "refuse@2*always"], ["fetch", "-o", cli.path("x.IC")], REFUSED),
        ("another model", ["--model", "5"],
         ["send", cli.path("a.IC"), "--password-file", cli.password_file], OTHER_MODEL),
        ("a wrong password", [], ["send", cli.path("wrong.IC"), "--password-file", cli.path("wrong")], ACCESS_DENIED),
    ]:
        cli.write("wrong", b"not the password\n")
        os.chmod(cli.path("wrong"), 0o600)
        shutil.copy2(cli.path("a.IC"), cli.path("wrong.IC"))
        with TracedExchange(cli.build, *options) as exchange:
            _, err = cli.expect(code, *arguments, "--port", exchange.device)
            if not err.startswith("pbxcon-cli: "):
                raise Failure(f"{what}: no word of why: {err!r}")
            if os.path.exists(cli.path("x.IC")):
                raise Failure(f"{what}: a failed fetch left a file")
            time.sleep(0.2)  # the trace of the last message may still be on its way
            heard = exchange.heard()
            if "07" in heard or "09" in heard:
                raise Failure(f"{what}: the exchange was sent records or a header: {heard}")
            if what == "a wrong password" and heard:
                raise Failure(f"a wrong password: the exchange heard {heard}")


def test(program):
    with Cli(program) as cli:
        round_trip(cli)
        failures(cli)


if __name__ == "__main__":
    sys.exit(run_test(__doc__, test))

#!/usr/bin/env python3
"""pbxcon-cli as a user who is not root, as cron runs it for the user the
README names: two fetches in a row from the simulated exchange on a
pseudo-terminal both work, because the program leaves the device as it found
it (its exclusive flag cleared, which only root passes). The program runs as
the user nobody through setpriv; without root, or without that user or
setpriv, the test says why and ends as skipped (exit code 77).
Usage: unprivilegedTest.py PATH_TO_PBXCON_CLI"""

import os
import pwd
import shutil
import subprocess
import sys

from cliTest import DONE, RUN_SECONDS, Cli
from consoleRun import Failure, TracedExchange, run_test


# The exit code ctest reads as a skipped test.
SKIPPED = 77


def why_not():
    """Why the test cannot run here, or None when it can."""
    if os.geteuid() != 0:
        return "running pbxcon-cli as another user needs root"
    try:
        pwd.getpwnam("nobody")
    except KeyError:
        return "there is no user nobody"
    if not shutil.which("setpriv"):
        return "setpriv is not installed"
    return None


def test(program):
    nobody = pwd.getpwnam("nobody")
    with Cli(program) as cli, TracedExchange(cli.build) as exchange:
        # The user owns the device, as the dialout group would give it, and
        # may write beside the program, where the ledger goes.
        os.chown(exchange.device, nobody.pw_uid, nobody.pw_gid)
        os.chmod(cli.directory, 0o777)
        env = {k: v for k, v in os.environ.items() if not k.startswith("PBXCON_")}
        env["HOME"] = cli.directory
        as_nobody = [shutil.which("setpriv"), f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                     "--clear-groups"]
        for run in (1, 2):
            output = cli.path(f"run{run}.IC")
            done = subprocess.run([*as_nobody, cli.program, "fetch", "--port", exchange.device, "-o", output],
                                  cwd=cli.directory, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=RUN_SECONDS)
            if done.returncode != DONE:
                raise Failure(f"fetch {run} as nobody: exit code {done.returncode}: "
                              f"{done.stderr.decode(errors='replace')!r}")
            if not os.path.exists(output):
                raise Failure(f"fetch {run} as nobody wrote no configuration")


if __name__ == "__main__":
    reason = why_not()
    if reason:
        print(f"skipped: {reason}")
        sys.exit(SKIPPED)
    sys.exit(run_test(__doc__, test))

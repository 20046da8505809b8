#!/usr/bin/env python3
"""What a start of the command line costs. Times `pbxcon-cli --version` and
`pbxcon-cli show FILE.IC` (a configuration fetched once from pbx-exchange-sim
at the start) against `/bin/true`, RUNS times each (default 200) taking turns,
each run a process started and waited for with its output to /dev/null, and
prints the median and fastest wall-clock time in milliseconds and the ratios
of both to /bin/true's (goal: within 3 times). Also prints the shared
libraries the program needs. It asserts nothing.
Usage: startup.py [PBXCON_CLI] [RUNS]"""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from cliTest import DONE, Cli  # noqa: E402
from consoleRun import Failure, TracedExchange  # noqa: E402


class Starter:
    """Starts programs in `directory` with standard input and output on
    /dev/null and the environment of the shell minus the program's own
    variables, and times each from the spawn to the end of the wait."""

    def __init__(self, directory):
        self.directory = directory
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("PBXCON_")}
        self.null = os.open(os.devnull, os.O_RDWR)
        self.actions = [(os.POSIX_SPAWN_DUP2, self.null, fd) for fd in (0, 1, 2)]

    def milliseconds(self, argv):
        previous = os.getcwd()
        os.chdir(self.directory)
        try:
            start = time.perf_counter()
            pid = os.posix_spawn(argv[0], argv, self.env, file_actions=self.actions)
            _, status = os.waitpid(pid, 0)
            elapsed = (time.perf_counter() - start) * 1000
        finally:
            os.chdir(previous)
        if os.waitstatus_to_exitcode(status) != 0:
            raise Failure(f"{' '.join(argv)} ended with {os.waitstatus_to_exitcode(status)}")
        return elapsed

    def close(self):
        os.close(self.null)


def needed_libraries(program):
    out = subprocess.run(["readelf", "-d", program], capture_output=True, text=True).stdout
    return [line.split("[")[1].rstrip("]") for line in out.splitlines() if "(NEEDED)" in line]


def loaded_libraries(program):
    out = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    return len([line for line in out.splitlines() if line.strip()])


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/pbxcon-cli"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    build = os.path.dirname(os.path.abspath(program))
    try:
        with Cli(program) as cli, TracedExchange(build) as exchange:
            got, _, err = cli.run("fetch", "--port", exchange.device, "-o", cli.path("BENCH.IC"))
            if got != DONE:
                raise Failure(f"the fetch of the configuration failed ({got}): {err}")
            exchange.close()
            cases = [
                ("/bin/true", ["/bin/true"]),
                ("pbxcon-cli --version", [cli.program, "--version"]),
                ("pbxcon-cli show BENCH.IC", [cli.program, "show", "BENCH.IC"]),
            ]
            starter = Starter(cli.directory)
            # One start of each first, so that every case finds its files in
            # the page cache. The cases then take turns, so that a change in
            # the machine's load falls on all of them alike.
            for _, argv in cases:
                starter.milliseconds(argv)
            results = [(name, []) for name, _ in cases]
            for _ in range(runs):
                for (_, argv), (_, times) in zip(cases, results):
                    times.append(starter.milliseconds(argv))
            starter.close()
    except Failure as failure:
        print(f"startup: {failure}", file=sys.stderr)
        return 1
    needed = needed_libraries(program)
    print(f"{program}: {len(needed)} shared libraries needed ({', '.join(needed)}), "
          f"{loaded_libraries(program)} lines of ldd")
    print(f"{runs} runs each; load average {os.getloadavg()[0]:.2f}")
    base = statistics.median(results[0][1])
    fastest = min(results[0][1])
    print(f"{'':28} {'median':>9} {'fastest':>9}  ratio to /bin/true (median, fastest)")
    for name, times in results:
        median = statistics.median(times)
        print(f"{name:28} {median:6.2f} ms {min(times):6.2f} ms  {median / base:5.2f}, {min(times) / fastest:5.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

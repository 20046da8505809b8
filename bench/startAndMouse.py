#!/usr/bin/env python3
"""Starts the console in a virtual X display against a simulated exchange that
refuses the fetch at start (so the console then idles), and prints:
- the time from start to the window's mapping, to the first complete screen
  (the desktop drawn) and to the refusal's message box, seen over an X
  connection of its own (displayWatch.py) to within a millisecond,
- its resident memory (VmRSS, and the peak VmHWM) and thread count, idle,
- its processor time per mouse move, over MOVES pointer moves across the
  window, less what it uses idle over the same time.
The start is timed over RUNS starts (5 unless given), each a fresh console,
and shown as the fastest and the median: on a busy machine single starts
vary by hundreds of milliseconds. Fails loudly when the console does not
start or ends early.
Usage: bench/startAndMouse.py [PATH_TO_PBXCON] [MOVES] [RUNS]"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from consoleRun import (PAGE_HEIGHT, PAGE_WIDTH, REFUSAL_ICON, ICON_RED, REFUSING, Console, Failure,  # noqa: E402
                        Installation, SimulatedExchange, VirtualDisplay, WindowImage, close_to, run_tool)
from displayWatch import DisplayWatch  # noqa: E402

DESKTOP = (0x55, 0x55, 0x55)  # the desktop colour of colour scheme 1
# A desktop pixel left of the refusal's message box, which soon covers the
# middle of the screen: read there, a quick start still counts as complete.
ON_DESKTOP = (100, 200)
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def status(pid):
    with open(f"/proc/{pid}/status") as file:
        return dict(line.split(":", 1) for line in file if ":" in line)


def alive(console):
    if console.process.poll() is not None:
        console.finish()
        raise Failure(f"the console ended early with exit code {console.process.returncode}; "
                      f"stderr: {console.err.strip()!r}")


def page_pixel(watch, window, x, y):
    """The colour the window shows for page pixel (x, y), or None. The page
    fills the largest 4:3 rectangle centred in the window."""
    size = watch.size(window)
    if not size:
        return None
    width, height = size
    shown_width = min(width, height * 4 // 3)
    shown_height = shown_width * 3 // 4
    wx = (width - shown_width) // 2 + int((x + 0.5) * shown_width / PAGE_WIDTH)
    wy = (height - shown_height) // 2 + int((y + 0.5) * shown_height / PAGE_HEIGHT)
    return watch.pixel(window, min(wx, width - 1), min(wy, height - 1))


def wait_until(console, watch, window, point, colour, what, start):
    """Seconds from `start` until the window shows `colour` at page `point`,
    read as fast as the server answers."""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        seen = page_pixel(watch, window, *point)
        if seen and close_to(seen, colour):
            return time.monotonic() - start
        alive(console)
    raise Failure(f"the window never showed {what}")


def idle_cpu(pid, seconds):
    before = cpu_seconds(pid)
    time.sleep(seconds)
    return cpu_seconds(pid) - before


def start(program, env, installed, display):
    """A console started and settled, its window, and the times from its
    start to its window, its desktop and the refusal, in seconds."""
    with DisplayWatch(display.name) as watch:
        began = time.monotonic()
        console = Console(installed.program, env, installed.directory)
        try:
            window, seen = watch.wait_mapped(began + 20, lambda: alive(console))
            if window is None:
                raise Failure("the console never opened its window")
            mapped = seen - began
            desktop = wait_until(console, watch, window, ON_DESKTOP, DESKTOP, "the desktop", began)
            refusal = wait_until(console, watch, window, REFUSAL_ICON, ICON_RED, "the refusal", began)
        except BaseException:
            console.__exit__(None, None, None)
            raise
    return console, str(window), (mapped, desktop, refusal)


def measure(program, moves, runs):
    times = []
    with VirtualDisplay() as display, Installation(program) as installed:
        base = display.environment()
        # The console's own choice of renderer is what is measured.
        base.pop("SDL_RENDER_DRIVER", None)
        for run in range(runs):
            with SimulatedExchange(program, *REFUSING) as exchange:
                env = exchange.environment(base)
                console, window, started = start(program, env, installed, display)
                times.append(started)
                with console:
                    if run < runs - 1:
                        continue
                    pid = console.process.pid
                    windows = run_tool(env, "xdotool", "search", "--pid", str(pid)).split()
                    time.sleep(1)  # let the start settle
                    alive(console)
                    memory = status(pid)

                    image = WindowImage(env, window)
                    # A path back and forth across the desktop, 10 ms a step.
                    points = [(image.left + image.shown_width // 4 + (i % 40) * image.shown_width // 80,
                               image.top + image.shown_height // 3 + (i % 7) * 10) for i in range(moves)]
                    command = ["xdotool"]
                    for x, y in points:
                        command += ["mousemove", "--window", window, str(x), str(y), "sleep", "0.01"]
                    before = cpu_seconds(pid)
                    began = time.monotonic()
                    run_tool(env, *command, timeout=60 + moves)
                    time.sleep(0.3)  # the last moves are drawn
                    alive(console)
                    used = cpu_seconds(pid) - before
                    took = time.monotonic() - began
                    idle = idle_cpu(pid, took)
                    alive(console)

    def line(label, index, what):
        values = [t[index] * 1000 for t in times]
        print(f"{label:22s}{min(values):7.0f} ms fastest, {statistics.median(values):5.0f} ms median "
              f"after start, {len(values)} starts ({what})")

    line("window mapped:", 0, "its mapping seen")
    line("screen complete:", 1, "desktop drawn")
    line("refusal shown:", 2, "console idle")
    print(f"X windows:            {len(windows):7d}")
    print(f"threads:              {int(memory['Threads']):7d}")
    print(f"resident (VmRSS):     {int(memory['VmRSS'].split()[0]) / 1024:7.1f} MB")
    print(f"resident peak (VmHWM):{int(memory['VmHWM'].split()[0]) / 1024:7.1f} MB")
    print(f"mouse: {moves} moves in {took:.2f} s, {used:.2f} s of processor time "
          f"({idle:.2f} s idle over as long)")
    print(f"processor per move:   {max(used - idle, 0) / moves * 1000:7.2f} ms")


def main():
    if len(sys.argv) > 4:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "pbxcon"))
    moves = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    try:
        measure(program, moves, runs)
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

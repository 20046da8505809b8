#!/usr/bin/env python3
"""Starts the console in a virtual X display against a simulated exchange that
refuses the fetch at start, types into its window, and ends it once by its
exit key and once by closing the window, both with exit code 0. The first
run is left to find the machine's sound as it is (none, on a test machine)
and without a runtime directory: its standard error stays empty.
Usage: smokeTest.py PATH_TO_PBXCON"""

import os
import sys

from consoleRun import (ON_DESKTOP, REFUSING, Console, Failure, Installation, SimulatedExchange, acknowledge_refusal, close_to,
                        find_window, main_with_display, run_tool, send_close_request, wait_for)

DESKTOP = (0x55, 0x55, 0x55)  # dark grey, the desktop colour of colour scheme 1


def desktop_shown(image):
    return close_to(image.page(*ON_DESKTOP), DESKTOP)


def exit_by_key(program, display):
    with SimulatedExchange(program, *REFUSING) as exchange, Installation(program) as installed:
        env = exchange.environment(display.environment())
        for name in ("SDL_AUDIODRIVER", "XDG_RUNTIME_DIR"):
            env.pop(name, None)
        with Console(installed.program, env, installed.directory) as console:
            window = find_window(env, console.process.pid)
            wait_for(env, window, desktop_shown, "the desktop")
            acknowledge_refusal(env, window)
            run_tool(env, "xdotool", "key", "a", "Return", "F1")  # keys no menu or window takes change nothing
            if console.process.poll() is not None:
                raise Failure("the console ended on an ordinary key")
            run_tool(env, "xdotool", "key", "alt+F10")
            console.expect_exit(0)
            if console.err:
                raise Failure(f"a normal start wrote to standard error: {console.err!r}")


def exit_by_closing(program, display):
    with SimulatedExchange(program, *REFUSING) as exchange, Installation(program) as installed:
        env = exchange.environment(display.environment())
        with Console(installed.program, env, installed.directory) as console:
            window = find_window(env, console.process.pid)
            wait_for(env, window, desktop_shown, "the desktop")
            acknowledge_refusal(env, window)
            send_close_request(display.name, window)
            console.expect_exit(0)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    return main_with_display([
        ("exit by Alt+F10", lambda display: exit_by_key(program, display)),
        ("exit by closing the window", lambda display: exit_by_closing(program, display)),
    ])


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The console against the simulated exchange on a pseudo-terminal, worked as
a user works: the fetch at start through the exchange information box, the
login with the factory password, a save beside the program, a send to the
exchange, and the end with the closing message.
Usage: exchangeTest.py PATH_TO_PBXCON"""

import os
import sys
import time

from consoleRun import (Console, Failure, Installation, TracedExchange, close_to, find_window, main_with_display,
                        run_tool, wait_for)

WHITE = (0xFF, 0xFF, 0xFF)
# Inside the call-charge window once the fetch has opened it, below its boxes.
IN_CHARGES_WINDOW = (20, 200)
# A send of the 8-line exchange's header and records takes some 17 s at the
# line's 40 ms per byte.
SEND_SECONDS = 60
FACTORY_PASSWORD = "PBX"
CONFIGURATION_FILE_SIZE = 1450
LINE_COUNT_OFFSET = 1


def keys(env, window, *names):
    run_tool(env, "xdotool", "key", "--window", window, *names)
    time.sleep(0.3)


def whole_session(program, display):
    exchange = TracedExchange(os.path.dirname(program))
    try:
        env = dict(display.environment(), PBXCON_COM1=exchange.device)
        with Installation(program) as installed, Console(installed.program, env, installed.directory) as console:
            window = find_window(env, console.process.pid)
            run_tool(env, "xdotool", "windowfocus", "--sync", window)
            exchange.wait_for("02", 10, "the fetch at start (command 2)")
            # Enter closes the exchange information box once the header is
            # there; before, the fetch's status box takes the key unseen.
            deadline = time.monotonic() + 20
            while True:
                keys(env, window, "Return")
                try:
                    exchange.wait_for("06", 0.5, "the counters request after the information box")
                    break
                except Failure:
                    if time.monotonic() > deadline:
                        raise
            exchange.wait_for("08", 10, "the request for the line records")
            wait_for(env, window, lambda image: close_to(image.page(*IN_CHARGES_WINDOW), WHITE),
                     "the call-charge window opened by the end of the fetch")

            keys(env, window, "alt+e", "l")
            run_tool(env, "xdotool", "type", "--window", window, FACTORY_PASSWORD)
            keys(env, window, "Return")

            keys(env, window, "alt+f", "s")
            run_tool(env, "xdotool", "type", "--window", window, "E2E")
            keys(env, window, "Return")
            saved = os.path.join(installed.directory, "E2E.IC")
            deadline = time.monotonic() + 10
            while not (os.path.exists(saved) and os.path.getsize(saved) == CONFIGURATION_FILE_SIZE):
                if time.monotonic() > deadline:
                    raise Failure("the configuration was not saved beside the program")
                time.sleep(0.1)
            with open(saved, "rb") as file:
                if file.read()[LINE_COUNT_OFFSET] != 8:
                    raise Failure("the saved configuration is not the 8-line exchange's")

            keys(env, window, "alt+f", "d")
            exchange.wait_for("09", 10, "the header of the send")
            exchange.wait_for("0C", SEND_SECONDS, "the end of the send (command 12)")

            keys(env, window, "alt+F10")
            console.expect_exit(0)
            exchange.wait_for("DD 01 00 00 00 00", 10, "the closing message")
    finally:
        exchange.close()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    return main_with_display([("fetch, login, save, send and leave", lambda display: whole_session(program, display))])


if __name__ == "__main__":
    sys.exit(main())

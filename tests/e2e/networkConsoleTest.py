#!/usr/bin/env python3
"""The console on COM1 = rfc2217://127.0.0.1:PORT, a real ser2net in front
of the simulated exchange: the fetch at start, the login and a send; then
ser2net stopped in the middle of a fetch, which ends in the console's
message that the exchange does not answer; ser2net started again, and a
fetch from the menu that reaches the exchange without restarting the console.
Usage: networkConsoleTest.py PATH_TO_PBXCON"""

import os
import sys
import time

from consoleRun import (Console, Failure, Installation, TracedExchange, close_to, find_window,
                        main_with_display, run_tool, wait_for)
from terminalServer import TELNET, TerminalServer

WHITE = (0xFF, 0xFF, 0xFF)
IN_CHARGES_WINDOW = (20, 200)
SEND_SECONDS = 60
# A record stream is given up after two silences of some 22 s each; room
# for a slow machine.
NO_ANSWER_SECONDS = 90
FACTORY_PASSWORD = "PBX"
# A pixel of the warning icon of the message that the exchange does not
# answer (TEXT 16), in its red.
NO_ANSWER_ICON, WARNING_RED = (192, 153), (0xAA, 0x00, 0x00)


def keys(env, window, *names):
    run_tool(env, "xdotool", "key", "--window", window, *names)
    time.sleep(0.3)


def wait_new(exchange, since, start, seconds, what):
    """Waits for a message beginning with `start` received after the first
    `since` messages."""
    deadline = time.monotonic() + seconds
    with exchange.changed:
        while True:
            if any(m.startswith(start) for m in exchange.messages[since:]):
                return
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure(f"the exchange never received {what}; it received {exchange.messages[since:]}")
            exchange.changed.wait(left)


def wait_long(env, window, check, seconds, what):
    """wait_for with a patience of `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            return wait_for(env, window, check, what)
        except Failure:
            if time.monotonic() > deadline:
                raise


def heard_count(exchange):
    with exchange.changed:
        return len(exchange.messages)


def fetch_through_information_box(env, window, exchange, since):
    """Closes the exchange information box of a fetch with Enter once the
    header is there, then waits for the request of the line records."""
    wait_new(exchange, since, "02", 20, "the request for the header")
    deadline = time.monotonic() + 20
    while True:
        keys(env, window, "Return")
        try:
            wait_new(exchange, since, "06", 0.5, "the counters request after the information box")
            break
        except Failure:
            if time.monotonic() > deadline:
                raise
    wait_new(exchange, since, "08", 20, "the request for the line records")


def session(program, display):
    exchange = TracedExchange(os.path.dirname(program))
    try:
        with TerminalServer(exchange.device, TELNET) as server:
            env = dict(display.environment(), PBXCON_COM1=server.url())
            with Installation(program) as installed, Console(installed.program, env, installed.directory) as console:
                window = find_window(env, console.process.pid)
                run_tool(env, "xdotool", "windowfocus", "--sync", window)
                fetch_through_information_box(env, window, exchange, 0)
                wait_for(env, window, lambda image: close_to(image.page(*IN_CHARGES_WINDOW), WHITE),
                         "the call-charge window opened by the end of the fetch")

                keys(env, window, "alt+e", "l")
                run_tool(env, "xdotool", "type", "--window", window, FACTORY_PASSWORD)
                keys(env, window, "Return")
                since = heard_count(exchange)
                keys(env, window, "alt+f", "d")
                wait_new(exchange, since, "09", 10, "the header of the send")
                wait_new(exchange, since, "0C", SEND_SECONDS, "the end of the send (command 12)")

                # ser2net stopped while the line records come.
                since = heard_count(exchange)
                keys(env, window, "alt+f", "f")
                fetch_through_information_box(env, window, exchange, since)
                server.stop()
                wait_long(env, window, lambda image: close_to(image.page(*NO_ANSWER_ICON), WARNING_RED),
                          NO_ANSWER_SECONDS, "the message that the exchange does not answer")
                keys(env, window, "Return")

                # Started again: the next fetch connects again by itself.
                server.start()
                since = heard_count(exchange)
                keys(env, window, "alt+f", "f")
                fetch_through_information_box(env, window, exchange, since)

                keys(env, window, "alt+F10")
                console.expect_exit(0)
    finally:
        exchange.close()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    return main_with_display([("through ser2net: fetch, send, a stopped server and a fetch after its restart",
                               lambda display: session(program, display))])


if __name__ == "__main__":
    sys.exit(main())

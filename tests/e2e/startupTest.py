#!/usr/bin/env python3
"""Starts the console as a user would and checks what the user sees: the
messages and exit codes of a start that fails, and the desktop of one that
works, read back from its window. Usage: startupTest.py PATH_TO_PBXCON"""

import os
import shutil
import sys
import tempfile

from consoleRun import (ON_DESKTOP, REFUSING, Console, Failure, Installation, SimulatedExchange, acknowledge_refusal, close_to,
                        find_window, language_texts, main_with_display, run_tool, wait_for)

WHITE = (0xFF, 0xFF, 0xFF)
DESKTOP = (0x55, 0x55, 0x55)  # dark grey, the desktop colour of colour scheme 1


def expect_output(console, code, stdout="", stderr=""):
    console.expect_exit(code)
    if console.out != stdout or console.err != stderr:
        raise Failure(f"stdout {console.out!r}, stderr {console.err!r}; expected {stdout!r} and {stderr!r}")


def in_empty_directory(program, display):
    # The language file is read from the current directory.
    directory = tempfile.mkdtemp(prefix="pbxcon-e2e-")
    try:
        with Console(program, display.environment(), directory) as console:
            expect_output(console, 1, stdout="Initalisation Failure - Could not find file DEFAULT.LNG")
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def with_malformed_language_file(program, display):
    directory = tempfile.mkdtemp(prefix="pbxcon-e2e-")
    try:
        with open(os.path.join(directory, "default.lgn"), "w") as file:
            file.write('Texts\n#TEXT 001 "one"\n#TEXT 002 "two\n#END\n')
        with Console(program, display.environment(), directory) as console:
            expect_output(console, 1, stdout='Missing " in line 3')
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def with_bad_argument(program, display, texts):
    # Beside the build's own files, which a usage error leaves as they are.
    build = os.path.dirname(os.path.abspath(program))
    usage = "".join(texts.get(("H", n), "") + "\n" for n in range(220, 240))
    with Console(program, display.environment(), build, ["PORT=5"]) as console:
        expect_output(console, 1, stderr=usage)


def without_settings_file(program, display, texts):
    message = "".join(texts[("T", n)] for n in range(243, 247))
    with Installation(program, settings=False) as installed:
        with Console(installed.program, display.environment(), installed.directory) as console:
            expect_output(console, 255, stderr=message)
        if os.path.exists(os.path.join(installed.directory, "pbxcon.CFG")):
            raise Failure("a settings file was created")


def shows_the_desktop(program, display):
    with SimulatedExchange(program, *REFUSING) as exchange, Installation(program) as installed, \
            Console(installed.program, exchange.environment(display.environment()), installed.directory) as console:
        env = exchange.environment(display.environment())
        window = find_window(env, console.process.pid)
        image = wait_for(env, window, lambda image: close_to(image.page(*ON_DESKTOP), DESKTOP), "the desktop")
        # The status line and the menu bar between its titles in white, the
        # title bar a checkerboard of white and black: half as bright on
        # average.
        if not close_to(image.page(600, 345), WHITE):
            raise Failure(f"the status line shows {image.page(600, 345)}")
        if not close_to(image.page(300, 20), WHITE):
            raise Failure(f"the menu bar shows {image.page(300, 20)}")
        mean = image.page_mean(8, 2, 71, 9)
        if not all(100 <= channel <= 155 for channel in mean):
            raise Failure(f"the title bar's pattern averages {mean}")
        acknowledge_refusal(env, window)
        run_tool(env, "xdotool", "key", "alt+F10")
        console.expect_exit(0)
        for name in ("pbxcon.CFG", "pbxcon.WIN"):
            if not os.path.exists(os.path.join(installed.directory, name)):
                raise Failure(f"{name} was not written at the end")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    texts = language_texts(os.path.join(os.path.dirname(os.path.abspath(program)), "default.lgn"))
    return main_with_display([
        ("no language file", lambda display: in_empty_directory(program, display)),
        ("a malformed language file", lambda display: with_malformed_language_file(program, display)),
        ("a bad argument", lambda display: with_bad_argument(program, display, texts)),
        ("no settings file", lambda display: without_settings_file(program, display, texts)),
        ("the desktop, left by Alt+F10", lambda display: shows_the_desktop(program, display)),
    ])


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Works the console as a user does in a virtual X display: opens the first
menu with Alt and its letter and with the mouse, leaves through its exit
entry, opens a window through the window menu and drags it by its title bar.
Usage: interactionTest.py PATH_TO_PBXCON"""

import os
import sys
import time

from consoleRun import (ON_DESKTOP, PAGE_HEIGHT, PAGE_WIDTH, REFUSING, Console, Failure, Installation, SimulatedExchange,
                        WindowImage, acknowledge_refusal, close_to, find_window, main_with_display, run_tool,
                        wait_for)

WHITE = (0xFF, 0xFF, 0xFF)
DESKTOP = (0x55, 0x55, 0x55)  # dark grey, the desktop colour of colour scheme 1

# Page pixels on the 640 x 350 screen with its 8-pixel text lines.
FILE_TITLE = (30, 20)         # the first menu's title, "File"
IN_PULL_DOWN = (14, 50)       # its pull-down beside the second entry, desktop while it is closed
EXIT_ENTRY = (30, 143)        # the exit entry, the last of the pull-down
# The call-charge window opens at (5, 32)-(605, 332); its title bar runs
# down to y 47 below the four rows that resize it.
CHARGES_TITLE = (300, 40)
LEFT_OF_CHARGES = (20, 200)   # in its client area until it moves right
RIGHT_OF_CHARGES = (620, 200)  # on the desktop until it moves right
DRAG_BY = 30
# How long the console gets to take in a press before the pointer moves on.
SETTLE_SECONDS = 0.3


def shows(position, colour):
    return lambda image: close_to(image.page(*position), colour)


class Session:
    """A console started in a directory of its own against an exchange that
    refuses the fetch at start, with the refusal acknowledged and its window
    focused."""

    def __init__(self, program, display):
        self.exchange = SimulatedExchange(program, *REFUSING)
        self.env = self.exchange.environment(display.environment())
        self.installed = Installation(program)
        self.console = Console(self.installed.program, self.env, self.installed.directory)
        try:
            self.window = find_window(self.env, self.console.process.pid)
            wait_for(self.env, self.window, shows(ON_DESKTOP, DESKTOP), "the desktop")
            acknowledge_refusal(self.env, self.window)
        except BaseException:
            self.close()
            raise

    def close(self):
        self.console.__exit__(None, None, None)
        self.installed.__exit__(None, None, None)
        self.exchange.__exit__(None, None, None)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def keys(self, *names):
        run_tool(self.env, "xdotool", "key", "--window", self.window, *names)

    def pointer_to(self, position):
        """Moves the pointer onto page pixel `position` of the window."""
        image = WindowImage(self.env, self.window)
        x = image.left + int((position[0] + 0.5) * image.shown_width / PAGE_WIDTH)
        y = image.top + int((position[1] + 0.5) * image.shown_height / PAGE_HEIGHT)
        run_tool(self.env, "xdotool", "mousemove", "--window", self.window, str(x), str(y))
        time.sleep(SETTLE_SECONDS)

    def button(self, action):
        run_tool(self.env, "xdotool", action, "1")
        time.sleep(SETTLE_SECONDS)

    def wait(self, check, what):
        return wait_for(self.env, self.window, check, what)

    def still_running(self, after):
        if self.console.process.poll() is not None:
            raise Failure(f"the console ended after {after}")


def menu_by_keys(program, display):
    with Session(program, display) as session:
        session.keys("alt+f")
        session.wait(shows(IN_PULL_DOWN, WHITE), "the pull-down opened by Alt+F")
        session.keys("Escape")
        session.wait(shows(IN_PULL_DOWN, DESKTOP), "the pull-down closed by Escape")
        session.still_running("Escape")
        # The exit entry by its hot letter.
        session.keys("alt+f")
        session.wait(shows(IN_PULL_DOWN, WHITE), "the pull-down opened again")
        session.keys("x")
        session.console.expect_exit(0)


def menu_by_mouse(program, display):
    with Session(program, display) as session:
        session.pointer_to(FILE_TITLE)
        session.button("mousedown")
        session.wait(shows(IN_PULL_DOWN, WHITE), "the pull-down opened by a press on its title")
        # Released beside the pull-down, nothing runs and it closes.
        session.pointer_to((320, 200))
        session.button("mouseup")
        session.wait(shows(IN_PULL_DOWN, DESKTOP), "the pull-down closed on release")
        session.still_running("a release over nothing")
        # Pressed on the title and released on the exit entry.
        session.pointer_to(FILE_TITLE)
        session.button("mousedown")
        session.wait(shows(IN_PULL_DOWN, WHITE), "the pull-down opened again")
        session.pointer_to(EXIT_ENTRY)
        session.button("mouseup")
        session.console.expect_exit(0)


def window_drag(program, display):
    with Session(program, display) as session:
        # The help window and both main windows are closed at first; the
        # window menu's open command lists them, the call-charge window second.
        session.keys("alt+w", "o")
        time.sleep(SETTLE_SECONDS)
        session.keys("Down", "Return")
        session.wait(shows(LEFT_OF_CHARGES, WHITE), "the call-charge window opened")
        if not close_to(WindowImage(session.env, session.window).page(*RIGHT_OF_CHARGES), DESKTOP):
            raise Failure("the desktop is not shown right of the window")

        session.pointer_to(CHARGES_TITLE)
        session.button("mousedown")
        session.pointer_to((CHARGES_TITLE[0] + DRAG_BY, CHARGES_TITLE[1]))
        session.button("mouseup")
        session.wait(lambda image: close_to(image.page(*LEFT_OF_CHARGES), DESKTOP) and
                     close_to(image.page(*RIGHT_OF_CHARGES), WHITE), "the window moved right")
        session.keys("alt+F10")
        session.console.expect_exit(0)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    return main_with_display([
        ("a menu by Alt+F, left by its exit entry's letter", lambda display: menu_by_keys(program, display)),
        ("a menu by the mouse, left by its exit entry", lambda display: menu_by_mouse(program, display)),
        ("a window opened by the window menu and dragged", lambda display: window_drag(program, display)),
    ])


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Starts the console on a machine without a display (over ssh, in a script)
and checks that a start that fails says why exactly as it does on a desktop,
with the same exit code, and that a start that would need the screen ends
with one line about the missing display and leaves the settings alone.
Usage: headlessTest.py PATH_TO_PBXCON"""

import os
import sys

from consoleRun import Console, Failure, Installation, language_texts


def headless_environment():
    env = {name: value for name, value in os.environ.items()
           if name not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env["SDL_AUDIODRIVER"] = "dummy"
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    return env


def expect_output(console, code, stdout="", stderr=""):
    console.expect_exit(code)
    if console.out != stdout or console.err != stderr:
        raise Failure(f"stdout {console.out!r}, stderr {console.err!r}; expected {stdout!r} and {stderr!r}")


# Language files that fail, with the message each gives on standard output.
LANGUAGE_FAILURES = [
    ("no language file", None, "Initalisation Failure - Could not find file DEFAULT.LNG"),
    ("a missing closing quote", 'Texts\n#TEXT 001 "one"\n#TEXT 002 "two\n#END\n', 'Missing " in line 3'),
    ("no end entry", 'Texts\n#TEXT 001 "one"\n', "Unexpected end of file DEFAULT.LNG - (missing #END)"),
    ("a text of 80 characters", 'Texts\n#HELP 001 "' + "x" * 80 + '"\n#END\n', "Line too long in line 2"),
    ("a TEXT number above 499", 'Texts\n#TEXT 5A0 "x"\n#END\n', "TEXT number too big in line 2"),
    ("a MENU text of 26 characters", 'Texts\n#MENU 001 "' + "m" * 26 + '"\n#END\n',
     "MENU text > 25 chars in line 2"),
    ("an unknown category", 'Texts\n#XXXX 001 "x"\n#END\n', "Unknown IDENTIFIER in line 2"),
]


def language_failure(program, content, message):
    with Installation(program, language=False) as installed:
        if content is not None:
            with open(os.path.join(installed.directory, "default.lgn"), "w") as file:
                file.write(content)
        with Console(installed.program, headless_environment(), installed.directory) as console:
            expect_output(console, 1, stdout=message)


def bad_argument(program, argument, texts):
    usage = "".join(texts.get(("H", n), "") + "\n" for n in range(220, 240))
    with Installation(program) as installed:
        settings = os.path.join(installed.directory, "pbxcon.CFG")
        with open(settings, "rb") as file:
            before = file.read()
        with Console(installed.program, headless_environment(), installed.directory, [argument]) as console:
            expect_output(console, 1, stderr=usage)
        with open(settings, "rb") as file:
            if file.read() != before:
                raise Failure("the settings file was rewritten")


def without_settings_file(program, texts):
    message = "".join(texts[("T", n)] for n in range(243, 247))
    with Installation(program, settings=False) as installed:
        with Console(installed.program, headless_environment(), installed.directory) as console:
            expect_output(console, 255, stderr=message)


def needs_the_screen(program):
    with Installation(program) as installed:
        settings = os.path.join(installed.directory, "pbxcon.CFG")
        with open(settings, "rb") as file:
            before = file.read()
        with Console(installed.program, headless_environment(), installed.directory) as console:
            console.expect_exit(1)
        # The window system's libraries may say more before it.
        last = console.err.strip().splitlines()[-1] if console.err.strip() else ""
        if console.out or not last.startswith("pbxcon: ") or "display" not in last:
            raise Failure(f"stdout {console.out!r}, stderr {console.err!r}")
        with open(settings, "rb") as file:
            if file.read() != before:
                raise Failure("the settings file was rewritten")
        if os.path.exists(os.path.join(installed.directory, "PBXCON.WIN")):
            raise Failure("a layout file was written")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    texts = language_texts(os.path.join(os.path.dirname(program), "default.lgn"))
    checks = [(name, lambda content=content, message=message: language_failure(program, content, message))
              for name, content, message in LANGUAGE_FAILURES]
    checks += [
        ("a port number out of range", lambda: bad_argument(program, "PORT=5", texts)),
        ("an unknown argument", lambda: bad_argument(program, "NONSENSE", texts)),
        ("no settings file", lambda: without_settings_file(program, texts)),
        ("a start that needs the screen", lambda: needs_the_screen(program)),
    ]
    try:
        for name, check in checks:
            check()
            print(f"{name}: ok")
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

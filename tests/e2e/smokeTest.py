#!/usr/bin/env python3
"""Starts the console in a virtual X display, types into its window, reads the
window back as pixels, and ends it once by its exit key and once by closing
the window. Usage: smokeTest.py PATH_TO_PBXCON"""

import ctypes
import os
import signal
import struct
import subprocess
import sys
import time

# The marker of the start-up screen: blue until a key toggles it to yellow.
BLUE = (0x00, 0x00, 0xAA)
YELLOW = (0xFF, 0xFF, 0x55)
WAIT_SECONDS = 20


class Failure(Exception):
    pass


def die_with_parent():
    # A test run that is killed outright must not leave its X server behind.
    libc = ctypes.CDLL(None)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class VirtualDisplay:
    """Xvfb on the first free display number, which it reports itself."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=die_with_parent)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)  # Xvfb writes the number once it accepts clients
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.__exit__(None, None, None)
            raise Failure("Xvfb did not start")
        self.name = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def run(env, *args, timeout=WAIT_SECONDS):
    result = subprocess.run(list(args), env=env, capture_output=True, timeout=timeout)
    if result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed: {result.stderr.decode(errors='replace').strip()}")
    return result.stdout


def find_window(env, pid):
    out = run(env, "xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid))
    return out.split()[0].decode()


def pixel_at_centre(env, window):
    """Reads the window with xwd and returns the colour at its centre."""
    data = run(env, "xwd", "-silent", "-id", window)
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    colours = fields[19]
    if bits_per_pixel != 32:
        raise Failure(f"unexpected xwd pixel size {bits_per_pixel}")
    start = header_size + colours * 12
    offset = start + (height // 2) * bytes_per_line + (width // 2) * 4
    value = struct.unpack("<I" if byte_order == 0 else ">I", data[offset:offset + 4])[0]

    def channel(mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    return channel(red_mask), channel(green_mask), channel(blue_mask)


def wait_for_colour(env, window, colour):
    deadline = time.monotonic() + WAIT_SECONDS
    seen = None
    while time.monotonic() < deadline:
        seen = pixel_at_centre(env, window)
        if all(abs(a - b) <= 8 for a, b in zip(seen, colour)):
            return
        time.sleep(0.05)
    raise Failure(f"window centre shows {seen}, expected {colour}")


def send_close_request(display, window):
    """What a window manager sends when the user closes a window."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot connect to the X display")
    try:
        event = Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = int(window)
        event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
        x11.XFlush(connection)
    finally:
        x11.XCloseDisplay(connection)


class Console:
    """One run of the program under test; killed if it outlives the test."""

    def __init__(self, program, env):
        self.process = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        preexec_fn=die_with_parent)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()

    def expect_exit(self, code):
        try:
            out, err = self.process.communicate(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")
        if self.process.returncode != code:
            raise Failure(f"exit code {self.process.returncode}, expected {code}; "
                          f"stderr: {err.decode(errors='replace').strip()}")


def exit_by_key(program, env):
    with Console(program, env) as console:
        window = find_window(env, console.process.pid)
        wait_for_colour(env, window, BLUE)
        run(env, "xdotool", "windowfocus", "--sync", window)
        run(env, "xdotool", "key", "a")  # a character, typed as text
        wait_for_colour(env, window, YELLOW)
        run(env, "xdotool", "key", "Return")  # a key from the key table
        wait_for_colour(env, window, BLUE)
        run(env, "xdotool", "key", "alt+F10")
        console.expect_exit(0)


def exit_by_closing(program, env, display):
    with Console(program, env) as console:
        window = find_window(env, console.process.pid)
        wait_for_colour(env, window, BLUE)
        send_close_request(display, window)
        console.expect_exit(0)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = sys.argv[1]
    # ctest ends a test that runs too long with a signal: clean up on it too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        with VirtualDisplay() as display:
            env = dict(os.environ, DISPLAY=display.name, SDL_VIDEODRIVER="x11", SDL_RENDER_DRIVER="software",
                       SDL_AUDIODRIVER="dummy")
            # In a sanitizer build, leaks are the unit tests' business: the window
            # system's libraries keep state until exit that the checker would report.
            env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
            exit_by_key(program, env)
            print("exit by Alt+F10: ok")
            exit_by_closing(program, env, display.name)
            print("exit by closing the window: ok")
    except (Failure, subprocess.TimeoutExpired) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

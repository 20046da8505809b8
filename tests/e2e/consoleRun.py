"""What the end-to-end tests share: a virtual X display, runs of the console
as a user starts it, and reading its window back as pixels."""

import ctypes
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

WAIT_SECONDS = 20
# A point of the page where the desktop shows at start, left of the message
# box that the refused fetch brings up (which may already be there when a
# test first looks).
ON_DESKTOP = (100, 200)
# The page the console shows on a VGA display: 640 x 350, shown at 4:3.
PAGE_WIDTH, PAGE_HEIGHT = 640, 350


class Failure(Exception):
    pass


def run_test(doc, test):
    """The main of a test script that takes the path of the program it
    tests: `test(path)` raises Failure at the first fault. Gives the exit
    code."""
    if len(sys.argv) != 2:
        print(doc, file=sys.stderr)
        return 2
    try:
        test(sys.argv[1])
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    print("ok")
    return 0


def die_with_parent():
    # A test run that is killed outright must not leave its X server or a
    # console behind.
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
        # The window's kept size and full-screen state, of these runs alone.
        self.state_home = tempfile.mkdtemp(prefix="pbxcon-state-")
        return self

    def __exit__(self, *exc):
        stop(self.process)
        if getattr(self, "state_home", None):
            shutil.rmtree(self.state_home, ignore_errors=True)

    def environment(self):
        env = dict(os.environ, DISPLAY=self.name, SDL_VIDEODRIVER="x11", SDL_RENDER_DRIVER="software",
                   SDL_AUDIODRIVER="dummy", XDG_STATE_HOME=self.state_home)
        # In a sanitizer build, leaks are the unit tests' business: the window
        # system's libraries keep state until exit that the checker would report.
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        return env


def run_tool(env, *args, timeout=WAIT_SECONDS):
    result = subprocess.run(list(args), env=env, capture_output=True, timeout=timeout)
    if result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed: {result.stderr.decode(errors='replace').strip()}")
    return result.stdout


class Installation:
    """A directory of its own holding a copy of the program and, as asked, the
    language file and the settings file that the build put beside it. The
    console keeps its settings beside its program file, so a run that writes
    them never touches the build's own."""

    def __init__(self, program, language=True, settings=True):
        self.build = os.path.dirname(os.path.abspath(program))
        self.directory = tempfile.mkdtemp(prefix="pbxcon-e2e-")
        self.program = os.path.join(self.directory, "pbxcon")
        shutil.copy2(program, self.program)
        if language:
            shutil.copy2(os.path.join(self.build, "default.lgn"), self.directory)
        if settings:
            shutil.copy2(os.path.join(self.build, "pbxcon.CFG"), self.directory)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.directory, ignore_errors=True)


def stop(process):
    """Ends a helper process: politely, then for good."""
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class TracedExchange:
    """pbx-exchange-sim from the build directory `build`, with `options`,
    telling on standard error each message it receives."""

    def __init__(self, build, *options):
        self.process = subprocess.Popen([os.path.join(build, "pbx-exchange-sim"), "--verbose", *options],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        preexec_fn=die_with_parent)
        self.device = self.process.stdout.readline().decode().strip()
        if not self.device.startswith("/dev/"):
            self.close()
            raise Failure("the simulated exchange did not start")
        self.messages = []
        self.changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stderr:
            text = line.decode(errors="replace").strip()
            if ":" in text and "received" in text:
                with self.changed:
                    self.messages.append(text.split(":", 2)[2].strip())
                    self.changed.notify_all()

    def wait_for(self, start, seconds, what):
        """Waits for a message whose bytes begin with `start` ("0C"); gives
        its place in the trace."""
        deadline = time.monotonic() + seconds
        with self.changed:
            while True:
                for place, message in enumerate(self.messages):
                    if message.startswith(start):
                        return place
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure(f"the exchange never received {what}; it received {self.messages}")
                self.changed.wait(left)

    def heard(self):
        """The command byte (two hex digits) of each message received so far."""
        with self.changed:
            return [m[:2] for m in self.messages]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        stop(self.process)


class Console:
    """One run of the console in `directory`; killed if it outlives the test."""

    def __init__(self, program, env, directory, arguments=()):
        self.process = subprocess.Popen([program, *arguments], env=env, cwd=directory, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, preexec_fn=die_with_parent)
        self.out = self.err = ""

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()

    def finish(self):
        """Waits for the end; gives the exit code."""
        try:
            out, err = self.process.communicate(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure("the console did not end")
        self.out, self.err = out.decode(errors="replace"), err.decode(errors="replace")
        return self.process.returncode

    def expect_exit(self, code):
        if self.finish() != code:
            raise Failure(f"exit code {self.process.returncode}, expected {code}; stdout: {self.out!r}; "
                          f"stderr: {self.err!r}")


class SimulatedExchange:
    """pbx-exchange-sim, built beside the console, on a pseudo-terminal of its
    own; `environment` gives it to the console as COM1. Ended with the test."""

    def __init__(self, program, *arguments):
        simulator = os.path.join(os.path.dirname(os.path.abspath(program)), "pbx-exchange-sim")
        self.process = subprocess.Popen([simulator, *arguments], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        self.device = self.process.stdout.readline().decode().strip()
        if not self.device.startswith("/dev/"):
            self.__exit__(None, None, None)
            raise Failure("the simulated exchange did not start")

    def environment(self, env):
        return dict(env, PBXCON_COM1=self.device)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        try:
            self.process.communicate(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.communicate()


# An exchange that refuses the fetch the console starts by itself: the
# console then shows one message and does nothing more on the line.
REFUSING = ("--fault", "refuse@2*always")
# A pixel of the warning icon of the refusal's message box, in its red.
REFUSAL_ICON, ICON_RED = (176, 150), (0xAA, 0x00, 0x00)


def acknowledge_refusal(env, window):
    """Waits for the refusal's message box and closes it with Enter."""
    def message_shown(image):
        return close_to(image.page(*REFUSAL_ICON), ICON_RED)

    wait_for(env, window, message_shown, "the exchange's refusal")
    run_tool(env, "xdotool", "windowfocus", "--sync", window)
    run_tool(env, "xdotool", "key", "--window", window, "Return")
    wait_for(env, window, lambda image: not message_shown(image), "the refusal acknowledged")


def language_texts(path):
    """The texts of a language file by (letter, number): {('T', 243): '...'}."""
    texts = {}
    entry = re.compile(r'#([A-Z]).{4}(\d{3})[^"\n]*"([^"\n]*)"')
    with open(path, encoding="latin-1") as file:
        for number, line in enumerate(file):
            match = entry.match(line)
            if number > 0 and match:
                texts[(match.group(1), int(match.group(2)))] = match.group(3)
    return texts


def find_window(env, pid):
    out = run_tool(env, "xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid))
    return out.split()[0].decode()


class WindowImage:
    """The window read back with xwd, and the page pixels as it shows them."""

    def __init__(self, env, window):
        data = run_tool(env, "xwd", "-silent", "-id", window)
        fields = struct.unpack(">25I", data[:100])
        header_size, self.width, self.height = fields[0], fields[4], fields[5]
        byte_order, bits_per_pixel, self.bytes_per_line = fields[7], fields[11], fields[12]
        self.masks = fields[14:17]
        if bits_per_pixel != 32:
            raise Failure(f"unexpected xwd pixel size {bits_per_pixel}")
        self.pixels = data[header_size + fields[19] * 12:]
        self.order = "<I" if byte_order == 0 else ">I"
        # The page fills the largest 4:3 rectangle centred in the window.
        self.shown_width = min(self.width, self.height * 4 // 3)
        self.shown_height = self.shown_width * 3 // 4
        self.left = (self.width - self.shown_width) // 2
        self.top = (self.height - self.shown_height) // 2

    def at(self, x, y):
        offset = y * self.bytes_per_line + x * 4
        value = struct.unpack(self.order, self.pixels[offset:offset + 4])[0]

        def channel(mask):
            shift = (mask & -mask).bit_length() - 1
            return (value & mask) >> shift

        return tuple(channel(mask) for mask in self.masks)

    def page(self, x, y):
        """The colour shown for page pixel (x, y), taken at its centre."""
        wx = self.left + int((x + 0.5) * self.shown_width / PAGE_WIDTH)
        wy = self.top + int((y + 0.5) * self.shown_height / PAGE_HEIGHT)
        return self.at(min(wx, self.width - 1), min(wy, self.height - 1))

    def page_mean(self, left, top, right, bottom):
        """The mean colour over page pixels (left, top)-(right, bottom)."""
        colours = [self.page(x, y) for y in range(top, bottom + 1) for x in range(left, right + 1)]
        return tuple(sum(c[i] for c in colours) / len(colours) for i in range(3))


def close_to(seen, expected, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(seen, expected))


def wait_for(env, window, check, what):
    """Reads the window until `check(image)` holds; fails after WAIT_SECONDS."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        image = WindowImage(env, window)
        if check(image):
            return image
        if time.monotonic() > deadline:
            raise Failure(f"the window never showed {what}")
        time.sleep(0.05)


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


def main_with_display(checks):
    """Runs each (name, check(display)) in one virtual display; 0 when all pass."""
    # ctest ends a test that runs too long with a signal: clean up on it too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        with VirtualDisplay() as display:
            for name, check in checks:
                check(display)
                print(f"{name}: ok")
    except (Failure, subprocess.TimeoutExpired) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    return 0

"""Watches an X display over one connection of its own, for timing a start
to the millisecond: the moment the first window is mapped (from the root
window's structure events, as the server sends them) and single pixels read
straight from the server, each a round trip of well under a millisecond.
Starting xdotool or xwd for each look costs tens of milliseconds a look, which
is as long as what is measured."""

import ctypes
import select
import time

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(-1).value

_x11 = ctypes.CDLL("libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.c_void_p
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XGetPixel.restype = ctypes.c_ulong
_x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
_x11.XSetErrorHandler.restype = ctypes.c_void_p


class _MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", _MapEvent), ("pad", ctypes.c_long * 24)]


class _ImageHead(ctypes.Structure):
    """The start of Xlib's XImage: enough to free its pixels."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p)]


# A window that goes away while it is read is an X error; the read then just
# finds nothing.
_ignore_errors = _ERROR_HANDLER(lambda display, error: 0)


class DisplayWatch:
    def __init__(self, name):
        self.connection = _x11.XOpenDisplay(name.encode())
        if not self.connection:
            raise RuntimeError(f"cannot connect to the X display {name}")
        _x11.XSetErrorHandler(_ignore_errors)
        _x11.XSelectInput(self.connection, _x11.XDefaultRootWindow(self.connection), SUBSTRUCTURE_NOTIFY_MASK)
        _x11.XSync(self.connection, 0)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        _x11.XCloseDisplay(self.connection)

    def wait_mapped(self, deadline, check_alive):
        """The first window mapped after this watch began, and the monotonic
        time its mapping arrived; `check_alive()` runs between looks."""
        event = _Event()
        fd = _x11.XConnectionNumber(self.connection)
        while time.monotonic() < deadline:
            while _x11.XPending(self.connection):
                _x11.XNextEvent(self.connection, ctypes.byref(event))
                if event.type == MAP_NOTIFY:
                    return event.xmap.window, time.monotonic()
            check_alive()
            select.select([fd], [], [], 0.005)
        return None, None

    def size(self, window):
        """(width, height) of the window, or None when it is gone."""
        values = [ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int(), ctypes.c_uint(), ctypes.c_uint(),
                  ctypes.c_uint(), ctypes.c_uint()]
        if not _x11.XGetGeometry(self.connection, window, *[ctypes.byref(v) for v in values]):
            return None
        return values[3].value, values[4].value

    def pixel(self, window, x, y):
        """(r, g, b) of the window at (x, y), or None when it cannot be read."""
        image = _x11.XGetImage(self.connection, window, x, y, 1, 1, ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        value = _x11.XGetPixel(image, 0, 0)
        _x11.XFree(_ImageHead.from_address(image).data)
        _x11.XFree(image)
        return (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF

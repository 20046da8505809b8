#!/usr/bin/env python3
"""The ledger report's HTML page opened in headless Chromium: a ledger made
with Python's sqlite3 from the tables the README documents, a year of
readings of three lines, the page written by `pbxcon-cli ledger report
--html`, and a screenshot whose chart area must hold the lines' colours. A
ledger without readings gives the same page with an empty chart: no colour
there, so the check tells a drawn chart from a blank one.
Usage: ledgerHtmlTest.py PATH_TO_PBXCON_CLI"""

import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import zlib

from consoleRun import Failure, run_test

CHROMIUM = "/usr/bin/chromium"
WINDOW = (1000, 700)
# Where the chart lies on the page: below the title, 900 x 320 from the
# body's margin. Checked a little inside, away from the axes' labels.
CHART = (80, 90, 900, 380)
RUN_SECONDS = 120

SCHEMA = """
CREATE TABLE schema_version (version INTEGER NOT NULL);
INSERT INTO schema_version VALUES (1);
CREATE TABLE readings (id INTEGER PRIMARY KEY, exchange TEXT NOT NULL, taken_at TEXT NOT NULL,
  kind TEXT NOT NULL, model TEXT NOT NULL, cost_micros INTEGER NOT NULL, currency TEXT NOT NULL,
  heading TEXT NOT NULL);
CREATE TABLE counters (reading_id INTEGER NOT NULL, line INTEGER NOT NULL, value INTEGER NOT NULL,
  PRIMARY KEY (reading_id, line)) WITHOUT ROWID;
"""


def make_ledger(path, months):
    db = sqlite3.connect(path)
    db.executescript(SCHEMA)
    for month in range(1, months + 1):
        cur = db.execute("INSERT INTO readings (exchange, taken_at, kind, model, cost_micros, currency, heading) "
                         "VALUES ('office', ?, 'reading', 'model', 120000, 'EUR', '')",
                         (f"2026-{month:02d}-28 20:00:00",))
        for line, pace in ((21, 40), (22, 90), (23, 15)):
            db.execute("INSERT INTO counters VALUES (?, ?, ?)", (cur.lastrowid, line, pace * month * month))
    db.commit()
    db.close()


def png_pixels(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path} is no PNG")
    at, idat, width = 8, b"", 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise Failure(f"PNG of depth {depth}, colour type {colour}, interlace {interlace}")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return width, height, rows


def coloured(pixel):
    """A pixel of a chart line: far from any grey."""
    return max(pixel) - min(pixel) > 60


def screenshot(page, png, profile):
    if not os.path.exists(CHROMIUM):
        raise Failure(f"{CHROMIUM} is missing: scripts/installDeps.sh installs chromium")
    subprocess.run([CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                    "--disable-background-networking", "--disable-component-update", "--disable-sync",
                    f"--user-data-dir={profile}", f"--screenshot={png}",
                    f"--window-size={WINDOW[0]},{WINDOW[1]}", "file://" + page],
                   stdin=subprocess.DEVNULL, capture_output=True, timeout=RUN_SECONDS)
    if not os.path.exists(png):
        raise Failure("Chromium wrote no screenshot")
    return png_pixels(png)


def chart_colours(rows):
    left, top, right, bottom = CHART
    return sum(1 for y in range(top, bottom) for x in range(left, right) if coloured(rows[y][x]))


def report(program, ledger, page):
    done = subprocess.run([program, "ledger", "report", "--ledger", ledger, "--html", "-o", page],
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=RUN_SECONDS)
    if done.returncode != 0:
        raise Failure(f"ledger report --html: exit code {done.returncode}: {done.stderr.decode(errors='replace')}")


def test(program):
    root = tempfile.mkdtemp(prefix="pbxcon-ledger-e2e-")
    try:
        counts = {}
        for name, months in (("year", 12), ("empty", 0)):
            ledger = os.path.join(root, f"{name}.db")
            page = os.path.join(root, f"{name}.html")
            make_ledger(ledger, months)
            report(program, ledger, page)
            _, height, rows = screenshot(page, os.path.join(root, f"{name}.png"), os.path.join(root, "profile"))
            if height < CHART[3]:
                raise Failure(f"a screenshot of {height} rows")
            counts[name] = chart_colours(rows)
        if counts["year"] < 500:
            raise Failure(f"the chart shows {counts['year']} coloured pixels: no lines drawn")
        if counts["empty"] != 0:
            raise Failure(f"an empty ledger's chart shows {counts['empty']} coloured pixels")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(run_test(__doc__, test))

#!/usr/bin/env python3
"""The interruption table: twenty sends of a changed configuration to an
exchange that counts its packet framing from its first byte and never
re-aligns, each stopped by one, two or three signals (SIGINT, SIGTERM, SIGHUP)
at moments drawn from a fixed seed, each followed by a plain fetch. After
every send pbxcon-cli's statement must be what the exchange holds, and the
exchange's header and each record must be exactly the old or the new ones;
only a third signal may cut a message, and then the program says so and
sends no closing message, which every run stopped by fewer signals ends with
(a third signal begins no message, so it may also end a run without one). The fetch after
it must change nothing on the exchange.
Usage: interruptionTest.py PATH_TO_PBXCON_CLI"""

import os
import random
import re
import signal
import subprocess
import sys
import time

from cliTest import Cli, DONE, HEADER_SIZE, LINE_KIND, RECORD_SIZE, RUN_SECONDS
from consoleRun import Failure, TracedExchange, run_test

SEED = 20261218
SENDS = 20
PARTLY_CHANGED = 10
RECORDS_SENT = 8  # the 8-line exchange's send covers records 0 to 7
LINE_COUNT = 64
CONFIGURATION_SIZE = HEADER_SIZE + LINE_COUNT * RECORD_SIZE
LANGUAGE_NUMBER = 94  # two header bytes that every send sets
SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
# A whole send takes some 20 s: the fetch before it (1.3 s), the header
# (5.8 s) and eight records (1.4 s each with the acknowledgement). The first
# signal comes within the first 14 s, so that every part is met and the
# table runs in some four minutes.
FIRST_SIGNAL = (0.5, 14.0)
NEXT_SIGNAL = (0.0, 2.0)
# The longest message a send writes, the header, takes 144 bytes: 5.76 s.
LONGEST_MESSAGE_SECONDS = 6
SETTLE_SECONDS = 0.3  # the trace and the image file follow the last byte


def header_of(image):
    data = bytearray(image[:HEADER_SIZE])
    data[LANGUAGE_NUMBER:LANGUAGE_NUMBER + 2] = b"\0\0"
    return bytes(data)


def record_of(image, index):
    at = HEADER_SIZE + index * RECORD_SIZE
    return image[at:at + RECORD_SIZE]


class Exchange:
    """The strict simulated exchange, keeping its image in a file."""

    def __init__(self, cli):
        self.image_file = cli.path("exchange.img")
        if os.path.exists(self.image_file):
            os.remove(self.image_file)
        self.traced = TracedExchange(cli.build, "--strict-framing", "--image-file", self.image_file)
        self.device = self.traced.device

    def configuration(self):
        time.sleep(SETTLE_SECONDS)
        with open(self.image_file, "rb") as f:
            return f.read()[:CONFIGURATION_SIZE]

    def close(self):
        self.traced.close()


def changed(configuration):
    data = bytearray(configuration)
    for i in range(RECORDS_SENT):
        at = HEADER_SIZE + i * RECORD_SIZE + LINE_KIND
        data[at] = 0 if data[at] == 1 else 1
    return bytes(data)


def interrupted_send(cli, exchange, file, plan):
    """Starts a send of `file` and sends the planned signals, each after its
    pause; gives the exit code and standard error."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("PBXCON_")}
    process = subprocess.Popen([cli.program, "send", file, "--force", "--port", exchange.device,
                                "--password-file", cli.password_file],
                               cwd=cli.directory, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    for pause, sig in plan:
        try:
            process.wait(timeout=pause)
            break
        except subprocess.TimeoutExpired:
            process.send_signal(sig)
    _, err = process.communicate(timeout=RUN_SECONDS)
    return process.returncode, err.decode(errors="replace")


def expected_records(err, code, first_signal):
    """From the statement: whether the exchange has the new header, the
    records it surely has and the one that may or may not have come; None
    when the program said nothing of the kind."""
    if code == DONE:
        return True, RECORDS_SENT - 1, None
    if code == 128 + first_signal and "the exchange was not changed" in err:
        return False, -1, None
    if code != PARTLY_CHANGED:
        return None
    said = re.search(r"the exchange has the new header and (none of the 8 records|records? 0(?: to (\d))? of 8)"
                     r"( \(no acknowledgement came for record (\d)\))?; send again to finish", err)
    if not said:
        return None
    last = -1 if said.group(1).startswith("none") else int(said.group(2) or 0)
    unsure = int(said.group(4)) if said.group(4) else None
    return True, last, unsure


def check_statement(what, err, code, first_signal, before, new, after, old):
    expected = expected_records(err, code, first_signal)
    if expected is None:
        raise Failure(f"{what}: exit code {code} without a statement of what the exchange holds: {err!r}")
    new_header, last, unsure = expected
    if header_of(after) != header_of(new if new_header else before):
        raise Failure(f"{what}: said {'the new' if new_header else 'no new'} header, the exchange holds another")
    # The fetch brings records 0 to 7 only, so the files hold defaults beyond
    # them; the exchange's own records there must stay as they were.
    unsent = HEADER_SIZE + RECORDS_SENT * RECORD_SIZE
    if after[unsent:] != before[unsent:]:
        raise Failure(f"{what}: a record the send does not cover changed")
    for i in range(RECORDS_SENT):
        held = record_of(after, i)
        if held not in (record_of(old, i), record_of(new, i)):
            raise Failure(f"{what}: record {i} is neither the old nor the new one")
        if i <= last and held != record_of(new, i):
            raise Failure(f"{what}: said record {i} was taken, the exchange holds the old one")
        if i > last and i != unsure and held != record_of(before, i):
            raise Failure(f"{what}: said record {i} was not taken, the exchange holds another")


def check_notices(what, err, count):
    ends = re.findall(r"the message on the line ends in about (\d+) s", err)
    if len(ends) > 1:
        raise Failure(f"{what}: the time left was said {len(ends)} times: {err!r}")
    if ends and (count < 2 or not 1 <= int(ends[0]) <= LONGEST_MESSAGE_SECONDS):
        raise Failure(f"{what}: {count} signal(s) brought {ends[0]!r} s left: {err!r}")
    cuts = err.count("cut at a packet boundary")
    if cuts > 1 or (cuts and count < 3):
        raise Failure(f"{what}: {count} signal(s) cut a message: {err!r}")
    if cuts and "switch the exchange off and on" not in err:
        raise Failure(f"{what}: a cut without the advice to switch the exchange off and on: {err!r}")
    return cuts == 1


def test(program):
    rng = random.Random(SEED)
    counts = [1 + i % 3 for i in range(SENDS)]
    rng.shuffle(counts)
    with Cli(program) as cli:
        exchange = Exchange(cli)
        try:
            cli.expect(DONE, "fetch", "--port", exchange.device, "-o", cli.path("old.IC"))
            old = cli.read("old.IC")
            new = changed(old)
            cli.write("new.IC", new)
            files = {old: cli.path("old.IC"), new: cli.path("new.IC")}
            started = time.monotonic()
            outcomes = {}
            for n, count in enumerate(counts):
                # Each send goes the other way, so every record always changes.
                target = new if n % 2 == 0 else old
                source = old if target == new else new
                plan = [(rng.uniform(*FIRST_SIGNAL), rng.choice(SIGNALS))]
                plan += [(rng.uniform(*NEXT_SIGNAL), rng.choice(SIGNALS)) for _ in range(count - 1)]
                what = f"send {n + 1} ({', '.join(f'{sig.name} after {pause:.2f} s' for pause, sig in plan)})"
                before = exchange.configuration()
                code, err = interrupted_send(cli, exchange, files[target], plan)
                after = exchange.configuration()
                cut = check_notices(what, err, count)
                # The closing message ends every run, but for one that cut a
                # message, which it would join. A third signal begins no
                # message: one that came before the closing message began
                # leaves the run without it, though nothing was cut.
                closed = exchange.traced.heard()[-1:] == ["DD"]
                if (cut and closed) or (not cut and not closed and count < 3):
                    raise Failure(f"{what}: {'a' if cut else 'no'} closing message after the run: "
                                  f"{exchange.traced.heard()[-3:]}")
                outcome = "cut" if cut else {DONE: "done", PARTLY_CHANGED: "partly changed"}.get(code, "unchanged")
                outcomes[outcome] = outcomes.get(outcome, 0) + 1
                if cut:
                    # The exchange may join the cut message with the next one:
                    # it is switched off and on, and the table goes on from its
                    # factory configuration, the old one.
                    exchange.close()
                    exchange = Exchange(cli)
                    continue
                check_statement(what, err, code, plan[0][1], before, target, after, source)
                # A plain fetch works at once and changes nothing on the exchange.
                cli.expect(DONE, "fetch", "--port", exchange.device, "-o", cli.path("after.IC"))
                fetched = cli.read("after.IC")
                if exchange.configuration() != after:
                    raise Failure(f"{what}: the fetch after it changed the exchange")
                sent = HEADER_SIZE + RECORDS_SENT * RECORD_SIZE
                if header_of(fetched) != header_of(after) or fetched[HEADER_SIZE:sent] != after[HEADER_SIZE:sent]:
                    raise Failure(f"{what}: the fetch after it did not bring what the exchange holds")
            tally = ", ".join(f"{n} {outcome}" for outcome, n in sorted(outcomes.items()))
            print(f"{SENDS} sends in {time.monotonic() - started:.0f} s: {tally}", file=sys.stderr)
        finally:
            exchange.close()


if __name__ == "__main__":
    sys.exit(run_test(__doc__, test))

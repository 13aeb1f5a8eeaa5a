#!/usr/bin/env python3
"""The Win32 serial component under Wine, against socat pty pairs.

Usage: serial_test.py <directory of serial_probe.exe>

Needs the Wine session's environment (WINEPREFIX, DISPLAY). Each case links
one end of a fresh pty pair as a COM port of the prefix, drives
serial_probe.exe and writes on the other end from here.
"""
import fcntl
import itertools
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import termios
import threading
import time
import unittest

PROBE_DIR = None
_com_numbers = itertools.count(5)

# The listed rates, and the speed the Linux side of the pty shows for each.
# Wine maps only the rates that termios names; for 14400, 56000 and 256000 it
# asks the driver for a custom divisor, which a pty ignores, and leaves the
# line at 38400.
RATES = [
    ("2400", "2400"),
    ("4800", "4800"),
    ("9600", "9600"),
    ("14400", "38400"),
    ("19200", "19200"),
    ("38400", "38400"),
    ("56000", "38400"),
    ("57600", "57600"),
    ("115200", "115200"),
    ("256000", "38400"),
]
# 8 data bits, no parity, one stop bit, no RTS/CTS, no XON/XOFF.
LINE_FLAGS = ["cs8", "-parenb", "-cstopb", "-crtscts", "-ixon", "-ixoff"]

EVENT_TIMEOUT = 10.0


def deadline_loop(seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        yield
        time.sleep(0.02)


class PtyPair:
    """socat joining two ptys: `port` for Wine, `far` written from here."""

    def __init__(self, directory, number=None):
        self.number = number or next(_com_numbers)
        self.port = tempfile.mktemp(prefix="A", dir=directory)
        self.far = tempfile.mktemp(prefix="B", dir=directory)
        self.process = subprocess.Popen(
            ["socat", "-d", "-d", f"pty,raw,echo=0,link={self.port}",
             f"pty,raw,echo=0,link={self.far}"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in deadline_loop(5):
            if os.path.exists(self.port) and os.path.exists(self.far):
                break
        else:
            self.end()
            raise RuntimeError("socat made no pty pair")
        link = os.path.join(os.environ["WINEPREFIX"], "dosdevices", f"com{self.number}")
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(self.port, link)
        self.link = link
        self.device = f"\\\\.\\COM{self.number}"

    def write(self, data):
        fd = os.open(self.far, os.O_WRONLY | os.O_NOCTTY)
        try:
            view = memoryview(data)
            while view:
                view = view[os.write(fd, view):]
        finally:
            os.close(fd)

    def line_settings(self):
        return subprocess.run(["stty", "-a", "-F", self.port], capture_output=True,
                              text=True, check=True).stdout

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=5)

    def remove(self):
        self.end()
        if os.path.lexists(getattr(self, "link", "")):
            os.remove(self.link)


class Probe:
    """serial_probe.exe under wine: one command a line in, one event a line out."""

    def __init__(self, wrapper=(), env=None):
        self.process = subprocess.Popen(
            [*wrapper, "wine", os.path.join(PROBE_DIR, "serial_probe.exe")], env=env,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.process.stdout:
            self.lines.put(raw.decode("ascii").rstrip("\r\n"))
        self.lines.put(None)

    def send(self, command):
        self.process.stdin.write(command.encode("ascii") + b"\n")
        self.process.stdin.flush()

    def next(self, timeout=EVENT_TIMEOUT):
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError("the probe reported nothing in time") from None
        if line is None:
            raise AssertionError("the probe ended")
        return line

    def ask(self, command):
        self.send(command)
        return self.next()

    def open(self, device, baud="9600"):
        return self.ask(f"open {device} {baud}")

    def data(self, timeout=EVENT_TIMEOUT):
        """The bytes of the next event, which must be a data event."""
        line = self.next(timeout)
        verb, size, payload = (line.split(" ") + ["", ""])[:3]
        if verb != "data":
            raise AssertionError(f"expected a data event, got {line!r}")
        chunk = bytes.fromhex(payload)
        if len(chunk) != int(size):
            raise AssertionError(f"event size {size} but {len(chunk)} bytes")
        return chunk

    def quiet(self, seconds):
        """Nothing is reported for a while."""
        try:
            line = self.lines.get(timeout=seconds)
        except queue.Empty:
            return True
        raise AssertionError(f"unexpected event {line!r}")

    def stop(self):
        if self.process.poll() is None:
            try:
                self.send("quit")
                self.process.stdin.close()
                self.process.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        self.reader.join(timeout=5)
        self.process.stdout.close()


class SerialCase(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="tavrino-serial-")
        self.pair = self.new_pair()
        self.probe = self.new_probe()

    def new_pair(self, number=None):
        pair = PtyPair(self.directory, number)
        self.addCleanup(pair.remove)
        return pair

    def new_probe(self, wrapper=(), env=None):
        probe = Probe(wrapper, env)
        self.addCleanup(probe.stop)
        return probe

    def assertOpens(self, probe, device, baud="9600"):
        self.assertEqual(probe.open(device, baud), "open ok")

    def receive(self, total, probe=None):
        """Data events until `total` bytes have come; returns the chunks."""
        probe = probe or self.probe
        chunks = []
        while sum(map(len, chunks)) < total:
            chunks.append(probe.data())
        return chunks


class OpenTest(SerialCase):
    def test_each_listed_rate_opens_with_the_fixed_line_settings(self):
        for baud, shown in RATES:
            with self.subTest(baud=baud):
                self.assertOpens(self.probe, self.pair.device, baud)
                settings = self.pair.line_settings()
                self.assertIn(f"speed {shown} baud;", settings)
                words = settings.split()
                for flag in LINE_FLAGS:
                    self.assertIn(flag, words)
                self.assertEqual(self.probe.ask("close"), "closed")

    def test_a_port_held_by_another_program_does_not_open_until_released(self):
        # Wine does not enforce exclusive access between its own programs on a
        # device, so the other program is a Linux one holding the tty with
        # TIOCEXCL, as Linux serial programs do.
        probe = self.new_probe_refused_by_exclusive_ttys()
        holder = os.open(self.pair.port, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            fcntl.ioctl(holder, termios.TIOCEXCL)
            self.assertTrue(probe.open(self.pair.device).startswith("open failed CreateFile"))
            self.assertEqual(probe.ask("state"), "state closed")
            fcntl.ioctl(holder, termios.TIOCNXCL)
        finally:
            os.close(holder)
        self.assertOpens(probe, self.pair.device)

    def new_probe_refused_by_exclusive_ttys(self):
        """A probe whose opens TIOCEXCL refuses; root's wineserver ignores it."""
        if os.geteuid() != 0:
            return self.new_probe()
        # The wineserver opens devices, so it must run without CAP_SYS_ADMIN:
        # a second server needs a prefix of its own, which borrows drive_c.
        session = os.environ["WINEPREFIX"]
        prefix = os.path.join(self.directory, "prefix")
        os.makedirs(os.path.join(prefix, "dosdevices"))
        for name in ["system.reg", "user.reg", "userdef.reg", ".update-timestamp"]:
            shutil.copy2(os.path.join(session, name), prefix)
        os.symlink(os.path.join(session, "drive_c"), os.path.join(prefix, "drive_c"))
        os.symlink("../drive_c", os.path.join(prefix, "dosdevices", "c:"))
        os.symlink(self.pair.port, os.path.join(prefix, "dosdevices", f"com{self.pair.number}"))
        env = dict(os.environ, WINEPREFIX=prefix)
        self.addCleanup(subprocess.run, ["wineserver", "-k"], env=env, check=False)
        drop = ["setpriv", "--inh-caps=-sys_admin", "--bounding-set=-sys_admin"]
        return self.new_probe(drop, env)

    def test_a_missing_device_does_not_open(self):
        # The bare prefix is what an empty port text gives.
        for device in ["\\\\.\\COM31", "\\\\.\\"]:
            with self.subTest(device=device):
                self.assertTrue(self.probe.open(device).startswith("open failed CreateFile"))
                self.assertEqual(self.probe.ask("state"), "state closed")

    def test_opening_an_open_port_keeps_it_as_it_is(self):
        self.assertOpens(self.probe, self.pair.device, "9600")
        self.assertOpens(self.probe, "\\\\.\\COM31", "9600")
        self.assertIn("speed 9600 baud;", self.pair.line_settings())
        self.pair.write(b"still here")
        self.assertEqual(self.probe.data(), b"still here")

    def test_a_rate_set_while_open_applies_at_once(self):
        self.assertOpens(self.probe, self.pair.device, "9600")
        self.assertEqual(self.probe.ask("baud 115200"), "baud set")
        self.assertIn("speed 115200 baud;", self.pair.line_settings())

    def test_a_closed_port_opens_again_and_reads(self):
        self.assertOpens(self.probe, self.pair.device, "9600")
        self.assertEqual(self.probe.ask("close"), "closed")
        self.assertEqual(self.probe.ask("close"), "closed")
        self.pair.write(b"while closed")
        self.probe.quiet(0.3)
        # Opening clears the queue, so what came while closed is dropped.
        self.assertOpens(self.probe, self.pair.device, "19200")
        self.assertIn("speed 19200 baud;", self.pair.line_settings())
        self.pair.write(b"again")
        self.assertEqual(self.probe.data(), b"again")


class ReceiveTest(SerialCase):
    def setUp(self):
        super().setUp()
        self.assertOpens(self.probe, self.pair.device, "115200")

    def test_a_write_arrives_as_one_event_with_its_nuls(self):
        message = b"\x00\x00AB\x00\r\n\xff\x00"
        self.pair.write(message)
        self.assertEqual(self.probe.data(), message)
        self.probe.quiet(0.3)

    def test_bytes_waiting_at_a_poll_come_in_one_event_of_at_most_2048(self):
        # While the handler blocks (the relay typing), bytes collect; each
        # later poll delivers what waits, up to the buffer, and leaves the rest.
        for size, events in [(2048, [2048]), (2049, [2048, 1]), (5000, [2048, 2048, 904])]:
            with self.subTest(size=size):
                payload = bytes(i % 251 for i in range(size))
                self.assertEqual(self.probe.ask("stall 500"), "armed")
                self.pair.write(b"\x00")
                self.assertEqual(self.probe.data(), b"\x00")
                self.pair.write(payload)
                self.assertEqual(self.probe.next(), "stalled")
                chunks = self.receive(size)
                self.assertEqual([len(c) for c in chunks], events)
                self.assertEqual(b"".join(chunks), payload)

    def test_a_burst_of_10000_bytes_arrives_whole_and_in_order(self):
        burst = bytes((i * 7 + i // 256) % 256 for i in range(10000))
        self.pair.write(burst)
        chunks = self.receive(len(burst))
        self.assertEqual(b"".join(chunks), burst)
        self.assertTrue(all(1 <= len(c) <= 2048 for c in chunks), [len(c) for c in chunks])
        self.assertGreaterEqual(len(chunks), 5)

    def test_closing_inside_the_event_stops_delivery(self):
        self.assertEqual(self.probe.ask("close-in-event"), "armed")
        self.pair.write(b"last")
        self.assertEqual(self.probe.data(), b"last")
        self.assertEqual(self.probe.ask("state"), "state closed")
        self.pair.write(b"unread")
        self.probe.quiet(0.3)
        self.assertOpens(self.probe, self.pair.device)
        self.pair.write(b"next")
        self.assertEqual(self.probe.data(), b"next")

    def test_the_far_end_going_away_is_reported_once_and_closes_the_port(self):
        self.pair.end()
        lost = self.probe.next()
        self.assertTrue(lost.startswith("lost "), lost)
        self.assertEqual(self.probe.ask("state"), "state closed")
        self.probe.quiet(1.5)
        # A new far end on the same COM name opens as before.
        self.pair = self.new_pair(self.pair.number)
        self.assertOpens(self.probe, self.pair.device)
        self.pair.write(b"back")
        self.assertEqual(self.probe.data(), b"back")


def main():
    global PROBE_DIR
    if len(sys.argv) < 2 or "WINEPREFIX" not in os.environ:
        sys.exit("usage: serial_test.py <dir of serial_probe.exe>, inside a Wine session")
    PROBE_DIR = sys.argv[1]
    program = unittest.main(argv=sys.argv[:1] + sys.argv[2:], exit=False, verbosity=2)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()

"""The pieces the end-to-end checks are made of: an X server of a given size
(Xvfb, optionally with openbox), the program running in a real terminal
(a private tmux server), screenshots, keys and waits.

Every process started here is stopped by its own pid; nothing is left behind,
also when a check fails (each piece has a stop() that the tests always call)."""

import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import xserver  # noqa: E402  (tests/xserver.py: the one X server starter)

# Programs the checks drive, and the Debian package each comes from.
TOOLS = {
    "Xvfb": "xvfb",
    "xdotool": "xdotool",
    "xwd": "x11-apps",
    "xwininfo": "x11-utils",
    "xev": "x11-utils",
    "openbox": "openbox",
    "wmctrl": "wmctrl",
    "tmux": "tmux",
    "stty": "coreutils",
    "sh": "dash",
}

CLEAR = "\x1b[H\x1b[2J\x1b[3J"
TITLE = "dzialaj"

# Generous bounds for a shared, noisy machine.
SHORT = 30.0     # a prompt, a window, a key taking effect
LONG = 120.0     # a whole drawing


def missing_tools():
    return ["%s (Debian package %s)" % (t, p) for t, p in TOOLS.items() if shutil.which(t) is None]


class Timeout(AssertionError):
    pass


# Pieces started and not yet stopped, so that an interrupted run still stops
# them all (see stop_everything).
_running = []


def _started(piece):
    _running.append(piece)
    return piece


def _stopped(piece):
    if piece in _running:
        _running.remove(piece)


def stop_everything():
    while _running:
        _running[-1].stop()


def wait_for(what, condition, timeout=SHORT, interval=0.05):
    """Polls `condition` until it returns something true; returns that.
    Fails with a message naming `what` when `timeout` seconds pass."""
    end = time.monotonic() + timeout
    while True:
        v = condition()
        if v:
            return v
        if time.monotonic() > end:
            raise Timeout("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


stop_process = xserver.stop_process


def pid_alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        return state != "Z"
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return False


# ---------------------------------------------------------------- X server

class Screenshot:
    """A screenshot of the whole screen: `white` holds the indices
    (y * width + x) of pure white pixels, `other` those of pixels that are
    neither black nor white; `data` is the raw picture (for equality)."""

    def __init__(self, xwd):
        fields = struct.unpack(">25I", xwd[:100])
        header_size = fields[0]
        depth, width, height = fields[3], fields[4], fields[5]
        byte_order, bpp, bpl = fields[7], fields[11], fields[12]
        masks = fields[14:17]
        ncolors = fields[19]
        if depth != 24 or bpp not in (24, 32):
            raise AssertionError("unexpected screenshot format: depth %d, %d bits per pixel" % (depth, bpp))
        size = bpp // 8
        start = header_size + 12 * ncolors
        data = bytearray(xwd[start:start + bpl * height])
        if len(data) != bpl * height:
            raise AssertionError("short screenshot: %d of %d bytes" % (len(data), bpl * height))
        colour = masks[0] | masks[1] | masks[2]
        if size == 4 and bpl == 4 * width:
            # The byte of a pixel that carries no colour is cleared, so that
            # black pixels are all zero bytes.
            for k in range(4):
                shift = 8 * k if byte_order == 0 else 8 * (3 - k)
                if not (colour >> shift) & 0xFF:
                    data[k::4] = bytes(len(data[k::4]))
        self.width, self.height = width, height
        self.data = bytes(data)
        self._bpl, self._size, self._colour = bpl, size, colour
        self._order = "little" if byte_order == 0 else "big"
        self._split = None

    def _classify(self):
        if self._split is None:
            white, other = [], []
            bpl, size, width, colour, data = self._bpl, self._size, self.width, self._colour, self.data
            seen = -1
            for m in re.finditer(rb"[^\x00]+", data):
                y, rest = divmod(m.start(), bpl)
                off = y * bpl + rest - rest % size
                while off < m.end():
                    y, rest = divmod(off, bpl)
                    x = rest // size
                    if x >= width:  # row padding
                        off = (y + 1) * bpl
                        continue
                    if off > seen:
                        seen = off
                        v = int.from_bytes(data[off:off + size], self._order)
                        if v & colour:
                            (white if v & colour == colour else other).append(y * width + x)
                    off += size
            self._split = (white, other)
        return self._split

    @property
    def white(self):
        return self._classify()[0]

    @property
    def other(self):
        return self._classify()[1]

    def same_as(self, other):
        return other is not None and self.data == other.data


class XServer(xserver.XServer):
    """The common X server (tests/xserver.py) with what the checks do on it;
    the programs run on it see only PATH, DISPLAY and a HOME of their own."""

    def env(self, base=None):
        return {"PATH": "/usr/bin:/bin", "DISPLAY": self.display, "HOME": self.workdir}

    def start(self):
        _started(self)
        try:
            return super().start()
        except xserver.XServerError as e:
            raise AssertionError(str(e)) from None

    def stop(self):
        _stopped(self)
        super().stop()

    def run(self, args, check=True, timeout=SHORT):
        r = subprocess.run(args, env=self.env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=timeout, text=True)
        if check and r.returncode != 0:
            raise AssertionError("%s failed (%d): %s" % (" ".join(args), r.returncode, r.stderr.strip()))
        return r

    def windows(self):
        """Ids of the program's windows (found by their title)."""
        r = self.run(["xdotool", "search", "--name", "^%s$" % TITLE], check=False)
        return [int(w) for w in r.stdout.split()]

    def wait_window(self, timeout=SHORT):
        return wait_for("the window %r" % TITLE, self.windows, timeout)[0]

    def wait_no_window(self, timeout=SHORT):
        wait_for("the window %r to close" % TITLE, lambda: not self.windows(), timeout)

    def geometry(self):
        """xwininfo's view of the window: absolute x, y, width, height."""
        out = self.run(["xwininfo", "-name", TITLE]).stdout

        def field(name):
            m = re.search(r"^\s*%s:\s*(-?\d+)" % re.escape(name), out, re.M)
            if not m:
                raise AssertionError("xwininfo gave no %r:\n%s" % (name, out))
            return int(m.group(1))

        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def key(self, *keys, window=None):
        """Presses keys (xdotool names) in the program's window."""
        w = window or self.wait_window()
        if self.wm:
            self.run(["xdotool", "windowactivate", str(w)], check=False)
            wait_for("the window to be active",
                     lambda: self.run(["xdotool", "getactivewindow"], check=False).stdout.strip() == str(w))
        else:
            self.run(["xdotool", "windowfocus", str(w)])
        self.run(["xdotool", "key", "--delay", "30"] + list(keys))

    def screenshot(self):
        r = subprocess.run(["xwd", "-root", "-silent"], env=self.env(), stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=SHORT)
        if r.returncode != 0:
            raise AssertionError("xwd failed: %s" % r.stderr.decode(errors="replace"))
        return Screenshot(r.stdout)

    def settled_picture(self, busy=lambda: False, timeout=LONG, calm=1.0, blank_ok=False):
        """Waits for the picture to stop changing: unchanged over `calm`
        seconds (three screenshots at least), `busy()` false, and not all
        black unless `blank_ok`. Returns (screenshot, time of the first
        screenshot that already showed it)."""
        end = time.monotonic() + timeout
        last, since, alike = None, None, 0
        while True:
            shot = self.screenshot()
            now = time.monotonic()
            if shot.same_as(last):
                alike += 1
            else:
                last, since, alike = shot, now, 1
            if (alike >= 3 and now - since >= calm and (blank_ok or last.data.strip(b"\x00"))
                    and not busy()):
                return last, since
            if now > end:
                raise Timeout("the picture was still changing (or all black) after %.0f s" % timeout)
            time.sleep(0.05)


class WindowEvents:
    """Counts windows shown on the screen (xev watching the root window)."""

    def __init__(self, x):
        self.x = x
        self.path = os.path.join(x.workdir, "xev-%d.log" % random.randrange(1 << 30))
        self.proc = None

    def start(self):
        _started(self)
        log = open(self.path, "wb")
        self.proc = subprocess.Popen(["xev", "-root", "-event", "substructure"], env=self.x.env(),
                                     stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        log.close()
        # The watch is on once it sees a window of our own being shown; it is
        # shown again and again until then, as xev may not be watching yet.
        probe = subprocess.Popen(["xev", "-geometry", "20x20+0+0", "-name", "e2e-probe"], env=self.x.env(),
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wid = wait_for("the probe window", lambda: self.x.run(["xdotool", "search", "--name", "^e2e-probe$"],
                                                                 check=False).stdout.split())[0]

            def seen():
                if self.proc.poll() is not None:
                    raise AssertionError("xev ended at start")
                if self.count(b"MapNotify") == 0:
                    self.x.run(["xdotool", "windowunmap", wid], check=False)
                    self.x.run(["xdotool", "windowmap", wid], check=False)
                return self.count(b"MapNotify") > 0

            wait_for("xev to see a window shown", seen, interval=0.2)
        finally:
            stop_process(probe)
        # the probe's last event: it is gone
        wait_for("xev to see the probe go", lambda: self.count(b"DestroyNotify") > 0)
        self.start_count = self.count()
        return self

    def count(self, event=b"MapNotify"):
        with open(self.path, "rb") as f:
            return f.read().count(event + b" event")

    def maps_since_start(self):
        return self.count() - self.start_count

    def stop(self):
        _stopped(self)
        stop_process(self.proc)


# ------------------------------------------------------------ the terminal

WRAPPER = r"""
while [ ! -e "$E2E_DIR/go" ]; do sleep 0.02; done
trap : INT
sh -c 'echo $$ > "$E2E_DIR/pid.tmp" && mv "$E2E_DIR/pid.tmp" "$E2E_DIR/pid" && exec /usr/bin/env -i "$@"' sh %(env)s "$E2E_BIN"
status=$?
stty -a > "$E2E_DIR/stty" 2>&1
echo "$status" > "$E2E_DIR/status.tmp"
mv "$E2E_DIR/status.tmp" "$E2E_DIR/status"
"""


def _sh_quote(s):
    return "'" + s.replace("'", "'\\''") + "'"


class Console:
    """The program in a real terminal: a private tmux server whose only pane
    runs it through a small shell wrapper, which keeps its exit status and the
    terminal's settings after it ends. Everything the pane shows is also kept
    in a log, so that a question can be waited for in order."""

    COLS, ROWS = 160, 60

    def __init__(self, binary, display=None, workdir=None, extra_env=None):
        self.dir = tempfile.mkdtemp(prefix="tty-", dir=workdir)
        self.socket = os.path.join(self.dir, "tmux.sock")  # a tmux server of our own
        self.log = os.path.join(self.dir, "pane.log")
        self.pos = 0
        self.pid = None
        runtime = os.path.join(self.dir, "run")
        os.mkdir(runtime, 0o700)
        env = {"PATH": "/usr/bin:/bin", "HOME": self.dir, "LANG": "C.UTF-8", "TERM": "screen",
               "XDG_RUNTIME_DIR": runtime}
        if display:
            env["DISPLAY"] = display
        env.update(extra_env or {})
        script = os.path.join(self.dir, "run.sh")
        with open(script, "w") as f:
            f.write(WRAPPER % {"env": " ".join(_sh_quote("%s=%s" % kv) for kv in sorted(env.items()))})
        self.tmux_env = {"PATH": "/usr/bin:/bin", "HOME": self.dir, "TERM": "xterm",
                         "E2E_DIR": self.dir, "E2E_BIN": binary}
        self.server = None
        self.wrapper = None
        self.script = script

    def tmux(self, *args, check=True):
        # -N: a client never starts a server of its own
        r = subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", "-N"] + list(args), env=self.tmux_env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           text=True, timeout=SHORT)
        if check and r.returncode != 0:
            raise AssertionError("tmux %s failed: %s" % (" ".join(args), r.stderr.strip()))
        return r

    def start(self):
        _started(self)
        # The server runs in the foreground as our own child (-D), so that it
        # is stopped and reaped by its pid.
        self.server = subprocess.Popen(["tmux", "-S", self.socket, "-f", "/dev/null", "-D"], env=self.tmux_env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        wait_for("the tmux server", lambda: self.server.poll() is not None or
                 self.tmux("list-sessions", check=False).returncode == 0)
        if self.server.poll() is not None:
            raise AssertionError("the tmux server ended at start")
        self.tmux("new-session", "-d", "-s", "e2e", "-x", str(self.COLS), "-y", str(self.ROWS),
                  "/bin/sh " + _sh_quote(self.script), ";",
                  "set-option", "-t", "e2e", "remain-on-exit", "on", ";",
                  "pipe-pane", "-t", "e2e", "-o", "cat >> " + _sh_quote(self.log))
        self.tty, pane = self.tmux("display-message", "-p", "-t", "e2e", "#{pane_tty} #{pane_pid}").stdout.split()
        self.wrapper = int(pane)
        open(os.path.join(self.dir, "go"), "w").close()
        self.pid = int(wait_for("the program to start", lambda: self._read("pid")))
        return self

    def stop(self):
        """Ends the program (if still running) and the tmux server."""
        _stopped(self)
        if self.pid and pid_alive(self.pid):
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            try:
                wait_for("the program to end", lambda: not pid_alive(self.pid), 10)
            except Timeout:
                pass
        if self.wrapper and pid_alive(self.wrapper):
            try:
                os.kill(self.wrapper, signal.SIGTERM)
            except ProcessLookupError:
                pass
        if self.server is not None and self.server.poll() is None:
            self.tmux("kill-server", check=False)
            try:
                self.server.wait(10)
            except subprocess.TimeoutExpired:
                stop_process(self.server)
        shutil.rmtree(self.dir, ignore_errors=True)

    def _read(self, name):
        try:
            with open(os.path.join(self.dir, name)) as f:
                return f.read().strip() or None
        except FileNotFoundError:
            return None

    # ---- what the pane shows

    def output(self):
        with open(self.log, "rb") as f:
            return f.read().decode("utf-8", "replace").replace("\r\n", "\n")

    def expect(self, text, timeout=SHORT):
        """Waits until `text` appears in the output after what was already
        expected; returns the output in between."""
        def found():
            alive = self.alive()
            out = self.output()
            i = out.find(text, self.pos)
            if i >= 0:
                return i, out
            if not alive and self._read("status") is not None:
                raise AssertionError("the program ended (status %s) before %r appeared; the pane shows:\n%s"
                                     % (self._read("status"), text, self.screen_text()))
            return None
        try:
            i, out = wait_for("%r on the console" % text, found, timeout)
        except Timeout as e:
            raise Timeout("%s; the pane shows:\n%s" % (e, self.screen_text())) from None
        before = out[self.pos:i]
        self.pos = i + len(text)
        return before

    def screen(self):
        """The pane's lines as captured, trailing blanks dropped."""
        lines = [l.rstrip() for l in self.tmux("capture-pane", "-p", "-t", "e2e").stdout.split("\n")]
        while lines and not lines[-1]:
            lines.pop()
        return lines

    def screen_text(self):
        return "\n".join(self.screen())

    # ---- typing

    def answer(self, text):
        """Types an answer and Enter."""
        self.tmux("send-keys", "-t", "e2e", "-l", "--", text)
        self.tmux("send-keys", "-t", "e2e", "Enter")

    def press(self, key):
        """Presses one key (a tmux key name: x, Escape, Enter, Up, C-c...)."""
        self.tmux("send-keys", "-t", "e2e", key)

    # ---- the terminal and the process

    def tty_flags(self):
        r = subprocess.run(["stty", "-a", "-F", self.tty], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True, timeout=SHORT)
        return set(re.split(r"[\s;]+", r.stdout))

    def raw_mode(self):
        """True while the program reads a single key (no echo, no lines)."""
        f = self.tty_flags()
        return "-icanon" in f and "-echo" in f

    def alive(self):
        return self.pid is not None and pid_alive(self.pid)

    def wait_end(self, timeout=SHORT):
        """Waits for the program to end; returns (status, terminal flags
        right after it)."""
        status = wait_for("the program to end", lambda: self._read("status"), timeout)
        flags = set(re.split(r"[\s;]+", self._read("stty") or ""))
        return int(status), flags


def normal_terminal(flags):
    return "icanon" in flags and "echo" in flags and "-icanon" not in flags and "-echo" not in flags

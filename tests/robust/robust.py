#!/usr/bin/python3
"""The real program in a real terminal and a real X server.

  terminal   whatever ends the program (Escape, the close button, Ctrl+D,
             Ctrl+C, SIGINT, SIGTERM, SIGHUP, SIGQUIT), at a question, at
             the console key after a drawing (no-echo, non-canonical mode),
             while waiting for the window key and during a drawing: it ends
             as it should and the terminal's mode afterwards is exactly the
             mode it had at start.
  zamykanie  the close button at random moments of a drawing and of the
             waits for keys: every trial ends with status 0, no core dump,
             and the terminal's mode restored.
  zamkniecia many closes in a row (--closes, default 200) through each way
             a window closes, while another X client takes screenshots in a
             loop: the console key then a key in the window (pressed through
             XTEST in the focused window, and sent to the window), in one
             run of the program, the menu back every time; Escape at the
             console key and the close button, status 0 every time.
  bez_ekranu no display at all, each way: one Polish line before any
             question, status 1; the command line draws as ever.
  strumienie standard input and output that fail (a full disk, closed, a
             directory) and memory running out while an answer is read: a
             clear message and status, never a silent success.
  ekran      the display lost (--losses times each, default 20): the X
             server killed while the console key and the window key are
             awaited, during a fast and a slow drawing, while the window
             closes after its key (--losses-at-close times, default 150)
             and at the menu after a drawing, and the program's
             connection killed (xkill) at the window key: the
             program ends within 2 s with status 1 and one line saying so,
             no crash, no sanitizer report, the terminal's mode restored.

Runs its own Xvfb (tests/xserver.py), with openbox where a window manager
is needed; uses wmctrl, xdotool, xwd and xkill.
Standard library only. Exit status 0: all passed, 1: a failure (a missing
X tool is one too).
"""

import argparse
import fcntl
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time

sys.dont_write_bytecode = True  # nothing of ours lands in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import xserver  # noqa: E402  (tests/xserver.py: the one X server starter)

TITLE = "dzialaj"
MENU = b"WYBIERZ : "
PROMPT_ANGLE = b"PODAJ PRZYROST KATA : "
PROMPT_ITER = b"PODAJ ILOSC ITERACJI : "

# Every wait is bounded; slow builds (sanitizers) may stretch the bounds.
SCALE = float(os.environ.get("ROBUST_TIMEOUT_SCALE", "1"))


def bound(seconds):
    return seconds * SCALE


class Failure(Exception):
    pass


def wait_until(what, predicate, seconds, step=0.02):
    deadline = time.monotonic() + bound(seconds)
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(step)


# ---------------------------------------------------------------- X server


class XServer(xserver.XServer):
    """The common X server (tests/xserver.py) with openbox, and what the
    cases do on it."""

    def __init__(self, with_wm=True):
        super().__init__(1280, 1024, wm=with_wm)

    def __enter__(self):
        try:
            return self.start()
        except xserver.XServerError as e:
            raise Failure(str(e)) from None

    def run(self, argv):
        return subprocess.run(argv, env=self.env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=bound(10))

    def window(self):
        r = self.run(["xdotool", "search", "--name", "^%s$" % TITLE])
        ids = r.stdout.split()
        return ids[0].decode() if r.returncode == 0 and ids else None

    def close_window(self):
        return self.run(["wmctrl", "-c", TITLE]).returncode == 0

    def key_in_window(self, key):
        wid = self.window()
        if not wid:
            return False
        self.run(["xdotool", "windowactivate", "--sync", wid])
        return self.run(["xdotool", "key", key]).returncode == 0


def stop(p):
    """Stops a process we started, by its own pid."""
    if p.poll() is None:
        p.terminate()
        try:
            p.wait(timeout=bound(5))
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait(timeout=bound(5))


# ---------------------------------------------------------------- the program in a pty


def start_mode(fd):
    """The mode the terminal has at start: cooked, as a shell leaves it, with
    a few settings off their defaults, so that only the very mode saved at
    start is the right one to come back to (not some "sane" mode)."""
    m = termios.tcgetattr(fd)
    m[0] &= ~termios.IXON                 # no flow control
    m[0] |= getattr(termios, "IUTF8", 0o40000)
    m[3] |= termios.ICANON | termios.ECHO | termios.ISIG | termios.ECHOE | termios.ECHOK
    m[3] &= ~termios.ECHOCTL
    m[6] = list(m[6])
    m[6][termios.VERASE] = b"\x08"
    m[6][termios.VKILL] = b"\x15"
    m[6][termios.VINTR] = b"\x03"
    m[6][termios.VEOF] = b"\x04"
    m[6][termios.VQUIT] = b"\x1c"
    return m


FLAG_NAMES = {
    0: ["IGNBRK", "BRKINT", "IGNPAR", "PARMRK", "INPCK", "ISTRIP", "INLCR", "IGNCR", "ICRNL", "IXON",
        "IXANY", "IXOFF", "IMAXBEL", "IUTF8"],
    1: ["OPOST", "ONLCR", "OCRNL", "ONOCR", "ONLRET"],
    3: ["ISIG", "ICANON", "ECHO", "ECHOE", "ECHOK", "ECHONL", "NOFLSH", "TOSTOP", "ECHOCTL", "ECHOPRT",
        "ECHOKE", "IEXTEN"],
}


def describe_difference(a, b):
    out = []
    for i, names in FLAG_NAMES.items():
        for n in names:
            bit = getattr(termios, n, 0o40000 if n == "IUTF8" else 0)
            if (a[i] & bit) != (b[i] & bit):
                out.append("%s%s" % ("" if b[i] & bit else "-", n))
    for i, label in ((2, "cflag"), (4, "ispeed"), (5, "ospeed")):
        if a[i] != b[i]:
            out.append("%s %r -> %r" % (label, a[i], b[i]))
    if list(a[6]) != list(b[6]):
        out.append("cc differ")
    return " ".join(out) or "(none)"


class Program:
    """The program on a fresh pty: session leader, the pty its controlling
    terminal; its output drained all the time."""

    def __init__(self, program, env, cwd, core=False, stdout_path=None):
        self.master, self.slave = os.openpty()
        termios.tcsetattr(self.slave, termios.TCSANOW, start_mode(self.slave))
        self.mode_at_start = termios.tcgetattr(self.slave)
        self.out = bytearray()
        self.lock = threading.Lock()
        self.status = None
        pid = os.fork()
        if pid == 0:  # the child
            try:
                os.close(self.master)
                os.setsid()
                fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(self.slave, fd)
                if stdout_path:
                    os.dup2(os.open(stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644), 1)
                if self.slave > 2:
                    os.close(self.slave)
                soft, hard = resource.getrlimit(resource.RLIMIT_CORE)
                resource.setrlimit(resource.RLIMIT_CORE, (hard if core else 0, hard))
                os.chdir(cwd)
                os.execve(program, [program], env)
            finally:
                os._exit(127)
        self.pid = pid
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            with self.lock:
                self.out += data

    def output(self):
        with self.lock:
            return bytes(self.out)

    def type(self, data):
        os.write(self.master, data)

    def mode(self):
        return termios.tcgetattr(self.slave)

    def alive(self):
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status = status
        return self.status is None

    def wait_text(self, text, count=1, seconds=30):
        def seen():
            if self.output().count(text) >= count:
                return True
            if not self.alive():
                raise Failure("the program ended before writing %r x%d" % (text, count))
            return False
        wait_until("%r x%d in the output" % (text, count), seen, seconds)

    def wait_noncanonical(self, seconds=60):
        def ready():
            if not self.alive():
                raise Failure("the program ended before waiting for the console key")
            return not (self.mode()[3] & termios.ICANON)
        wait_until("the console key (non-canonical mode)", ready, seconds)

    def wait_exit(self, seconds=30):
        try:
            wait_until("the program to end", lambda: not self.alive(), seconds)
        except Failure:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
            self.status = -1
            raise
        return self.status

    def close(self):
        if self.status is None and self.alive():
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        # With no slave left open the reader gets EIO and ends.
        os.close(self.slave)
        self.reader.join(timeout=bound(5))
        os.close(self.master)


def show_tail(p, n=3000):
    """The end of what the program wrote (a sanitizer's report shows there)."""
    tail = p.output()[-n:].decode("utf-8", "replace")
    print("    | " + tail.replace("\r", "").replace("\x1b", "^[").replace("\n", "\n    | "))


def describe_status(st):
    if st is None or st < 0:
        return "not ended"
    if os.WIFEXITED(st):
        return "status %d" % os.WEXITSTATUS(st)
    if os.WIFSIGNALED(st):
        return "killed by %s%s" % (signal.Signals(os.WTERMSIG(st)).name,
                                   " (core dumped)" if os.WCOREDUMP(st) else "")
    return "raw status %d" % st


# ---------------------------------------------------------------- terminal


# How a session reaches the moment of the case. Every step is bounded.
def at_menu(p, x):
    p.wait_text(MENU)


def at_angle(p, x):
    p.wait_text(MENU)
    p.type(b"2\nF\n1\nF\nF+F\n")
    p.wait_text(PROMPT_ANGLE)


def at_iterations(p, x):
    p.wait_text(MENU)
    p.type(b"1\n3\n")
    p.wait_text(PROMPT_ITER)


def at_console_key(p, x):
    p.wait_text(MENU)
    p.type(b"1\n3\n4\n10\nn\n")
    p.wait_noncanonical()
    wait_until("the window", x.window, 30)


def at_window_key(p, x):
    at_console_key(p, x)
    p.type(b"k")
    wait_until("canonical mode again", lambda: p.mode()[3] & termios.ICANON, 30)
    time.sleep(0.2)


def during_drawing(p, x):
    p.wait_text(MENU)
    p.type(b"1\n5\n8\n1\nt\n")  # slow mode: minutes of drawing
    wait_until("the window", x.window, 30)
    time.sleep(0.5)
    if not (p.mode()[3] & termios.ICANON):
        raise Failure("the drawing ended too soon")


# What ends it.
def typed(data):
    def act(p, x):
        p.type(data)
    act.__name__ = "typed %r" % data
    return act


def sent(sig):
    def act(p, x):
        os.kill(p.pid, sig)
    return act


def close_button(p, x):
    wait_until("the close button to be taken", x.close_window, 30, 0.05)


def arrow_then_close(p, x):
    p.type(b"\x1b[A")  # not Escape: then the window key is awaited
    wait_until("canonical mode again", lambda: p.mode()[3] & termios.ICANON, 30)
    if not p.alive():
        raise Failure("an arrow key ended the program")
    close_button(p, x)


def window_key_then_eof(p, x):
    if not x.key_in_window("x"):
        raise Failure("no key could be pressed in the window")
    p.wait_text(MENU, 2)
    p.type(b"\x04")


def key_and_answer_at_once(key):
    """The console key and, in the same burst, the next menu's answer."""
    def act(p, x):
        p.type(key + b"1\n")
        wait_until("canonical mode again", lambda: p.mode()[3] & termios.ICANON, 30)
        if not x.key_in_window("x"):
            raise Failure("no key could be pressed in the window")
        p.wait_text(b"WYBIERZ FRAKTAL : ", 2)  # the 1 typed ahead chose the catalogue again
        p.type(b"\x04")
    return act


def ctrl_c_then_escape(p, x):
    p.type(b"\x03")
    p.wait_noncanonical(30)  # the drawing stopped, the program waits for the key
    if not p.alive():
        raise Failure("Ctrl+C during a drawing ended the program")
    p.type(b"\x1b")


def ends_with_status(code):
    return lambda st: os.WIFEXITED(st) and os.WEXITSTATUS(st) == code


def ends_by(sig):
    return lambda st: os.WIFSIGNALED(st) and os.WTERMSIG(st) == sig


S = signal
TERMINAL_CASES = [
    # name, the moment, what ends it, how it must end
    ("menu, Ctrl+D", at_menu, typed(b"\x04"), ends_with_status(0)),
    ("menu, Ctrl+C", at_menu, typed(b"\x03"), ends_by(S.SIGINT)),
    ("menu, SIGINT", at_menu, sent(S.SIGINT), ends_by(S.SIGINT)),
    ("menu, SIGTERM", at_menu, sent(S.SIGTERM), ends_by(S.SIGTERM)),
    ("menu, SIGHUP", at_menu, sent(S.SIGHUP), ends_by(S.SIGHUP)),
    ("menu, SIGQUIT", at_menu, sent(S.SIGQUIT), ends_by(S.SIGQUIT)),
    ("kat, Ctrl+D", at_angle, typed(b"\x04"), ends_with_status(0)),
    ("kat, Ctrl+C", at_angle, typed(b"\x03"), ends_by(S.SIGINT)),
    ("kat, SIGTERM", at_angle, sent(S.SIGTERM), ends_by(S.SIGTERM)),
    ("iteracje, pol linii i Ctrl+C", at_iterations, typed(b"12\x03"), ends_by(S.SIGINT)),
    ("klawisz konsoli, Escape", at_console_key, typed(b"\x1b"), ends_with_status(0)),
    ("klawisz konsoli, zamkniecie okna", at_console_key, close_button, ends_with_status(0)),
    ("klawisz konsoli, strzalka i zamkniecie okna", at_console_key, arrow_then_close, ends_with_status(0)),
    ("klawisz konsoli, Ctrl+C", at_console_key, typed(b"\x03"), ends_by(S.SIGINT)),
    ("klawisz konsoli, SIGINT", at_console_key, sent(S.SIGINT), ends_by(S.SIGINT)),
    ("klawisz konsoli, SIGTERM", at_console_key, sent(S.SIGTERM), ends_by(S.SIGTERM)),
    ("klawisz konsoli, SIGHUP", at_console_key, sent(S.SIGHUP), ends_by(S.SIGHUP)),
    ("klawisz konsoli, SIGQUIT", at_console_key, sent(S.SIGQUIT), ends_by(S.SIGQUIT)),
    ("klawisz okna, zamkniecie okna", at_window_key, close_button, ends_with_status(0)),
    ("klawisz okna, SIGTERM", at_window_key, sent(S.SIGTERM), ends_by(S.SIGTERM)),
    ("klawisz okna, klawisz i Ctrl+D w menu", at_window_key, window_key_then_eof, ends_with_status(0)),
    ("klawisz konsoli razem z odpowiedzia", at_console_key, key_and_answer_at_once(b"k"), ends_with_status(0)),
    ("strzalka razem z odpowiedzia", at_console_key, key_and_answer_at_once(b"\x1b[A"), ends_with_status(0)),
    ("F5 razem z odpowiedzia", at_console_key, key_and_answer_at_once(b"\x1b[15~"), ends_with_status(0)),
    ("F1 (SS3) razem z odpowiedzia", at_console_key, key_and_answer_at_once(b"\x1bOP"), ends_with_status(0)),
    ("rysowanie, Ctrl+C i Escape", during_drawing, ctrl_c_then_escape, ends_with_status(0)),
    ("rysowanie, zamkniecie okna", during_drawing, close_button, ends_with_status(0)),
    ("rysowanie, SIGTERM", during_drawing, sent(S.SIGTERM), ends_by(S.SIGTERM)),
    ("rysowanie, SIGHUP", during_drawing, sent(S.SIGHUP), ends_by(S.SIGHUP)),
]


def terminal(args):
    failed = []
    with XServer() as x, tempfile.TemporaryDirectory() as cwd:
        for name, moment, action, expected in TERMINAL_CASES:
            p = Program(args.program, x.env(), cwd)
            try:
                moment(p, x)
                action(p, x)
                st = p.wait_exit(30)
                problems = []
                if not expected(st):
                    problems.append("ended: " + describe_status(st))
                after = p.mode()
                if after != p.mode_at_start:
                    problems.append("terminal mode not restored: " + describe_difference(p.mode_at_start, after))
            except Failure as e:
                problems = [str(e)]
            finally:
                p.close()
            if name.endswith("Ctrl+D") and not problems and not p.output().endswith(b" : \r\n"):
                problems.append("the last question's line not ended: %r" % p.output()[-40:])
            print("%-50s %s" % (name, "ok" if not problems else "FAILED: " + "; ".join(problems)), flush=True)
            if problems:
                show_tail(p)
            if problems:
                failed.append(name)
        # Answers from the terminal, the questions into a file: the file keeps
        # the questions' bytes, with no line end added at the end of input.
        name = "menu, Ctrl+D, pytania do pliku"
        out_path = os.path.join(cwd, "pytania")
        p = Program(args.program, x.env(), cwd, stdout_path=out_path)
        try:
            wait_until("the menu in the file", lambda: os.path.exists(out_path) and
                       open(out_path, "rb").read().endswith(MENU), 30)
            time.sleep(0.1)  # the program waits at the question now
            p.type(b"\x04")
            st = p.wait_exit(30)
            problems = [] if ends_with_status(0)(st) else ["ended: " + describe_status(st)]
            out = open(out_path, "rb").read()
            if not out.endswith(MENU):
                problems.append("the file ends with %r" % out[-40:])
        except Failure as e:
            problems = [str(e)]
        finally:
            p.close()
        print("%-50s %s" % (name, "ok" if not problems else "FAILED: " + "; ".join(problems)), flush=True)
        if problems:
            failed.append(name)
    print("terminal: %d of %d cases passed" % (len(TERMINAL_CASES) + 1 - len(failed), len(TERMINAL_CASES) + 1))
    return 1 if failed else 0


# ---------------------------------------------------------------- the close button at random moments


def closing(args):
    rng = random.Random(args.seed)
    print("zamykanie: seed %d" % args.seed)
    # The moments: a fast drawing of half a second or more, a slow drawing of a few
    # seconds (one symbol a millisecond, however fast the turtle), the
    # console key, the window key; the delay is random within each.
    moments = [
        ("szybkie rysowanie", b"1\n12\n11\n1\nn\n", 1.5),  # row 12: every turn its own cos and sin
        ("powolne rysowanie", b"1\n3\n5\n5\nt\n", 3.0),
        ("klawisz konsoli", b"1\n3\n4\n10\nn\n", 0.5),
        ("klawisz okna", b"1\n3\n4\n10\nn\n", 0.5),
    ]
    survived = 0
    failures = []
    with XServer() as x:
        for trial in range(args.trials):
            what, answers, spread = moments[trial % len(moments)] if trial < len(moments) else rng.choice(moments)
            delay = rng.uniform(0.0, spread)
            with tempfile.TemporaryDirectory() as cwd:
                p = Program(args.program, x.env(), cwd, core=True)
                problems = []
                where = "before the window"
                try:
                    p.wait_text(MENU)
                    p.type(answers)
                    wait_until("the window", x.window, 30, 0.05)
                    if what == "klawisz konsoli":
                        p.wait_noncanonical()
                    elif what == "klawisz okna":
                        p.wait_noncanonical()
                        p.type(b"k")
                        wait_until("the window key", lambda: p.mode()[3] & termios.ICANON, 30)
                    time.sleep(delay)
                    if what == "klawisz okna":
                        where = "at the window key"
                    elif p.mode()[3] & termios.ICANON:
                        where = "during the drawing"
                    else:
                        where = "at the console key"
                    wait_until("the close button to be taken", lambda: x.close_window() or not p.alive(), 30, 0.05)
                    st = p.wait_exit(30)
                    if not (os.WIFEXITED(st) and os.WEXITSTATUS(st) == 0):
                        problems.append("ended: " + describe_status(st))
                    if os.WIFSIGNALED(st) and os.WCOREDUMP(st) or any(f.startswith("core") for f in os.listdir(cwd)):
                        problems.append("core dumped")
                    after = p.mode()
                    if after != p.mode_at_start:
                        problems.append("terminal mode not restored: " +
                                        describe_difference(p.mode_at_start, after))
                except Failure as e:
                    problems.append(str(e))
                finally:
                    p.close()
            label = "trial %2d: %s, closed after %.3f s, %s" % (trial + 1, what, delay, where)
            print("%-78s %s" % (label, "ok" if not problems else "FAILED: " + "; ".join(problems)), flush=True)
            if problems:
                show_tail(p)
                failures.append(label)
            else:
                survived += 1
    print("zamykanie: %d of %d trials survived" % (survived, args.trials))
    return 1 if failures else 0


# ---------------------------------------------------------------- standard streams


SESSION = b"1\n3\n2\n10\nn\n\x1b"  # a whole short session, Escape at the end
READ_FAILED = b"BLAD CZYTANIA STANDARDOWEGO WEJSCIA, KONIEC PROGRAMU: "
WRITE_FAILED = b"BLAD PISANIA NA STANDARDOWE WYJSCIE, KONIEC PROGRAMU: "
OUT_OF_MEMORY = b"ZABRAKLO PAMIECI"


def big_axiom(path):
    """An own fractal whose axiom is 64 MiB (more than the memory given to
    the program below), then the catalogue and back, then end of input."""
    with open(path, "wb") as f:
        f.write(b"2\n")
        for _ in range(64):
            f.write(b"F" * (1 << 20))
        f.write(b"\n1\n0\n")


# name, standard input (bytes, "closed" or a path), standard output
# ("pipe", "closed" or a path), memory limit (KiB), status, what standard
# error must say, what standard output must say
STREAM_CASES = [
    ("wyjscie /dev/full", SESSION, "/dev/full", None, 1, WRITE_FAILED + b"brak miejsca na dysku", None),
    ("wyjscie zamkniete", SESSION, "closed", None, 1, WRITE_FAILED + b"strumien jest zamkniety", None),
    ("wejscie katalogiem", "/", "pipe", None, 1, READ_FAILED + b"to jest folder", b"WYBIERZ : "),
    ("wejscie zamkniete", "closed", "pipe", None, 1, READ_FAILED + b"strumien jest zamkniety", b"WYBIERZ : "),
    ("aksjomat ponad pamiec", big_axiom, "pipe", 100000, 0, None, OUT_OF_MEMORY),
]


def streams(args):
    """The program with standard input and output that fail: a message on
    standard error and status 1, never a session drawn into nothing or an
    end that looks like success; memory running out while an answer is read
    is said like any other lack of memory, and the program goes on."""
    failed = []
    skipped = 0
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    env["SDL_VIDEODRIVER"] = "dummy"  # a window that shows nothing, asked for by name
    # AddressSanitizer reserves terabytes of address space for its shadow
    # memory: no memory limit can be set on such a build.
    with open(args.program, "rb") as f:
        asan = b"__asan_init" in f.read()
    with tempfile.TemporaryDirectory() as cwd:
        for name, stdin, stdout, limit, status, err_text, out_text in STREAM_CASES:
            if limit and asan:
                print("%-50s skipped (a memory limit and AddressSanitizer do not go together)" % name)
                skipped += 1
                continue
            if callable(stdin):
                path = os.path.join(cwd, "wejscie")
                stdin(path)
                stdin = path
            fds = {}
            if isinstance(stdin, bytes):
                with open(os.path.join(cwd, "wejscie"), "wb") as f:
                    f.write(stdin)
                stdin = os.path.join(cwd, "wejscie")
            if stdin != "closed":
                fds[0] = os.open(stdin, os.O_RDONLY | (os.O_DIRECTORY if os.path.isdir(stdin) else 0))
            out_path = os.path.join(cwd, "wyjscie")
            if stdout != "closed":
                fds[1] = os.open(out_path if stdout == "pipe" else stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
            err_path = os.path.join(cwd, "bledy")
            fds[2] = os.open(err_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)

            def child(fds=fds, limit=limit):
                for fd in (0, 1, 2):
                    if fd in fds:
                        os.dup2(fds[fd], fd)
                    else:
                        os.close(fd)
                if limit:
                    resource.setrlimit(resource.RLIMIT_AS, (limit * 1024, limit * 1024))

            problems = []
            try:
                r = subprocess.run([args.program], env=env, cwd=cwd, preexec_fn=child, pass_fds=tuple(fds.values()),
                                   timeout=bound(60), stdin=None, stdout=None, stderr=None)
                if r.returncode != status:
                    problems.append("status %d, not %d" % (r.returncode, status))
            except subprocess.TimeoutExpired:
                problems.append("still running after %.0f s" % bound(60))
            finally:
                for fd in fds.values():
                    os.close(fd)
            err = open(err_path, "rb").read()
            out = open(out_path, "rb").read() if stdout == "pipe" else b""
            if err_text is not None and err.strip().splitlines() != [err_text]:
                problems.append("standard error says %r" % err[-300:])
            if err_text is None and err:
                problems.append("standard error says %r" % err[-300:])
            if out_text is not None and out_text not in out:
                problems.append("standard output lacks %r" % out_text)
            print("%-50s %s" % (name, "ok" if not problems else "FAILED: " + "; ".join(problems)), flush=True)
            if problems:
                failed.append(name)
    print("strumienie: %d of %d cases passed, %d skipped" % (len(STREAM_CASES) - len(failed) - skipped,
                                                           len(STREAM_CASES), skipped))
    return 1 if failed else 0


# ---------------------------------------------------------------- no display at all


def free_display_number():
    """A display number nobody serves (no socket, no lock)."""
    for n in range(901, 999):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            return n
    raise Failure("no free display number")


ENGLISH = (b"error", b"Error", b"XDG_RUNTIME_DIR is", b"not available", b"No ", b"SDL ", b"x11", b"offscreen",
           b"driver", b"sterownik")


def no_display(args):
    """No display to draw on: the dialogue says so in one line on standard
    error before any question (plain Polish, nothing of the libraries'
    English) and ends with status 1; the command line draws its file as
    ever. Each way the environment can lack a display."""
    n = free_display_number()
    with tempfile.TemporaryDirectory() as cwd:
        runtime = os.path.join(cwd, "run")
        os.mkdir(runtime, 0o700)
        # name, the environment's display variables, what the line names
        cases = [
            ("nic nie ustawiono", {}, b"brak ekranu (zmienne DISPLAY i WAYLAND_DISPLAY sa puste)"),
            ("DISPLAY bez serwera", {"DISPLAY": ":%d" % n}, b"ekran :%d nie odpowiada" % n),
            ("WAYLAND_DISPLAY bez XDG_RUNTIME_DIR", {"WAYLAND_DISPLAY": "wayland-%d" % n},
             b"brak ekranu (DISPLAY jest puste, a WAYLAND_DISPLAY bez XDG_RUNTIME_DIR nie wskazuje ekranu)"),
            ("WAYLAND_DISPLAY bez serwera", {"WAYLAND_DISPLAY": "wayland-%d" % n, "XDG_RUNTIME_DIR": runtime},
             b"ekran wayland-%d nie odpowiada" % n),
            ("oba bez serwera", {"DISPLAY": ":%d" % n, "WAYLAND_DISPLAY": "wayland-%d" % n,
                                 "XDG_RUNTIME_DIR": runtime}, b"ekran :%d nie odpowiada" % n),
        ]
        failed = []
        for name, display, reason in cases:
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR")}
            env.update(display)
            problems = []
            r = subprocess.run([args.program], input=b"1\n3\n3\n2\nn\n", env=env, cwd=cwd,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=bound(30))
            lines = r.stderr.splitlines()
            if r.returncode != 1:
                problems.append("status %d" % r.returncode)
            if r.stdout:
                problems.append("a question was asked: %r" % r.stdout[:60])
            if len(lines) != 1 or not lines[0].startswith(b"fraktale: " + reason + b", "):
                problems.append("standard error says %r" % r.stderr[-300:])
            for word in ENGLISH:
                if word in r.stderr:
                    problems.append("%r on standard error" % word.decode())
            png = os.path.join(cwd, "a.png")
            c = subprocess.run([args.program, "-p", "3", "-n", "2", "-l", "3", "-o", png], env=env, cwd=cwd,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=bound(30))
            if c.returncode != 0 or c.stderr or c.stdout or not os.path.exists(png):
                problems.append("command line: status %d, %r" % (c.returncode, c.stderr[-200:]))
            if os.path.exists(png):
                os.unlink(png)
            print("%-50s %s" % (name, "ok" if not problems else "FAILED: " + "; ".join(problems)), flush=True)
            if problems:
                failed.append(name)
    print("bez_ekranu: %d of %d cases passed" % (len(cases) - len(failed), len(cases)))
    return 1 if failed else 0


# ---------------------------------------------------------------- many closes in a row


SMALL = b"1\n3\n3\n2\nn\n"  # Hilbert's curve at 3 passes: the window opens and is drawn at once
LOST_DISPLAY = b"UTRACONO POLACZENIE Z EKRANEM, KONIEC PROGRAMU"
REPORTS = (b"AddressSanitizer", b"LeakSanitizer", b"ThreadSanitizer", b"runtime error:", b"X Error",
           b"X connection to", b"XIO:")


class Screenshots:
    """Another X client busy all the time: a shell taking screenshots in a
    loop, in a process group of its own (stopped by that group's id)."""

    def __init__(self, x):
        self.proc = subprocess.Popen(["/bin/sh", "-c", "while :; do xwd -root -silent >/dev/null; done"],
                                     env=x.env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()


def wait_window_gone(x, wid):
    wait_until("the window to close", lambda: wid not in x.run(["xdotool", "search", "--name",
                                                                 "^%s$" % TITLE]).stdout.split(), 30, 0.01)


def press_xtest(x, wid):
    """A key through XTEST to the focused window, as a user presses it."""
    x.run(["xdotool", "windowfocus", "--sync", wid])
    return x.run(["xdotool", "key", "a"]).returncode == 0


def press_sent(x, wid):
    """A key press event sent to the window itself (XSendEvent). Only the
    press: it closes the window, so a release sent after it would fail.
    xdotool's status tells nothing here (it may trip over the window it has
    just closed); the menu coming back tells that the key came."""
    x.run(["xdotool", "keydown", "--window", wid, "a"])
    return True


def keys_in_one_run(args, x, press, n):
    """n drawings in one run: console key, window key, the menu back each time."""
    with tempfile.TemporaryDirectory() as cwd:
        p = Program(args.program, x.env(), cwd, core=True)
        try:
            for i in range(n):
                p.wait_text(MENU, i + 1)
                p.type(SMALL)
                p.wait_noncanonical()
                wid = wait_until("the window", x.window, 30, 0.01)
                p.type(b"k")
                wait_until("the window key to be awaited", lambda: not p.alive() or p.mode()[3] & termios.ICANON,
                           30, 0.005)
                if not press(x, wid):
                    raise Failure("close %d: the key could not be pressed" % (i + 1))
                try:
                    p.wait_text(MENU, i + 2)
                except Failure as e:
                    raise Failure("close %d: %s (%s)" % (i + 1, e, describe_status(p.status)))
                wait_window_gone(x, wid)
            p.type(b"\x04")
            st = p.wait_exit(30)
            if not (os.WIFEXITED(st) and os.WEXITSTATUS(st) == 0):
                raise Failure("Ctrl+D after %d closes: %s" % (n, describe_status(st)))
        except Failure:
            show_tail(p)
            raise
        finally:
            p.close()


def one_close_per_run(args, x, finish, n):
    """n runs, each ended by `finish` after a small drawing: status 0 each time."""
    for i in range(n):
        with tempfile.TemporaryDirectory() as cwd:
            p = Program(args.program, x.env(), cwd, core=True)
            try:
                p.wait_text(MENU)
                p.type(SMALL)
                p.wait_noncanonical()
                finish(p, x)
                st = p.wait_exit(30)
                problems = []
                if not (os.WIFEXITED(st) and os.WEXITSTATUS(st) == 0):
                    problems.append(describe_status(st))
                if os.WIFSIGNALED(st) and os.WCOREDUMP(st) or any(f.startswith("core") for f in os.listdir(cwd)):
                    problems.append("core dumped")
                if p.mode() != p.mode_at_start:
                    problems.append("terminal mode not restored: " + describe_difference(p.mode_at_start, p.mode()))
                if problems:
                    raise Failure("run %d: %s" % (i + 1, "; ".join(problems)))
            except Failure:
                show_tail(p)
                raise
            finally:
                p.close()


def escape_key(p, x):
    p.type(b"\x1b")


def closes(args):
    paths = [
        ("klawisz konsoli i klawisz okna (XTEST), jedno uruchomienie",
         lambda x: keys_in_one_run(args, x, press_xtest, args.closes)),
        ("klawisz konsoli i klawisz wyslany do okna, jedno uruchomienie",
         lambda x: keys_in_one_run(args, x, press_sent, args.closes)),
        ("Escape przy klawiszu konsoli", lambda x: one_close_per_run(args, x, escape_key, args.closes)),
        ("przycisk zamkniecia", lambda x: one_close_per_run(args, x, close_button, args.closes)),
    ]
    failed = 0
    for name, run in paths:
        # The keys with no window manager, the close button with openbox;
        # screenshots in a loop all the while.
        with XServer(with_wm=run is paths[-1][1]) as x, Screenshots(x):
            t = time.monotonic()
            try:
                run(x)
                verdict = "ok"
            except Failure as e:
                failed += 1
                verdict = "FAILED: %s" % e
            print("%-64s x%d %5.1f s %s" % (name, args.closes, time.monotonic() - t, verdict), flush=True)
    print("zamkniecia: %d of %d ways survived %d closes each" % (len(paths) - failed, len(paths), args.closes))
    return 1 if failed else 0


# ---------------------------------------------------------------- the display lost


def xkill_window(x):
    wid = x.window()
    return wid is not None and x.run(["xkill", "-id", wid]).returncode == 0


def lost_display(args):
    rng = random.Random(args.seed + 1)
    print("ekran: seed %d" % args.seed)
    # name, answers, what leads to the moment, the random delay's range, how the display goes
    moments = [
        ("klawisz konsoli", SMALL, "console key", (0.0, 0.3), "server"),
        ("klawisz okna", SMALL, "window key", (0.0, 0.3), "server"),
        # row 12 at 12 passes: every turn its own cos and sin, about two seconds
        # of drawing on a fast machine (11 passes can end within the delay)
        ("szybkie rysowanie", b"1\n12\n12\n1\nn\n", "drawing", (0.05, 0.6), "server"),
        ("powolne rysowanie", b"1\n3\n5\n5\nt\n", "drawing", (0.05, 1.5), "server"),
        ("klawisz okna, xkill", SMALL, "window key", (0.0, 0.3), "xkill"),
        # the window key pressed, the display lost while the window closes
        # and the program goes back to its menu: the kit keeps its
        # connection between windows, so this loss ends the program too
        ("zamykanie okna", SMALL, "closing", (0.0, 0.1), "server"),
        ("menu po rysunku", SMALL, "menu", (0.0, 0.3), "server"),
    ]
    failures = []
    for what, answers, moment, spread, how in moments:
        worst = 0.0
        bad = 0
        trials = args.losses_at_close if moment == "closing" else args.losses
        for trial in range(trials):
            delay = rng.uniform(*spread)
            problems = []
            with XServer(with_wm=False) as x, tempfile.TemporaryDirectory() as cwd:
                p = Program(args.program, x.env(), cwd, core=True)
                try:
                    p.wait_text(MENU)
                    p.type(answers)
                    wait_until("the window", x.window, 30, 0.01)
                    if moment != "drawing":
                        p.wait_noncanonical()
                    if moment in ("window key", "closing", "menu"):
                        p.type(b"k")
                        wait_until("the window key to be awaited", lambda: p.mode()[3] & termios.ICANON, 30, 0.005)
                    if moment in ("closing", "menu"):
                        wid = x.window()
                        if not wid or not press_xtest(x, wid):
                            raise Failure("no key could be pressed in the window")
                    if moment == "menu":
                        p.wait_text(MENU, 2)
                    time.sleep(delay)
                    if moment == "drawing" and not (p.mode()[3] & termios.ICANON):
                        raise Failure("the drawing was over before the display went")
                    t = time.monotonic()
                    if how == "xkill":
                        if not xkill_window(x):
                            raise Failure("xkill failed")
                    else:
                        x.kill()
                    try:
                        st = p.wait_exit(10)
                    except Failure:
                        raise Failure("still running 10 s after the display went")
                    took = time.monotonic() - t
                    worst = max(worst, took)
                    if took > 2.0:
                        problems.append("ended only after %.2f s" % took)
                    if not (os.WIFEXITED(st) and os.WEXITSTATUS(st) != 0):
                        problems.append("ended: " + describe_status(st))
                    if os.WIFSIGNALED(st) and os.WCOREDUMP(st) or any(f.startswith("core") for f in os.listdir(cwd)):
                        problems.append("core dumped")
                    if p.mode() != p.mode_at_start:
                        problems.append("terminal mode not restored: " +
                                        describe_difference(p.mode_at_start, p.mode()))
                    try:  # the pty may hand over the last bytes a moment after the end
                        wait_until("the message", lambda: LOST_DISPLAY in p.output(), 2)
                    except Failure:
                        pass
                    out = p.output()
                    if out.count(LOST_DISPLAY) != 1:
                        problems.append("said %d times that the display is lost" % out.count(LOST_DISPLAY))
                    for r in REPORTS:
                        if r in out:
                            problems.append("wrote %r" % r.decode())
                except Failure as e:
                    problems.append(str(e))
                finally:
                    p.close()
            if problems:
                bad += 1
                label = "%s, trial %d, after %.3f s" % (what, trial + 1, delay)
                print("  %s: FAILED: %s" % (label, "; ".join(problems)), flush=True)
                show_tail(p)
                failures.append(label)
        print("%-40s x%d, slowest end %.3f s: %s" % (what, trials, worst,
                                                    "ok" if not bad else "%d FAILED" % bad), flush=True)
    total = (len(moments) - 1) * args.losses + args.losses_at_close
    print("ekran: %d of %d trials passed" % (total - len(failures), total))
    return 1 if failures else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", required=True, help="the fraktale binary")
    ap.add_argument("--trials", type=int, default=20, help="close-button trials (default 20)")
    ap.add_argument("--seed", type=int, default=None, help="seed of the random moments")
    ap.add_argument("--closes", type=int, default=200, help="closes in a row per way (default 200)")
    ap.add_argument("--losses", type=int, default=20, help="display losses per moment (default 20)")
    ap.add_argument("--losses-at-close", type=int, default=150,
                    help="display losses while the window closes (default 150)")
    ap.add_argument("what", nargs="*", help=", ".join(SUITES) + " (default: all)")
    args = ap.parse_args()
    args.what = args.what or list(SUITES)
    for w in args.what:
        if w not in SUITES:
            ap.error("unknown suite %r (%s)" % (w, ", ".join(SUITES)))
    if args.seed is None:
        args.seed = int.from_bytes(os.urandom(4), "little")
    missing = [t for t in ("Xvfb", "openbox", "wmctrl", "xdotool", "xwd", "xkill") if not shutil.which(t)]
    if missing:
        # A missing tool is a failure: the suite must not pass by not running.
        print("robust.py: missing %s (Debian: xvfb, openbox, wmctrl, xdotool, x11-apps)" % ", ".join(missing))
        return 1
    args.program = os.path.abspath(args.program)
    rc = 0
    try:
        for w in args.what:
            rc |= SUITES[w](args)
    except Failure as e:
        print("robust.py: " + str(e))
        return 1
    return rc


SUITES = {"terminal": terminal, "zamykanie": closing, "zamkniecia": closes, "ekran": lost_display,
          "strumienie": streams, "bez_ekranu": no_display}


if __name__ == "__main__":
    sys.exit(main())

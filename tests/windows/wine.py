#!/usr/bin/python3
"""fraktale.exe under wine64, on a private Xvfb, against the Linux build;
and its console keys in a real terminal.

Each session is fed the same answers through standard input, once to the
Linux program and once to fraktale.exe: the transcripts must be the same
(Windows writes CR LF where Linux writes LF), both must end with status 0,
and after every drawing the window must show the same picture. The window's
drawing area may sit elsewhere on the screen (wine places the frame by its
own metrics), so the pictures are compared in the drawing area's own
coordinates, over the part both screenshots show.

In a terminal (tmux), wine gives the program a console of its own, so the
console key is read with _getch and Ctrl+C comes through the console's
control handler: an arrow key (two codes) is one key that is not Escape,
Ctrl+C stops a slow drawing (the picture stays, the closing keys work) and
ends the program at a question. Wine's terminal console cannot deliver a
lone Escape or the function keys, and prints ANSI sequences as text, so
those are left to a real Windows console.

Under a window manager (openbox), the window's close button ends the
program at once with status 0: while it draws, at the console key and at
the window key.

The command line writes the same files as the Linux build's, byte for byte,
and its failures end the same way, leaving no file behind.

    tests/windows/wine.py --exe build-windows/fraktale.exe --linux build/fraktale \\
                          --prefix build-windows/wine

The wine prefix is made at the first run and kept. Every process started
here is stopped by its own pid (wine's by `wineserver -k` on the private
prefix)."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import harness  # noqa: E402  (screenshots, waits, the X server)

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
ARGS = None

# The answers of a whole session, in steps: (what is typed, what follows:
# None, "drawing" (a window to compare, then the closing keys),
# or "last drawing" (a window to compare, then Escape)).
SESJA = [
    ("1\n3\n5\n10\nn\n", "drawing"),  # catalogue row 3 (Hilbert), 5 passes
    # an own fractal (a plant: saves, two rules, a fractional angle), 5 passes
    ("2\nX\n2\nX\nF[+X]F[-X]+X\nF\nFF\n20.5\n5\n4\nn\n", "last drawing"),
]
MENU = "WYBIERZ : "


def wine_env(display):
    env = {"PATH": "/usr/bin:/bin", "HOME": ARGS.prefix + ".home",
           "WINEPREFIX": ARGS.prefix, "WINEARCH": "win64", "WINEDEBUG": "-all",
           # no questions about wine's Mono and Gecko add-ons
           "WINEDLLOVERRIDES": "mscoree,mshtml="}
    if display:
        env["DISPLAY"] = display
    return env


FIRST_START = []  # seconds wine's first start took, when it was in this run


def prepare_prefix(display):
    """Makes the wine prefix once (wine's first start)."""
    os.makedirs(ARGS.prefix + ".home", exist_ok=True)
    if os.path.exists(os.path.join(ARGS.prefix, "system.reg")):
        return
    t0 = time.monotonic()
    r = subprocess.run([WINE, "wineboot", "-i"], env=wine_env(display), stdin=subprocess.DEVNULL,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    stop_wine(display)
    if not os.path.exists(os.path.join(ARGS.prefix, "system.reg")):
        raise AssertionError("wineboot made no prefix (%d): %s" % (r.returncode, r.stdout[-2000:]))
    FIRST_START.append(time.monotonic() - t0)


def stop_wine(display):
    subprocess.run([WINESERVER, "-k"], env=wine_env(display), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


class Program:
    """One run of a build, fed through a pipe, its output in files."""

    def __init__(self, cmd, env, workdir):
        self.dir = tempfile.mkdtemp(prefix="run-", dir=workdir)
        self.out_path = os.path.join(self.dir, "out")
        self.err_path = os.path.join(self.dir, "err")
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.proc = subprocess.Popen(cmd, env=env, stdin=subprocess.PIPE, stdout=out, stderr=err)

    def type(self, text):
        self.proc.stdin.write(text.encode())
        self.proc.stdin.flush()

    def output(self):
        with open(self.out_path, "rb") as f:
            return f.read().decode("ascii", errors="replace")

    def errors(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode(errors="replace")

    def end_input(self):
        if not self.proc.stdin.closed:
            self.proc.stdin.close()

    def wait(self, timeout=harness.SHORT):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise harness.Timeout("the program did not end within %.0f s; stderr: %s"
                                  % (timeout, self.errors()[-500:])) from None

    def stop(self):
        self.end_input()
        harness.stop_process(self.proc)


def drawing_area(x, wid):
    """The window's drawing area: its absolute x, y, width, height."""
    out = x.run(["xwininfo", "-id", str(wid)]).stdout
    vals = {}
    for line in out.splitlines():
        k, _, v = line.strip().partition(":")
        vals[k] = v.strip()
    return tuple(int(vals[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def picture(x, prog):
    """Waits for the window and its finished picture. Returns the window id,
    its drawing area and the white pixels as drawing-area coordinates."""
    wid = harness.wait_for("the window (stderr: %s)" % prog.errors()[-300:], x.windows, harness.LONG)[0]
    shot, _ = x.settled_picture()
    area = drawing_area(x, wid)
    ox, oy = area[0], area[1]
    w = shot.width
    white = {(i % w - ox, i // w - oy) for i in shot.white}
    other = {(i % w - ox, i // w - oy) for i in shot.other}
    return wid, area, white, other, shot


def press_in_window(x, wid, key="x"):
    x.run(["xdotool", "windowfocus", "--sync", str(wid)], check=False)
    x.run(["xdotool", "key", key], check=False)


def session(x, cmd, env, workdir):
    """Runs the whole session; returns (transcript, status, pictures)."""
    prog = Program(cmd, env, workdir)
    pictures = []
    try:
        menus = 1
        for answers, then in SESJA:
            harness.wait_for("the menu", lambda: prog.output().count(MENU) >= menus, harness.LONG)
            prog.type(answers)
            wid, area, white, other, _ = picture(x, prog)
            pictures.append((area, white, other))
            if then == "drawing":
                prog.type("k\n")  # the console key, then one in the window
                menus += 1
                end = time.monotonic() + harness.SHORT
                while prog.output().count(MENU) < menus:
                    if time.monotonic() > end:
                        raise harness.Timeout("the menu did not come back after the closing keys")
                    press_in_window(x, wid)
                    time.sleep(0.3)
                x.wait_no_window()
            else:
                prog.type("\x1b")
        prog.end_input()
        status = prog.wait(harness.LONG)
        return prog.output(), status, pictures, prog.errors()
    finally:
        prog.stop()


class WineNaX(unittest.TestCase):
    """A private X server and wine's prefix ready on it, for a class's tests."""

    WM = False  # a window manager (openbox) on the server

    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.mkdtemp(prefix="wine-")
        cls.x = harness.XServer(1280, 1024, wm=cls.WM).start()
        prepare_prefix(cls.x.display)

    @classmethod
    def tearDownClass(cls):
        stop_wine(cls.x.display)
        cls.x.stop()
        shutil.rmtree(cls.workdir, ignore_errors=True)


class NaWine(WineNaX):
    """The Windows build and the Linux build, the same session on one X server."""

    def test_sesja_jak_na_linuksie(self):
        t0 = time.monotonic()
        linux = session(self.x, [ARGS.linux], self.x.env(), self.workdir)
        t1 = time.monotonic()
        windows = session(self.x, [WINE, ARGS.exe], wine_env(self.x.display), self.workdir)
        t2 = time.monotonic()
        stop_wine(self.x.display)
        print("wine.py: the session took %.1f s on Linux, %.1f s under wine" % (t1 - t0, t2 - t1),
              file=sys.stderr)

        self.assertEqual(linux[1], 0, "Linux build, stderr: %s" % linux[3])
        self.assertEqual(windows[1], 0, "fraktale.exe, stderr: %s" % windows[3])
        self.assertEqual(windows[0].replace("\r\n", "\n"), linux[0])
        self.assertEqual(len(windows[2]), len(SESJA))

        for n, ((la, lw, lo), (wa, ww, wo)) in enumerate(zip(linux[2], windows[2]), 1):
            with self.subTest(drawing=n):
                # The drawing area is as large as the screen in both.
                self.assertEqual(la[2:], (self.x.width, self.x.height))
                self.assertEqual(wa[2:], (self.x.width, self.x.height))
                # The part of the drawing area both screenshots show.
                x0, y0 = max(-la[0], -wa[0], 0), max(-la[1], -wa[1], 0)
                x1 = min(self.x.width - la[0], self.x.width - wa[0], la[2])
                y1 = min(self.x.height - la[1], self.x.height - wa[1], la[3])

                def seen(s):
                    return {(u, v) for (u, v) in s if x0 <= u < x1 and y0 <= v < y1}

                lw, ww = seen(lw), seen(ww)
                self.assertEqual(seen(lo), set(), "grey pixels in the Linux picture")
                self.assertEqual(seen(wo), set(), "grey pixels in the Windows picture")
                self.assertGreater(len(lw), 1000, "the compared part shows hardly anything")
                if lw != ww:
                    self.fail("the pictures differ in %d pixels (only Linux: %s; only Windows: %s)"
                              % (len(lw ^ ww), sorted(lw - ww)[:10], sorted(ww - lw)[:10]))


class KonsolaWine(WineNaX):
    """fraktale.exe in a terminal: a console of wine's, keys through _getch."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.program = os.path.join(cls.workdir, "fraktale-wine")
        with open(cls.program, "w") as f:
            f.write("#!/bin/sh\nexec %s %s\n" % (WINE, ARGS.exe))
        os.chmod(cls.program, 0o755)

    def console(self):
        env = wine_env(self.x.display)
        del env["PATH"], env["DISPLAY"]
        c = harness.Console(self.program, display=self.x.display, workdir=self.workdir, extra_env=env)
        self.addCleanup(c.stop)
        return c.start()

    @staticmethod
    def on_screen(c, text, timeout=harness.SHORT):
        # Wine's console redraws the screen its own way: the pane, not the log
        # (which has no blanks at the ends of its lines).
        text = text.strip()
        harness.wait_for("%r on the screen" % text, lambda: text in c.screen_text(), timeout)

    def draw(self, c, answers):
        self.on_screen(c, MENU, harness.LONG)
        c.answer("1")
        self.on_screen(c, "FRAKTAL :")
        for a in answers:
            c.answer(a)
        return self.x.wait_window(harness.LONG)

    def closing_keys(self, c, console_key):
        c.press(console_key)
        end = time.monotonic() + harness.SHORT
        while self.x.windows():
            self.assertTrue(c.alive(), "the program ended at the console key %s" % console_key)
            if time.monotonic() > end:
                raise harness.Timeout("the window stayed after %s and a key in the window" % console_key)
            self.x.key("a")
            time.sleep(0.3)

    def test_klawisze_i_ctrl_c(self):
        c = self.console()
        # An arrow at the console key: one key, not Escape; the window key closes.
        self.draw(c, ["3", "3", "10", "n"])
        time.sleep(0.5)
        self.closing_keys(c, "Up")
        # Ctrl+C during a slow drawing (about a minute of it) stops it: the
        # picture stays as it is and the closing keys work as usual.
        self.draw(c, ["3", "7", "3", "t"])
        harness.wait_for("the first lines", lambda: self.x.screenshot().data.strip(b"\x00"))
        c.press("C-c")
        time.sleep(1.0)
        first = self.x.screenshot()
        time.sleep(1.5)
        self.assertTrue(first.same_as(self.x.screenshot()), "the drawing went on after Ctrl+C")
        if not c.alive():
            self.fail("Ctrl+C during a drawing ended the program: status %s, screen %r"
                      % (c.wait_end(harness.SHORT)[0], c.screen_text()[-300:]))
        # The window key alone does nothing yet: the console key comes first
        # (nothing is left over from the arrow's two codes).
        for _ in range(6):
            self.x.key("a")
            time.sleep(0.3)
        self.assertTrue(self.x.windows(), "the window closed before the console key")
        self.closing_keys(c, "Down")
        # Ctrl+C at a question ends the program, as a console program ends
        # at Ctrl+C (STATUS_CONTROL_C_EXIT; wine passes its low byte).
        self.on_screen(c, MENU)
        c.answer("2")
        self.on_screen(c, "AKSJOMAT :")
        c.press("C-c")
        # (The terminal's mode is wine's console's own, set and put back by
        # it, not by the program: not checked here.)
        status, _ = c.wait_end(harness.SHORT)
        self.assertEqual(status, 0xC000013A & 0xFF)


    def test_ctrl_c_w_zapisie(self):
        # Ctrl+C the moment the file's new copy appears (while it is written
        # and flushed to the disk): the program ends only after the write,
        # with the whole file under its name or none, and nothing beside it.
        args = ["--preset=1", "--passes=8", "--length=1", "--size=1920x1080", "--output=wynik.svg"]
        ref_dir = os.path.join(self.workdir, "zapis-linux")
        os.makedirs(ref_dir)
        subprocess.run([ARGS.linux] + args, cwd=ref_dir, check=True, stdin=subprocess.DEVNULL,
                       env={"PATH": "/usr/bin:/bin", "HOME": ref_dir}, timeout=harness.LONG)
        with open(os.path.join(ref_dir, "wynik.svg"), "rb") as f:
            whole = f.read()
        caught = 0
        for trial in range(8):
            d = os.path.join(self.workdir, "zapis%d" % trial)
            os.makedirs(d)
            program = os.path.join(d, "zapisz.sh")
            with open(program, "w") as f:
                f.write("#!/bin/sh\ncd %s && exec %s %s %s\n" % (d, WINE, ARGS.exe, " ".join(args)))
            os.chmod(program, 0o755)
            env = wine_env(self.x.display)
            del env["PATH"], env["DISPLAY"]
            c = harness.Console(program, display=self.x.display, workdir=self.workdir, extra_env=env)
            self.addCleanup(c.stop)
            c.start()
            seen = harness.wait_for("the file's new copy", lambda: [f for f in os.listdir(d) if ".tmp" in f]
                                    or (not c.alive() and ["-"]), harness.LONG, interval=0.0005)
            c.press("C-c")
            status, _ = c.wait_end(harness.SHORT)
            left = sorted(f for f in os.listdir(d) if f not in ("zapisz.sh",))
            with self.subTest(trial=trial, status=status):
                self.assertNotEqual(seen, ["-"], "the program ended before writing")
                self.assertIn(left, [[], ["wynik.svg"]], "left beside: %s" % left)
                if left:
                    with open(os.path.join(d, "wynik.svg"), "rb") as f:
                        self.assertTrue(f.read() == whole, "a partial file under the name")
                if status == 0xC000013A & 0xFF:
                    caught += 1
            c.stop()
        # Most Ctrl+C come during the write: the test is about them.
        self.assertGreater(caught, 0, "no Ctrl+C arrived before the program ended")


class ZamkniecieWine(WineNaX):
    """fraktale.exe's window closed by the window manager, at every wait."""

    WM = True

    def test_zamkniecie_konczy_program(self):
        for moment, answers, then in [
            ("while it draws slowly", "1\n3\n7\n3\nt\n", ""),
            ("at the console key", "1\n3\n5\n10\nn\n", ""),
            ("at the window key", "1\n3\n5\n10\nn\n", "k\n"),
        ]:
            for trial in range(2):
                with self.subTest(moment=moment, trial=trial):
                    prog = Program([WINE, ARGS.exe], wine_env(self.x.display), self.workdir)
                    self.addCleanup(prog.stop)
                    prog.type(answers)
                    self.x.wait_window(harness.LONG)
                    time.sleep(1.0)
                    prog.type(then)
                    time.sleep(0.5)
                    self.assertIsNone(prog.proc.poll(), "ended before the close")
                    self.x.run(["wmctrl", "-c", harness.TITLE])
                    self.assertEqual(prog.wait(harness.SHORT), 0, prog.errors()[-300:])
                    prog.stop()


# Command lines that write a file, both builds alike ({out}: the file).
PLIKI = [
    ["--preset=3", "--passes=5", "--length=10", "--size=800x600", "--output={out}.png"],
    ["-p", "10", "-n", "5", "--fit", "-s", "640x480", "--bits=8", "-o", "{out}.png"],
    ["--axiom=F", "--rule=F=F+F--F+F", "--angle=60", "-n", "4", "--fit", "-s", "500x400", "-o", "{out}.png"],
    ["--axiom=X", "--rule=X=F[+X]F[-X]+X", "--rule=F=FF", "--angle=20.5", "-n", "5", "--length=4",
     "-s", "700x700", "-o", "{out}.svg"],
    ["-p", "6", "-n", "8", "--fit", "-s", "300x200", "--format=svg", "-o", "{out}.txt"],
    # Weighted rules drawn from a seed, three rules, drawing symbols.
    ["--axiom=X", "--rule=X(1)=F[+X]F[-X]+X", "--rule=X(0.5)=F[-X]F[+X]-X", "--rule=X(2.25)=F[+X][-X]FX",
     "--rule=F=FG", "--rule=G=F", "--draw=FG", "--seed=123456789", "--angle=22.5", "-n", "7", "--fit",
     "-s", "640x480", "-o", "{out}.png"],
    ["--axiom=F", "--rule=F(1)=F+G", "--rule=F(1)=F-G", "--rule=G(3)=F-G", "--rule=G(1)=F+G", "--draw=FG",
     "--seed=18446744073709551615", "--angle=90", "-n", "11", "--fit", "-s", "400x400", "-o", "{out}.svg"],
]


class WierszPolecenWine(unittest.TestCase):
    """fraktale.exe's command line: the same files as the Linux build's."""

    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.mkdtemp(prefix="wine-cli-")
        # No display: the command line needs none, the file's size is given.
        prepare_prefix(None)

    @classmethod
    def tearDownClass(cls):
        stop_wine(None)
        shutil.rmtree(cls.workdir, ignore_errors=True)

    def run_both(self, args, name):
        """Runs both builds in folders of their own; returns their results."""
        out = {}
        for build, cmd in (("linux", [ARGS.linux]), ("windows", [WINE, ARGS.exe])):
            d = os.path.join(self.workdir, name, build)
            os.makedirs(d)
            env = wine_env(None) if build == "windows" else {"PATH": "/usr/bin:/bin", "HOME": d}
            r = subprocess.run(cmd + [a.format(out="wynik") for a in args], cwd=d, env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               timeout=harness.LONG)
            out[build] = (r.returncode, r.stdout.replace(b"\r\n", b"\n"), r.stderr.replace(b"\r\n", b"\n"),
                          {f: os.path.join(d, f) for f in sorted(os.listdir(d))})
        return out["linux"], out["windows"]

    def test_te_same_pliki(self):
        for n, args in enumerate(PLIKI):
            with self.subTest(args=" ".join(args)):
                lin, win = self.run_both(args, "plik%d" % n)
                self.assertEqual(lin[0], 0, lin[2])
                self.assertEqual(win[0], 0, win[2])
                self.assertEqual(list(win[3]), list(lin[3]))
                self.assertEqual(len(lin[3]), 1)
                (name, lp), = lin[3].items()
                wp = win[3][name]
                if name.endswith(".png"):
                    r = subprocess.run(["identify", lp], stdout=subprocess.PIPE, text=True)
                    self.assertEqual(r.returncode, 0, "not a PNG: %s" % lp)
                # The same Debian sources of libpng and zlib: the same bytes.
                with open(lp, "rb") as a, open(wp, "rb") as b:
                    self.assertTrue(a.read() == b.read(), "the files differ")

    def test_bledy_jak_na_linuksie(self):
        for n, args in enumerate([
            ["--passes=x"],                                      # a bad argument
            ["-p", "3", "-n", "2", "-l", "5", "-o", "brak/{out}.png"],  # no such folder
            ["-p", "3", "-n", "2", "-l", "5", "-o", "."],        # a folder
        ]):
            with self.subTest(args=" ".join(args)):
                lin, win = self.run_both(args, "blad%d" % n)
                self.assertNotEqual(lin[0], 0)
                self.assertEqual(win[:3], lin[:3])
                self.assertEqual(list(win[3]), [], "files left behind")


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--linux", required=True)
    ap.add_argument("--prefix", required=True, help="the wine prefix (made at the first run)")
    ARGS, rest = ap.parse_known_args()
    ARGS.exe, ARGS.linux, ARGS.prefix = (os.path.abspath(p) for p in (ARGS.exe, ARGS.linux, ARGS.prefix))
    for p in (WINE, WINESERVER):
        if not os.access(p, os.X_OK):
            print("wine.py: %s missing (Debian package wine64)" % p, file=sys.stderr)
            return 1
    missing = harness.missing_tools()
    if missing:
        print("wine.py: missing: %s" % ", ".join(missing), file=sys.stderr)
        return 1
    try:
        r = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    finally:
        harness.stop_everything()
    if FIRST_START:
        print("wine.py: wine's first start (a new prefix) took %.1f s" % FIRST_START[0], file=sys.stderr)
    return 0 if r.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())

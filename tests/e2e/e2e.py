#!/usr/bin/python3
"""fraktale as a person uses it: the real binary in a real terminal (tmux),
drawing in a real X server (Xvfb, with openbox where a window manager is
needed). Answers are typed into the terminal, keys are pressed in the window,
and what the screen shows is compared with what the rules say it should.

    /usr/bin/python3 tests/e2e/e2e.py --binary build/fraktale [unittest options]
"""

import argparse
import os
import re
import shutil
import signal
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # nothing of ours lands in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import figure  # noqa: E402
from harness import (CLEAR, LONG, SHORT, Console, Timeout, WindowEvents, XServer,  # noqa: E402
                     missing_tools, normal_terminal, stop_everything, wait_for)

BINARY = None
WORKDIR = None
ARTIFACTS = None

# What the program asks, as it writes it.
MENU = "\n 1.GOTOWY FRAKTAL \n\n 2.WLASNY FRAKTAL \n\n WYBIERZ : "
ASK_ROW = "\n WYBIERZ FRAKTAL : "
ASK_AXIOM = "\n PODAJ AKSJOMAT : "
ASK_RULE_COUNT = "\n PODAJ ILOSC REGUL(1 LUB 2) : "
ASK_RULE = "\n PODAJ REGULE : "
ASK_REPLACEMENT = "\n PODAJ WZOR REGULY : "
ASK_RULE2 = "\n PODAJ REGULE 2 : "
ASK_REPLACEMENT2 = "\n PODAJ WZOR REGULY 2 : "
ASK_ANGLE = "\n PODAJ PRZYROST KATA : "
ASK_PASSES = "\n\n PODAJ ILOSC ITERACJI : "
ASK_LENGTH = "\n\n PODAJ DLUGOSC ODCINKA F : "
ASK_SLOW = "\n\n CZY RYSOWAC FUNKCJE POWOLI? (t/n) :"

SIGINT_STATUS = 128 + 2  # what sh reports for a program ended by SIGINT


class Fractal:
    """A fractal as chosen in the dialogue, with what is needed to work out
    its picture (`rules` None: not worked out)."""

    def __init__(self, name, axiom, rules, angle, row=None, angle_text=None):
        self.name, self.axiom, self.rules, self.angle, self.row = name, axiom, rules, angle, row
        self.angle_text = angle_text or ("%g" % angle)

    def steps(self):
        """(question, answer) pairs from the top menu's answer on, up to the
        questions every fractal shares."""
        if self.row is not None:
            return [(None, "1"), (ASK_ROW, str(self.row))]
        steps = [(None, "2"), (ASK_AXIOM, self.axiom), (ASK_RULE_COUNT, str(len(self.rules))),
                 (ASK_RULE, self.rules[0][0]), (ASK_REPLACEMENT, self.rules[0][1])]
        if len(self.rules) == 2:
            steps += [(ASK_RULE2, self.rules[1][0]), (ASK_REPLACEMENT2, self.rules[1][1])]
        return steps + [(ASK_ANGLE, self.angle_text)]

    def segments(self, width, height, passes, length):
        word = figure.rewrite(self.axiom, self.rules, passes)
        return figure.turtle_segments(word, width, height, length, self.angle)


HILBERT = Fractal("Hilbert curve", "X", [("X", "-YF+XFX+FY-"), ("Y", "+XF-YFY-FX+")], 90, row=3)
PEANO = Fractal("Peano curve", "X", [("X", "XFYFX+F+YFXFY-F-XFYFX"), ("Y", "YFXFY-F-XFYFX+F+YFXFY")], 90, row=5)
TREE = Fractal("tree", "F", [("F", "F[+F]F[-F]F"), ("f", "f")], 25, row=9)
UNLISTED = Fractal("unlisted row 12", "YXY", [("X", "---FYX+YFY+XYF---"), ("Y", "+XF-XYX-FX+")], 90, row=12)
OWN_ISLAND = Fractal("own: quadratic island", "F+F+F+F", [("F", "F+F-F-FF+F+F-F")], 90)
OWN_BUSH = Fractal("own: bush, two rules, 25.7 degrees", "X", [("X", "F[+X][-X]FX"), ("F", "FF")], 25.7)
OWN_TIPS = Fractal("own: right-angled branches", "F", [("F", "F[+F]F[-F]F")], 90)
# A drawing that takes seconds (row 12's heading leaves float's exact range,
# so every new heading needs its own cos and sin: at 12 passes, 5.7 billion
# symbols, about 3 s; at 11 about 1 s, too short): Peano at 11 passes,
# mostly far off the screen, is over in milliseconds.
BIG = (UNLISTED, 12, 1)

# (fractal, passes, segment length) drawn on every screen size.
FIGURES = [
    (HILBERT, 5, 10),
    (TREE, 4, 8),
    (UNLISTED, 4, 5),
    (OWN_ISLAND, 2, 6),
    (OWN_BUSH, 6, 4),
    (OWN_TIPS, 2, 7),
]


def menu_lines(text):
    lines = [l.rstrip() for l in text.split("\n")]
    while lines and not lines[-1]:
        lines.pop()
    return lines


class Case(unittest.TestCase):
    """Starts and always stops the pieces a check uses."""

    def piece(self, p):
        self.addCleanup(p.stop)
        return p.start()

    def console(self, display, **kw):
        return self.piece(Console(BINARY, display=display, workdir=WORKDIR, **kw))

    @staticmethod
    def xserver(width, height, wm=False):
        return XServer(width, height, wm=wm, workdir=WORKDIR).start()

    # ---- the dialogue

    def at_top_menu(self, con, message=""):
        """The console was cleared and shows the top menu alone (under
        `message`)."""
        before = con.expect(MENU)
        self.assertTrue(before.endswith(CLEAR + message),
                        "the top menu did not follow a cleared console; before it came %r" % before[-200:])
        self.assertEqual(con.screen(), menu_lines(message + MENU), "the pane does not show the top menu alone")

    def choose(self, con, fractal, passes, length, slow=False):
        """From the top menu, answers everything up to the drawing."""
        for question, answer in fractal.steps():
            if question:
                con.expect(question)
            con.answer(answer)
        for question, answer in ((ASK_PASSES, passes), (ASK_LENGTH, length), (ASK_SLOW, "t" if slow else "n")):
            con.expect(question)
            con.answer(str(answer))

    def drawing_done(self, con, timeout=LONG):
        """Waits until the program waits for the console key after the
        drawing (it reads that key with the terminal in single-key mode)."""
        wait_for("the drawing to end (the console waiting for a key)", lambda: con.raw_mode() or not con.alive(),
                 timeout)
        self.assertTrue(con.alive(), "the program ended during the drawing")

    def close_with_keys(self, x, con, console_key="x", window_key="a"):
        """The usual end of a drawing: a console key, then a window key."""
        con.press(console_key)
        wait_for("the console key to be taken", lambda: not con.raw_mode())
        self.assertTrue(x.windows(), "the window closed before a key was pressed in it")
        x.key(window_key)
        x.wait_no_window()
        self.at_top_menu(con)

    def ended(self, con, status, x=None):
        st, flags = con.wait_end()
        self.assertEqual(st, status, "exit status")
        self.assertTrue(normal_terminal(flags), "the terminal was left with %s" %
                        " ".join(sorted(f for f in flags if f.lstrip("-") in ("icanon", "echo"))))
        if x is not None:
            self.assertEqual(x.windows(), [], "a window is left on the screen")

    def assert_picture(self, shot, expected, label):
        problems = figure.compare(expected, shot)
        if problems:
            path = os.path.join(ARTIFACTS, re.sub(r"[^A-Za-z0-9]+", "-", label).strip("-") + ".png")
            os.makedirs(ARTIFACTS, exist_ok=True)
            figure.write_difference(path, expected, shot)
            self.fail("%s: %s (picture of the difference: %s)" % (label, "; ".join(problems), path))


# ------------------------------------------------------------------ cases

class Figures(Case):
    """The window's drawing area is the whole screen, and the figure is the
    one the rules describe."""

    def check_screen(self, width, height):
        x = self.xserver(width, height)
        self.addCleanup(x.stop)
        for fractal, passes, length in FIGURES:
            label = "%s, %d passes, length %d, %dx%d" % (fractal.name, passes, length, width, height)
            with self.subTest(label):
                con = Console(BINARY, display=x.display, workdir=WORKDIR).start()
                try:
                    self.at_top_menu(con)
                    self.choose(con, fractal, passes, length)
                    x.wait_window()
                    self.drawing_done(con)
                    shot, _ = x.settled_picture()
                    self.assertEqual(x.geometry(), (0, 0, width, height),
                                     "window position and size (x, y, width, height)")
                    expected = figure.Expected(fractal.segments(width, height, passes, length), width, height)
                    self.assertGreaterEqual(len(expected.segments), 20)
                    self.assert_picture(shot, expected, label)
                finally:
                    con.stop()

    def test_1920x1080(self):
        self.check_screen(1920, 1080)

    def test_1366x768(self):
        self.check_screen(1366, 768)


# (what, console key, when a window key comes before the console key, the window key)
CLOSING_KEYS = [
    ("letters", "x", None, "a"),
    ("Enter in the console, an arrow in the window", "Enter", None, "Right"),
    ("an arrow in the console, Enter in the window", "Up", None, "Return"),
    ("window key pressed after the drawing, before the console key", "z", "after", "b"),
    ("window key pressed during the drawing", "space", "during", "c"),
]


class ClosingKeys(Case):
    @classmethod
    def setUpClass(cls):
        cls.x = cls.xserver(1366, 768)

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def test_console_key_then_window_key(self):
        x = self.x
        for what, console_key, early, window_key in CLOSING_KEYS:
            with self.subTest(what):
                con = Console(BINARY, display=x.display, workdir=WORKDIR).start()
                try:
                    self.at_top_menu(con)
                    if early == "during":
                        self.choose(con, HILBERT, 5, 10, slow=True)
                        x.key(window_key, window=x.wait_window())
                        self.assertFalse(con.raw_mode(), "the drawing ended before the window key (too fast?)")
                    else:
                        self.choose(con, HILBERT, 3, 10)
                        x.wait_window()
                    self.drawing_done(con)
                    if early == "after":
                        x.key(window_key)
                    if early:
                        con.press(console_key)
                        x.wait_no_window()
                        self.at_top_menu(con)
                    else:
                        self.close_with_keys(x, con, console_key, window_key)
                    self.assertTrue(con.alive())
                    # and it goes on: a second drawing in the same run
                    self.choose(con, HILBERT, 2, 10)
                    x.wait_window()
                    self.drawing_done(con)
                    self.close_with_keys(x, con)
                finally:
                    con.stop()

    def test_escape_in_console_ends_program(self):
        x = self.x
        con = self.console(x.display)
        self.at_top_menu(con)
        self.choose(con, TREE, 3, 10)
        x.wait_window()
        self.drawing_done(con)
        con.press("Escape")
        self.ended(con, 0, x)


# (when, how) the window is closed; `how` is wmctrl (the window manager's
# close request) or alt+F4 pressed in the window.
CLOSE_BUTTON = [
    ("during a big drawing", "wmctrl"),
    ("during a slow drawing", "alt+F4"),
    ("while the console key is awaited", "wmctrl"),
    ("while the window key is awaited", "wmctrl"),
    ("while the window key is awaited", "alt+F4"),
]


class CloseButton(Case):
    @classmethod
    def setUpClass(cls):
        cls.x = cls.xserver(1366, 768, wm=True)

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def test_closing_the_window_ends_program(self):
        x = self.x
        for when, how in CLOSE_BUTTON:
            with self.subTest("%s, %s" % (how, when)):
                con = Console(BINARY, display=x.display, workdir=WORKDIR).start()
                try:
                    self.at_top_menu(con)
                    if when == "during a big drawing":
                        self.choose(con, *BIG)
                    elif when == "during a slow drawing":
                        self.choose(con, HILBERT, 7, 3, slow=True)
                    else:
                        self.choose(con, HILBERT, 3, 10)
                    w = x.wait_window()
                    if when.startswith("during"):
                        wait_for("something drawn", lambda: x.screenshot().white)
                        self.assertFalse(con.raw_mode(), "the drawing ended too soon for this check")
                    else:
                        self.drawing_done(con)
                        if "window key" in when:
                            con.press("x")
                            wait_for("the console key to be taken", lambda: not con.raw_mode())
                    self.assertTrue(con.alive() and x.windows())
                    if how == "wmctrl":
                        x.run(["wmctrl", "-c", "dzialaj"])
                    else:
                        x.key("alt+F4", window=w)
                    self.ended(con, 0, x)
                finally:
                    con.stop()


# Answers the menus refuse: (what, answers from the top menu on).
REFUSED = [
    ("top menu 3", [(None, "3")]),
    ("catalogue 0 (back)", [(None, "1"), (ASK_ROW, "0")]),
    ("catalogue 13", [(None, "1"), (ASK_ROW, "13")]),
    ("catalogue -5", [(None, "1"), (ASK_ROW, "-5")]),
]


class RefusedAnswers(Case):
    def test_refused_answers_bring_back_top_menu(self):
        x = self.xserver(1366, 768)
        self.addCleanup(x.stop)
        events = self.piece(WindowEvents(x))
        con = self.console(x.display)
        self.at_top_menu(con)
        for what, steps in REFUSED:
            with self.subTest(what):
                for question, answer in steps:
                    if question:
                        con.expect(question)
                    con.answer(answer)
                self.at_top_menu(con)
                self.assertEqual(events.maps_since_start(), 0, "a window was shown")
        self.assertTrue(con.alive())
        # The same watch does see the window of an accepted answer.
        self.choose(con, HILBERT, 2, 10)
        x.wait_window()
        wait_for("the window's map to be seen", lambda: events.maps_since_start() > 0)


class SlowMode(Case):
    def test_slow_mode_is_slower_and_draws_the_same(self):
        x = self.xserver(1366, 768)
        self.addCleanup(x.stop)
        con = self.console(x.display)
        self.at_top_menu(con)
        took, shots = {}, {}
        for slow in (False, True):
            self.choose(con, HILBERT, 5, 10, slow=slow)
            start = time.monotonic()
            x.wait_window()
            shot, first_seen = x.settled_picture(busy=lambda: not con.raw_mode())
            took[slow], shots[slow] = first_seen - start, shot
            self.close_with_keys(x, con)
        expected = figure.Expected(HILBERT.segments(1366, 768, 5, 10), 1366, 768)
        self.assert_picture(shots[True], expected, "Hilbert drawn slowly")
        self.assertTrue(shots[True].same_as(shots[False]), "slow and fast pictures differ")
        ratio = took[True] / max(took[False], 1e-3)
        self.assertGreaterEqual(ratio, 3, "slow %.2f s, fast %.2f s" % (took[True], took[False]))


class NoDisplay(Case):
    def test_without_display_program_says_so_and_ends(self):
        """No display at all: one line before any question, in plain words,
        and status 1; the terminal as it was."""
        con = self.console(None)
        self.ended(con, 1)
        out = con.output()
        self.assertEqual(out.count("\n"), 1, "not one line: %r" % out)
        self.assertTrue(out.startswith("fraktale: brak ekranu ("), out)
        self.assertIn("fraktale --help", out)
        self.assertNotIn("WYBIERZ", out, "a question was asked")


class ProgressLine(Case):
    """A drawing longer than a second shows its progress on a line of its
    own; the last question stays on the screen as it was written, during the
    drawing and after it."""

    def test_speed_question_stays_on_screen(self):
        x = self.xserver(1366, 768)
        self.addCleanup(x.stop)
        question = ASK_SLOW.strip("\n")
        # answers one a line (the terminal echoes each and its Enter), and all
        # on the top menu's line (the questions follow one another unanswered)
        fractal, passes, length = BIG
        for how, answers in (("one answer a line", None),
                             ("all on one line", "1 %d %d %d n" % (fractal.row, passes, length))):
            with self.subTest(how):
                con = Console(BINARY, display=x.display, workdir=WORKDIR).start()
                try:
                    self.at_top_menu(con)
                    if answers is None:
                        self.choose(con, fractal, passes, length)
                        shown = question + "n"
                    else:
                        con.answer(answers)
                        con.expect(ASK_SLOW)
                        shown = question
                    x.wait_window()
                    wait_for("the progress line", lambda: any("RYSUJE:" in l for l in con.screen()) or con.raw_mode())
                    screen = con.screen()
                    self.assertFalse(con.raw_mode(), "the drawing ended too soon for this check")
                    self.assertIn(shown, screen, "the question's line during the drawing:\n" + "\n".join(screen))
                    progress = [i for i, l in enumerate(screen) if "RYSUJE:" in l]
                    self.assertEqual(len(progress), 1, "\n".join(screen))
                    self.assertGreater(progress[0], screen.index(shown), "the progress line is not below the question")
                    self.drawing_done(con)
                    screen = con.screen()
                    self.assertIn(shown, screen, "the question's line after the drawing:\n" + "\n".join(screen))
                    self.assertEqual(screen[-1], shown, "something is left below the question")
                    self.close_with_keys(x, con)
                    con.press("C-d")
                    self.ended(con, 0, x)
                finally:
                    con.stop()


# (question, answers that lead to it from the top menu, key, exit status)
INTERRUPTED = [
    ("top menu", [], "C-c", SIGINT_STATUS),
    ("iteration count", [(None, "1"), (ASK_ROW, "3"), (ASK_PASSES, None)], "C-c", SIGINT_STATUS),
    ("own fractal's angle", OWN_BUSH.steps()[:-1] + [(ASK_ANGLE, None)], "C-c", SIGINT_STATUS),
    ("segment length, end of input", [(None, "1"), (ASK_ROW, "9"), (ASK_PASSES, "2"), (ASK_LENGTH, None)],
     "C-d", 0),
    ("catalogue, end of input", [(None, "1"), (ASK_ROW, None)], "C-d", 0),
]


class Interrupt(Case):
    def test_ctrl_c_or_end_of_input_at_a_question(self):
        x = self.xserver(1366, 768)
        self.addCleanup(x.stop)
        for what, steps, key, status in INTERRUPTED:
            with self.subTest("%s at %s" % (key, what)):
                con = Console(BINARY, display=x.display, workdir=WORKDIR).start()
                try:
                    self.at_top_menu(con)
                    for question, answer in steps:
                        if question:
                            con.expect(question)
                        if answer is not None:
                            con.answer(answer)
                    con.press(key)
                    self.ended(con, status, x)
                finally:
                    con.stop()

    def test_ctrl_c_stops_a_drawing(self):
        x = self.xserver(1366, 768)
        self.addCleanup(x.stop)
        # (fractal, passes, length, slow, worked out)
        for fractal, passes, length, slow, known in ((HILBERT, 7, 3, True, True), BIG + (False, False)):
            with self.subTest("%s, %d passes%s" % (fractal.name, passes, ", slowly" if slow else "")):
                con = Console(BINARY, display=x.display, workdir=WORKDIR).start()
                try:
                    self.at_top_menu(con)
                    self.choose(con, fractal, passes, length, slow=slow)
                    x.wait_window()
                    wait_for("something drawn", lambda: x.screenshot().white)
                    self.assertFalse(con.raw_mode(), "the drawing ended too soon for this check")
                    con.press("C-c")
                    self.drawing_done(con, timeout=SHORT)
                    self.assertTrue(x.windows(), "the window closed")
                    shot, _ = x.settled_picture()
                    self.assertTrue(shot.white, "the picture is gone")
                    if known:
                        expected = figure.Expected(fractal.segments(1366, 768, passes, length), 1366, 768)
                        stray = [i for i in shot.white if not expected.near[i]]
                        self.assertEqual(stray, [], "what was drawn is not part of the figure")
                        self.assertLess(len(shot.white), expected.pixel_count() * 0.9,
                                        "the whole figure was drawn")
                    self.close_with_keys(x, con)
                    con.press("C-d")
                    self.ended(con, 0, x)
                finally:
                    con.stop()


def main():
    global BINARY, WORKDIR, ARTIFACTS
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--binary", required=True, help="the fraktale program to check")
    p.add_argument("--artifacts", help="where pictures of failed comparisons go (default: a fresh folder in /tmp)")
    args, rest = p.parse_known_args()
    BINARY = os.path.abspath(args.binary)
    if not os.access(BINARY, os.X_OK):
        print("e2e: %s is not an executable program" % BINARY, file=sys.stderr)
        return 1
    missing = missing_tools()
    if missing:
        print("e2e: FAILED, tools needed by the checks are missing: %s" % ", ".join(missing), file=sys.stderr)
        return 1
    def interrupted(sig, frame):
        raise KeyboardInterrupt("signal %d" % sig)

    # A run stopped from outside still stops what it started.
    signal.signal(signal.SIGTERM, interrupted)
    signal.signal(signal.SIGHUP, interrupted)
    WORKDIR = tempfile.mkdtemp(prefix="fraktale-e2e-")
    ARTIFACTS = args.artifacts or os.path.join(WORKDIR, "artifacts")
    try:
        prog = unittest.main(module=__name__, argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
        ok = prog.result.wasSuccessful()
    finally:
        stop_everything()
        if os.path.isdir(os.path.join(WORKDIR, "artifacts")):
            keep = tempfile.mkdtemp(prefix="fraktale-e2e-artifacts-")
            shutil.move(os.path.join(WORKDIR, "artifacts"), keep)
            print("e2e: pictures of failed comparisons are in %s" % keep, file=sys.stderr)
        shutil.rmtree(WORKDIR, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

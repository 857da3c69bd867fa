#!/usr/bin/env python3
"""The command line from outside: the real binary's PNG and SVG files read
back by tools of their own (ImageMagick's identify, compare and convert,
Python's XML parser) and checked against a figure worked out here from the
rules; the files that cannot be written, each a table of cases.

    wiersz.py --binary build/fraktale
"""

import argparse
import os
import random
import signal
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import figure  # noqa: E402
import xserver  # noqa: E402

SVG_NS = "{http://www.w3.org/2000/svg}"
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def run(argv, env=None, shell=False):
    return subprocess.run(argv, capture_output=True, text=True, env=env, shell=shell, timeout=300)


def need(tool):
    if shutil.which(tool) is None:
        sys.exit("wiersz.py: %s is missing (Debian package imagemagick)" % tool)


class Shot:
    """A picture as harness.Screenshot has it: white pixels and others."""

    def __init__(self, width, height, grey):
        self.width, self.height = width, height
        self.white = [i for i, v in enumerate(grey) if v == 255]
        self.other = [i for i, v in enumerate(grey) if v not in (0, 255)]


def read_png(path):
    """identify's view of a PNG and its pixels through convert."""
    r = run(["identify", "-format", "%m %w %h %[png:IHDR.bit-depth-orig] %[png:IHDR.color-type-orig]", path])
    fields = r.stdout.split()
    w, h = int(fields[1]), int(fields[2])
    grey = subprocess.run(["convert", path, "-depth", "8", "gray:-"], capture_output=True, check=True).stdout
    return fields, Shot(w, h, grey)


def svg_segments(path):
    """The size and the lines of an SVG: every path's M and L, in order."""
    root = ET.parse(path).getroot()
    assert root.tag == SVG_NS + "svg", root.tag
    segs = []
    for p in root.iter(SVG_NS + "path"):
        tokens = p.get("d").replace("M", " M ").replace("L", " L ").split()
        i, cur = 0, None
        while i < len(tokens):
            cmd, x, y = tokens[i], int(tokens[i + 1]), int(tokens[i + 2])
            if cmd == "L":
                segs.append((cur[0], cur[1], x, y))
            cur = (x, y)
            i += 3
    return int(root.get("width")), int(root.get("height")), root.get("viewBox"), segs


def visible(segs, w, h):
    """The lines not wholly off one side of a w x h image."""
    return [s for s in segs if not ((s[0] < 0 and s[2] < 0) or (s[0] >= w and s[2] >= w) or
                                    (s[1] < 0 and s[3] < 0) or (s[1] >= h and s[3] >= h))]


# name, arguments, axiom, rules, angle, passes, length, width, height
FIGURES = [
    ("Hilbert", ["--preset=3"], "X", [("X", "-YF+XFX+FY-"), ("Y", "+XF-YFY-FX+")], 90.0, 4, 10, 1366, 768),
    ("Koch, off the screen", ["--preset=2"], "F++F++F", [("F", "F-F++F-F")], 60.0, 4, 9, 800, 600),
    ("tree", ["--preset=9"], "F", [("F", "F[+F]F[-F]F")], 25.0, 4, 6, 1366, 768),
    ("own, two rules", ["--axiom=FX", "--rule=X=X+YF+", "--rule=Y=-FX-Y", "--angle=90"],
     "FX", [("X", "X+YF+"), ("Y", "-FX-Y")], 90.0, 9, 7, 640, 480),
]


def test_files(binary, tmp):
    for name, args, axiom, rules, angle, passes, length, w, h in FIGURES:
        word = figure.rewrite(axiom, rules, passes)
        expected_segs = figure.turtle_segments(word, w, h, length, angle)
        expected = figure.Expected(expected_segs, w, h)
        common = args + ["--passes=%d" % passes, "--length=%d" % length, "--size=%dx%d" % (w, h)]
        shots = []
        for bits in (1, 8):
            png = os.path.join(tmp, "f%d.png" % bits)
            r = run([binary] + common + ["--bits=%d" % bits, "-o", png])
            check(r.returncode == 0 and r.stderr == "", "%s: PNG %d-bit written (%s)" % (name, bits, r.stderr.strip()))
            fields, shot = read_png(png)
            check(fields == ["PNG", str(w), str(h), str(bits), "0"],
                  "%s: identify sees a %dx%d grey %d-bit PNG: %s" % (name, w, h, bits, fields))
            problems = figure.compare(expected, shot)
            check(not problems, "%s: %d-bit PNG shows the figure %s" % (name, bits, problems[:2]))
            shots.append(png)
        r = run(["compare", "-metric", "AE", shots[0], shots[1], "null:"])
        check(r.stderr.strip() == "0", "%s: 1-bit and 8-bit PNG have the same pixels (AE %s)" % (name, r.stderr.strip()))

        svg = os.path.join(tmp, "f.svg")
        r = run([binary] + common + ["-o", svg])
        check(r.returncode == 0 and r.stderr == "", "%s: SVG written" % name)
        sw, sh, box, segs = svg_segments(svg)
        check((sw, sh, box) == (w, h, "0 0 %d %d" % (w, h)), "%s: SVG is %dx%d" % (name, sw, sh))
        check(segs == visible(expected_segs, w, h),
              "%s: SVG holds the turtle's %d visible lines, in order (has %d)"
              % (name, len(visible(expected_segs, w, h)), len(segs)))
        # Consecutive lines are joined: no more path starts than breaks in the line.
        paths = ET.parse(svg).getroot().iter(SVG_NS + "path")
        starts = sum(p.get("d").count("M") for p in paths)
        breaks = 1 + sum(1 for a, b in zip(segs, segs[1:]) if (a[2], a[3]) != (b[0], b[1])) + len(segs) // 1000
        check(starts <= breaks, "%s: lines joined into paths (%d starts, %d breaks)" % (name, starts, breaks))

    # --fit: the white pixels stay within the margin and reach it on one
    # axis, up to what one more pixel of length would add (the figure's size
    # in segments); --measure names the length.
    png = os.path.join(tmp, "fit.png")
    for preset, passes in ((7, 10), (4, 3), (10, 5)):
        base = [binary, "-p", str(preset), "-n", str(passes), "--margin=20", "-s", "900x700"]
        r = run(base + ["--fit", "-o", png])
        check(r.returncode == 0, "fit row %d: written" % preset)
        m = run(base + ["--measure"]).stdout
        length = int(m.split("z --fit: ")[1].split()[0])
        _, shot = read_png(png)
        xs = [i % 900 for i in shot.white]
        ys = [i // 900 for i in shot.white]
        bw, bh = max(xs) - min(xs), max(ys) - min(ys)
        inside = min(xs) >= 20 and max(xs) <= 879 and min(ys) >= 20 and max(ys) <= 679
        full = 860 - bw <= bw / length + 2 or 660 - bh <= bh / length + 2
        check(inside and full, "fit row %d: length %d, box %d..%d x %d..%d in 900x700 with margin 20"
              % (preset, length, min(xs), max(xs), min(ys), max(ys)))


def test_screen_size(binary, tmp):
    """Without --size: the primary screen's size (an X server of 1000x700),
    1920x1080 without any display, nothing on standard error either way."""
    png = os.path.join(tmp, "screen.png")
    base = dict(os.environ)
    for k in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        base.pop(k, None)
    # Under LeakSanitizer: what SDL's start-up leaves in D-Bus is not ours.
    supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ci", "lsan.supp")
    base.setdefault("LSAN_OPTIONS", "suppressions=%s:print_suppressions=0" % os.path.abspath(supp))
    argv = [binary, "-p", "6", "-n", "5", "-l", "7", "-o", png]
    with xserver.XServer(1000, 700) as x:
        r = run(argv, env=x.env(base))
    fields, _ = read_png(png)
    check(r.returncode == 0 and r.stderr == "" and fields[1:3] == ["1000", "700"],
          "screen size: an X screen of 1000x700 gives %s (%r)" % ("x".join(fields[1:3]), r.stderr))
    r = run(argv, env=base)
    fields, _ = read_png(png)
    check(r.returncode == 0 and r.stderr == "" and fields[1:3] == ["1920", "1080"],
          "screen size: no display gives %s (%r)" % ("x".join(fields[1:3]), r.stderr))
    base["DISPLAY"] = ":1"  # hopefully nobody's; then SDL cannot start
    if not os.path.exists("/tmp/.X11-unix/X1"):
        r = run(argv, env=base)
        fields, _ = read_png(png)
        check(r.returncode == 0 and fields[1:3] == ["1920", "1080"],
              "screen size: an unreachable display gives %s" % "x".join(fields[1:3]))


def listing(folder):
    return sorted(os.listdir(folder))


def test_unwritable(binary, tmp):
    """Each case: status 1, one line on standard error naming the file, no
    file under the name, nothing left beside it, and an old file kept."""
    folder = os.path.join(tmp, "w")
    os.mkdir(folder)
    with open(os.path.join(folder, "old.svg"), "w") as f:
        f.write("old")
    draw = [binary, "-p", "10", "-n", "5", "-l", "3", "-s", "800x600"]
    q = lambda s: "'" + s.replace("'", "'\\''") + "'"  # noqa: E731
    cases = [
        ("missing folder", folder + "/none/a.png", None, "nie ma takiego folderu"),
        ("a folder", folder, ["--format=png"], "to jest folder"),
        ("a device (/dev/full)", "/dev/full", ["--format=svg"], "to nie jest zwykly plik"),
        ("file size limit over an old file", folder + "/old.svg", "ulimit -f 8", "plik bylby za duzy"),
    ]
    unshare = shutil.which("unshare")
    if unshare and run([unshare, "-rm", "true"]).returncode == 0:
        cases.append(("full disk (a 16 KiB tmpfs)", folder + "/full/a.svg", "tmpfs", "brak miejsca na dysku"))
    else:
        print("skip full disk: no mount namespace here")
    cases.append(("no permission", folder + "/ro/old.svg", "nobody", "brak uprawnien"))

    for name, path, how, reason in cases:
        argv = draw + ["-o", path] + (how if isinstance(how, list) else [])
        if how == "tmpfs":
            os.makedirs(folder + "/full", exist_ok=True)
            cmd = "mount -t tmpfs -o size=16k tmpfs %s && %s" % (q(folder + "/full"), " ".join(q(a) for a in argv))
            r = run([unshare, "-rm", "sh", "-c", cmd])
        elif how == "nobody":
            ro = folder + "/ro"
            os.mkdir(ro)
            with open(ro + "/old.svg", "w") as f:
                f.write("old")
            os.chmod(ro, 0o555)
            if os.geteuid() == 0:
                # Root may write anywhere: the case runs as nobody, from a copy
                # of the binary that nobody can reach.
                if not shutil.which("setpriv"):
                    print("skip no permission: running as root without setpriv")
                    continue
                bindir = tempfile.mkdtemp(prefix="fraktale-bin-")
                os.chmod(bindir, 0o755)
                shutil.copy(binary, bindir + "/fraktale")
                os.chmod(tmp, 0o755)
                os.chmod(folder, 0o755)
                argv[0] = bindir + "/fraktale"
                r = run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + argv)
                shutil.rmtree(bindir)
            else:
                r = run(argv)
            os.chmod(ro, 0o755)
        elif isinstance(how, str):
            r = run(["sh", "-c", "%s; exec %s" % (how, " ".join(q(a) for a in argv))])
        else:
            r = run(argv)
        lines = r.stderr.splitlines()
        check(r.returncode == 1 and lines == ["fraktale: nie mozna zapisac '%s': %s" % (path, reason)],
              "unwritable, %s: status %d, %r" % (name, r.returncode, r.stderr))
        if path == "/dev/full":
            check(stat.S_ISCHR(os.stat("/dev/full").st_mode), "unwritable, %s: still the device" % name)
        elif how in ("nobody",) or path.endswith("old.svg"):
            with open(path) as f:
                check(f.read() == "old", "unwritable, %s: the old file kept whole" % name)
        else:
            check(not os.path.exists(path) or os.path.isdir(path), "unwritable, %s: no file" % name)
    left = listing(folder)
    check(set(left) <= {"old.svg", "full", "ro"}, "unwritable: nothing left beside the files (%s)" % left)
    for sub in ("full", "ro"):
        if os.path.isdir(os.path.join(folder, sub)):
            extra = [n for n in listing(os.path.join(folder, sub)) if n != "old.svg"]
            check(not extra, "unwritable: nothing left in %s (%s)" % (sub, extra))


def test_arguments(binary, tmp):
    """A few bad arguments through the real binary: status 2, one line, no file."""
    out = os.path.join(tmp, "a", "x.png")
    os.mkdir(os.path.join(tmp, "a"))
    for argv in (["--bogus"], ["-p", "3", "-n", "2", "-l", "x", "-o", out], ["-p", "3", "-n", "2", "-l", "5"],
                 ["-p", "5", "-n", "13", "-l", "1", "-o", out], ["-p", "3", "-n", "2", "-l", "5", "-o", out, "extra"]):
        r = run([binary] + argv)
        check(r.returncode == 2 and len(r.stderr.splitlines()) == 1 and r.stdout == "" and not os.listdir(os.path.dirname(out)),
              "bad arguments %s: status %d, %r" % (" ".join(argv), r.returncode, r.stderr))
    r = run([binary, "--help"])
    check(r.returncode == 0 and r.stdout.startswith("Uzycie: fraktale") and r.stderr == "", "--help")
    r = run([binary, "--version"])
    check(r.returncode == 0 and r.stdout.startswith("fraktale ") and r.stderr == "", "--version")


def test_interrupted(binary, tmp, trials):
    """Ctrl+C or SIGTERM at any moment of a run, mostly near its end where
    the file is written: afterwards the folder holds nothing, or the whole
    file under its name and nothing beside it."""
    folder = os.path.join(tmp, "i")
    os.mkdir(folder)
    out = os.path.join(folder, "big.svg")
    argv = [binary, "-p", "6", "-n", "20", "--fit", "-o", out]
    t0 = time.monotonic()
    r = run(argv)
    whole = time.monotonic() - t0
    check(r.returncode == 0, "interrupted: a whole run writes the file (%.3f s)" % whole)
    size = os.path.getsize(out)
    os.remove(out)
    rng = random.Random(11)
    bad = []
    written = 0
    for i in range(trials):
        p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.3 * whole, 1.1 * whole))
        p.send_signal(signal.SIGINT if i % 2 else signal.SIGTERM)
        p.wait()
        names = os.listdir(folder)
        if names == ["big.svg"]:
            with open(out, "rb") as f:
                f.seek(-7, os.SEEK_END)
                tail = f.read()
            if os.path.getsize(out) != size or tail != b"</svg>\n":
                bad.append("trial %d: a partial file" % i)
            os.remove(out)
            written += 1
        elif names:
            bad.append("trial %d: left %s" % (i, names))
            for n in names:
                os.remove(os.path.join(folder, n))
    check(not bad, "interrupted %d times (%d after the write): no partial file, nothing left beside it %s"
          % (trials, written, bad[:3]))


def test_pipes(binary, tmp):
    """-o - writes the file to standard output (PNG unless --format), the same
    bytes as the file, and never a file named -; a failing standard output
    is status 1. --file=- reads the figures from standard input."""
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    examples = os.path.join(root, "przyklady", "fraktale.lsys")
    cwd = os.path.join(tmp, "pipes")
    os.mkdir(cwd)
    common = [binary, "--file=" + examples, "--name=smok", "-n", "9", "--fit", "-s", "640x480"]
    png = os.path.join(tmp, "smok.png")
    r = run(common + ["-o", png])
    check(r.returncode == 0, "pipes: the dragon of F and G written to a file (%s)" % r.stderr.strip())
    piped = subprocess.run(common + ["-o", "-"], capture_output=True, cwd=cwd, timeout=300)
    with open(png, "rb") as f:
        check(piped.returncode == 0 and piped.stdout == f.read() and piped.stderr == b"",
              "pipes: -o - gives the file's bytes (status %d)" % piped.returncode)
    check(os.listdir(cwd) == [], "pipes: no file named - (%s)" % os.listdir(cwd))
    shell = "%s | convert png:- -depth 8 gray:-" % " ".join("'%s'" % a for a in common + ["-o", "-"])
    through = subprocess.run(["sh", "-c", shell], capture_output=True, cwd=cwd, timeout=300).stdout
    fields, shot = read_png(png)
    grey = subprocess.run(["convert", png, "-depth", "8", "gray:-"], capture_output=True, check=True).stdout
    check(len(through) == 640 * 480 and through == grey, "pipes: ImageMagick reads -o - as the file's picture")
    # The same dragon worked out here: G draws as F does.
    word = figure.rewrite("F", [("F", "F+G"), ("G", "F-G")], 9).replace("G", "F")
    r = run([binary, "--axiom=F", "--rule=F=F+G", "--rule=G=F-G", "--draw=FG", "--angle=90", "-n", "9",
             "-l", "7", "-s", "640x480", "-o", png])
    fields, shot = read_png(png)
    problems = figure.compare(figure.Expected(figure.turtle_segments(word, 640, 480, 7, 90.0), 640, 480), shot)
    check(r.returncode == 0 and not problems, "pipes: --draw=FG draws G as F %s" % problems[:2])
    # SVG through the pipe, and --file=- from standard input.
    svg = os.path.join(tmp, "smok.svg")
    run(common + ["-o", svg])
    with open(examples, "rb") as f:
        text = f.read()
    piped = subprocess.run([binary, "--file=-", "--name=smok", "-n", "9", "--fit", "-s", "640x480", "-o", "-",
                            "--format=svg"], input=text, capture_output=True, cwd=cwd, timeout=300)
    with open(svg, "rb") as f:
        check(piped.returncode == 0 and piped.stdout == f.read(), "pipes: --file=- and -o - --format=svg give the SVG file")
    ET.fromstring(piped.stdout)
    listed = subprocess.run([binary, "--file=-", "--list"], input=text, capture_output=True, timeout=60)
    names = listed.stdout.decode().split()
    check(listed.returncode == 0 and len(names) >= 24 and "katalog-1" in names and "roslina-losowa" in names,
          "pipes: --list from standard input names the figures (%d)" % len(names))
    # Standard output that fails: closed, a full device, a reader gone.
    big = [binary, "-p", "1", "-n", "8", "-l", "1", "-s", "2000x2000", "--format=svg", "-o", "-"]
    for what, cmd in (("closed", "%s >&-"), ("/dev/full", "%s >/dev/full")):
        r = run(["sh", "-c", (cmd % " ".join("'%s'" % a for a in big)) + "; echo $? >&2"])
        lines = r.stderr.strip().split("\n")
        check(lines[-1] == "1" and len(lines) == 2 and "nie mozna zapisac na standardowe wyjscie" in lines[0],
              "pipes: standard output %s: status 1, one line (%s)" % (what, lines))
    p = subprocess.Popen(big, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=cwd)
    p.stdout.read(1)
    p.stdout.close()
    err = p.stderr.read().decode()
    p.wait(timeout=300)
    check(p.returncode == 1 and err.count("\n") == 1 and "zamkniety potok" in err,
          "pipes: a reader gone: status 1, one line (%d, %s)" % (p.returncode, err.strip()))
    check(os.listdir(cwd) == [], "pipes: still no file named - (%s)" % os.listdir(cwd))


def test_progress(binary, tmp):
    """A long drawing shows its progress on standard error when that is a
    terminal, erased at the end; otherwise standard error stays empty."""
    import pty
    out = os.path.join(tmp, "postep.png")
    args = [binary, "--axiom=F", "--rule=F(1)=F[+F]F[-F]F", "--rule=F(1)=F[+F]F", "--rule=F(1)=F[-F]F",
            "--angle=25.7", "-n", "15", "-l", "1", "-s", "800x600", "-o", out]
    master, slave = pty.openpty()
    p = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=slave)
    os.close(slave)
    seen = b""
    while True:
        try:
            chunk = os.read(master, 4096)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
    p.wait(timeout=300)
    os.close(master)
    text = seen.decode("ascii", "replace")
    check(p.returncode == 0 and os.path.exists(out), "progress: the long drawing written (%d)" % p.returncode)
    check(text.startswith("\r\n\r RYSUJE: ") or text.startswith("\n\r RYSUJE: "),
          "progress: a line of its own on the terminal (%r)" % text[:40])
    check("%, ZOSTALO OKOLO " in text and text.endswith("\r\x1b[K"), "progress: erased at the end (%r)" % text[-20:])
    r = run(args)
    check(r.returncode == 0 and r.stderr == "", "progress: none when standard error is not a terminal (%r)" % r.stderr[:40])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--trials", type=int, default=200, help="interrupted runs")
    a = ap.parse_args()
    for tool in ("identify", "compare", "convert"):
        need(tool)
    binary = os.path.abspath(a.binary)
    tmp = tempfile.mkdtemp(prefix="fraktale-wiersz-")
    try:
        test_files(binary, tmp)
        test_arguments(binary, tmp)
        test_pipes(binary, tmp)
        test_progress(binary, tmp)
        test_screen_size(binary, tmp)
        test_unwritable(binary, tmp)
        test_interrupted(binary, tmp, a.trials)
    finally:
        for root, dirs, _ in os.walk(tmp):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
        shutil.rmtree(tmp)
    if failures:
        print("%d FAILED" % len(failures))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The command line's pictures in colour, read back by tools of their own
(ImageMagick's identify and convert, Python's XML parser, rsvg-convert):
the default files unchanged byte for byte, colours, background and
transparency at known pixels, line widths across lines and corners against a
model worked out here, smooth lines' coverage, gradients, the SVG rendered
against the PNG, --fit and --measure with wide lines, bad values.

    styl.py --binary build/fraktale
"""

import argparse
import hashlib
import math
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import figure  # noqa: E402

SVG_NS = "{http://www.w3.org/2000/svg}"
failures = []

# Files the program wrote before it had styles, by their SHA-256 (first 16
# digits): with none of the style options they stay the same bytes.
DEFAULT_FILES = [
    ("png", "-p 1 -n 7 --fit -s 640x480", "96620d1d16d9c288"),
    ("png8", "-p 1 -n 7 --fit -s 640x480", "4143e3f404037f10"),
    ("svg", "-p 1 -n 7 --fit -s 640x480", "01cdc7d4462ad024"),
    ("png", "-p 2 -n 4 --fit -s 640x480", "fc840410e5a10935"),
    ("png8", "-p 2 -n 4 --fit -s 640x480", "a5787e7c0eb21572"),
    ("svg", "-p 2 -n 4 --fit -s 640x480", "1198a8f950ff59fc"),
    ("png", "-p 3 -n 6 --fit -s 640x480", "5b5982b773cabdcb"),
    ("png8", "-p 3 -n 6 --fit -s 640x480", "ecad08094c5488a3"),
    ("svg", "-p 3 -n 6 --fit -s 640x480", "dc491f28d6a88c9f"),
    ("png", "-p 4 -n 5 --fit -s 640x480", "02cda99aa7306fa5"),
    ("png8", "-p 4 -n 5 --fit -s 640x480", "98cfb76f8c2c7b6b"),
    ("svg", "-p 4 -n 5 --fit -s 640x480", "6dd4c8857b31486a"),
    ("png", "-p 5 -n 4 --fit -s 640x480", "cbb4b64264a4bb3e"),
    ("png8", "-p 5 -n 4 --fit -s 640x480", "876e0035275c4f7e"),
    ("svg", "-p 5 -n 4 --fit -s 640x480", "7b3e6bf43fbfedb2"),
    ("png", "-p 6 -n 12 --fit -s 640x480", "79ba6c53ef5ff188"),
    ("png8", "-p 6 -n 12 --fit -s 640x480", "c9a88084269b09d9"),
    ("svg", "-p 6 -n 12 --fit -s 640x480", "b94917983ae0bfea"),
    ("png", "-p 7 -n 12 --fit -s 640x480", "1e0acbcc3f092dde"),
    ("png8", "-p 7 -n 12 --fit -s 640x480", "6a85789d5366732a"),
    ("svg", "-p 7 -n 12 --fit -s 640x480", "eeaef44938cb0b2b"),
    ("png", "-p 8 -n 4 --fit -s 640x480", "6a5aa7bcb8cbb5e5"),
    ("png8", "-p 8 -n 4 --fit -s 640x480", "b4dc60b5158ba4be"),
    ("svg", "-p 8 -n 4 --fit -s 640x480", "56d4de027f965185"),
    ("png", "-p 9 -n 5 --fit -s 640x480", "53f2e395d19b518b"),
    ("png8", "-p 9 -n 5 --fit -s 640x480", "f8da64bb05005bf4"),
    ("svg", "-p 9 -n 5 --fit -s 640x480", "1d745036c00f5713"),
    ("png", "-p 10 -n 6 --fit -s 640x480", "a78ed9a0d57c975c"),
    ("png8", "-p 10 -n 6 --fit -s 640x480", "2a4115fde7f11166"),
    ("svg", "-p 10 -n 6 --fit -s 640x480", "280e8822e4fab4d5"),
    ("png", "-p 11 -n 5 --fit -s 640x480", "676daa52bab9fe01"),
    ("png8", "-p 11 -n 5 --fit -s 640x480", "c58a7a287f490204"),
    ("svg", "-p 11 -n 5 --fit -s 640x480", "421440e14e0c1f7b"),
    ("png", "-p 12 -n 6 --fit -s 640x480", "d2ea3d9b15e592fe"),
    ("png8", "-p 12 -n 6 --fit -s 640x480", "156f850cc760e38a"),
    ("svg", "-p 12 -n 6 --fit -s 640x480", "7d6723f4d4003c97"),
    ("png", "-p 1 -n 10 -l 1 -s 1920x1080", "d05d9eab0e519e16"),
    ("png8", "-p 1 -n 10 -l 1 -s 1920x1080", "9aa393c44bb7d545"),
    ("png", "-p 5 -n 9 -l 1 -s 1920x1080", "86cb7cc8e4b9025d"),
    ("png8", "-p 5 -n 9 -l 1 -s 1920x1080", "c5286c9ebb40f56e"),
    ("png", "-p 8 -n 8 -l 2 -s 1920x1080", "cda41398c925ee9c"),
    ("png8", "-p 8 -n 8 -l 2 -s 1920x1080", "b42fe0db8106f823"),
    ("svg", "-p 8 -n 8 -l 2 -s 1920x1080", "b116836e6bd471c4"),
    ("png", "-p 10 -n 9 -l 1 -s 1920x1080", "5c3234142639efb6"),
    ("png8", "-p 10 -n 9 -l 1 -s 1920x1080", "655ff8b18d2321b4"),
    ("png", "-p 12 -n 9 -l 1 -s 1920x1080", "b072baa61caaaddb"),
    ("png8", "-p 12 -n 9 -l 1 -s 1920x1080", "6a0406870089bed1"),
    ("png", "-p 3 -n 5 -l 10 -s 800x600", "0b48162b640529b7"),
    ("png8", "-p 3 -n 5 -l 10 -s 800x600", "46a8a3fba6fc77b6"),
    ("svg", "-p 3 -n 5 -l 10 -s 800x600", "598a429d8e40f36c"),
    ("png", "--axiom=F --rule=F=F[+F]F[-F]F --angle=25.7 -n 4 --fit -s 500x500", "c3a5de5c83ed5beb"),
    ("png8", "--axiom=F --rule=F=F[+F]F[-F]F --angle=25.7 -n 4 --fit -s 500x500", "0d9a9d8e94b6b7e2"),
    ("svg", "--axiom=F --rule=F=F[+F]F[-F]F --angle=25.7 -n 4 --fit -s 500x500", "b66742a9eceb3082"),
    ("png", "--axiom=FX --rule=X=X+YF+ --rule=Y=-FX-Y --angle=90 -n 12 --fit -s 500x400", "80747f7618fdb331"),
    ("png8", "--axiom=FX --rule=X=X+YF+ --rule=Y=-FX-Y --angle=90 -n 12 --fit -s 500x400", "a4abb60a389927f2"),
    ("svg", "--axiom=FX --rule=X=X+YF+ --rule=Y=-FX-Y --angle=90 -n 12 --fit -s 500x400", "a72c7ec434128037"),
    ("png", "--axiom=F --rule=F=F[+F]F]-F[F --angle=90 -n 6 -l 3 -s 300x200", "e9b7effa739e7459"),
    ("png8", "--axiom=F --rule=F=F[+F]F]-F[F --angle=90 -n 6 -l 3 -s 300x200", "d76e95e25ddc1960"),
    ("svg", "--axiom=F --rule=F=F[+F]F]-F[F --angle=90 -n 6 -l 3 -s 300x200", "16f8676721bbe60a"),
    ("png", "--axiom=F --rule=F=F+F--F+F --angle=60 -n 3 -l 0 -s 50x50", "ad46e7947ac241b2"),
    ("png8", "--axiom=F --rule=F=F+F--F+F --angle=60 -n 3 -l 0 -s 50x50", "a96cf35c1c5d9250"),
    ("svg", "--axiom=F --rule=F=F+F--F+F --angle=60 -n 3 -l 0 -s 50x50", "23fea737f0edbdee"),
    ("png", "--axiom=F --rule=F=FF+[+F-F-F]-[-F+F+F] --angle=22.5 -n 4 --fit -s 1000x1000", "b34b012f2079d387"),
    ("png8", "--axiom=F --rule=F=FF+[+F-F-F]-[-F+F+F] --angle=22.5 -n 4 --fit -s 1000x1000", "9b23e4547e884202"),
    ("svg", "--axiom=F --rule=F=FF+[+F-F-F]-[-F+F+F] --angle=22.5 -n 4 --fit -s 1000x1000", "1bcc11c848339ff6"),
]


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, timeout=300, **kw)


class Picture:
    """A PNG as identify and convert see it: its type and RGBA pixels."""

    def __init__(self, path):
        r = run(["identify", "-format", "%w %h %[png:IHDR.bit-depth-orig] %[png:IHDR.color-type-orig]", path])
        self.w, self.h, self.bits, self.type = (int(v) for v in r.stdout.split())
        self.rgba = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout

    def at(self, x, y):
        i = 4 * (y * self.w + x)
        return tuple(self.rgba[i:i + 4])


# PNG colour types.
GREY, RGB, GREY_ALPHA, RGBA = 0, 2, 4, 6


def dist_seg(px, py, s):
    """Distance from (px, py) to the segment s."""
    x1, y1, x2, y2 = s
    dx, dy = x2 - x1, y2 - y1
    ll = dx * dx + dy * dy
    t = 0 if ll == 0 else max(0.0, min(1.0, ((px - x1) * dx + (py - y1) * dy) / ll))
    return math.hypot(px - x1 - t * dx, py - y1 - t * dy)


def covered_model(segs, w, h, width):
    """Pixels a line `width` wide without smoothing covers: centres within
    half the width of a line (an even width's centres taken half a pixel
    down and right), round ends."""
    shift = 0.5 if round(width) % 2 == 0 else 0.0
    reach = width / 2 + 1
    out = set()
    for s in segs:
        x1, y1, x2, y2 = s
        for y in range(max(0, int(min(y1, y2) - reach) - 1), min(h, int(max(y1, y2) + reach) + 2)):
            for x in range(max(0, int(min(x1, x2) - reach) - 1), min(w, int(max(x1, x2) + reach) + 2)):
                if dist_seg(x + shift, y + shift, s) <= width / 2 + 1e-9:
                    out.add((x, y))
    return out


def own(axiom, rule, angle, passes, length, size):
    return ["--axiom=" + axiom, "--rule=" + rule, "--angle=%g" % angle, "-n", str(passes), "-l", str(length),
            "-s", "%dx%d" % size]


def test_default_bytes(binary, tmp):
    for kind, args, digest in DEFAULT_FILES:
        out = os.path.join(tmp, "d." + kind[:3])
        extra = ["--bits=8"] if kind == "png8" else []
        r = run([binary] + args.split() + extra + ["-o", out])
        got = hashlib.sha256(open(out, "rb").read()).hexdigest()[:16] if r.returncode == 0 else r.stderr
        check(got == digest, "default %s %s: the same bytes as before (%s)" % (kind, args, got))
    # The default values given out loud change nothing either.
    for kind, args, digest in DEFAULT_FILES[:3]:
        out = os.path.join(tmp, "d." + kind[:3])
        extra = ["--bits=8"] if kind == "png8" else []
        r = run([binary] + args.split() + extra + ["--color=#FFFFFF", "--background=#000000", "--width=1", "-o", out])
        got = hashlib.sha256(open(out, "rb").read()).hexdigest()[:16] if r.returncode == 0 else r.stderr
        check(got == digest, "%s %s with the default style given: the same bytes (%s)" % (kind, args, got))


def test_colours(binary, tmp):
    # One line from the middle (50, 10) to (90, 10) of a 101x21 image.
    line = own("F", "F=F", 90, 0, 40, (101, 21))
    out = os.path.join(tmp, "c.png")
    cases = [
        # style options, PNG bits and type, line pixel, background pixel
        (["--color=#ff8000"], 8, RGB, (255, 128, 0, 255), (0, 0, 0, 255)),
        (["--color=#ff8000", "--background=#102030"], 8, RGB, (255, 128, 0, 255), (16, 32, 48, 255)),
        (["--color=#000000", "--background=#ffffff"], 1, GREY, (0, 0, 0, 255), (255, 255, 255, 255)),
        (["--color=#808080"], 8, GREY, (128, 128, 128, 255), (0, 0, 0, 255)),
        (["--color=#00ff00", "--background=none"], 8, RGBA, (0, 255, 0, 255), (0, 255, 0, 0)),
        (["--background=none"], 8, GREY_ALPHA, (255, 255, 255, 255), (255, 255, 255, 0)),
        (["--width=3"], 1, GREY, (255, 255, 255, 255), (0, 0, 0, 255)),
        (["--antialias"], 8, GREY, (255, 255, 255, 255), (0, 0, 0, 255)),
        (["--bits=8", "--color=#000000", "--background=#ffffff"], 8, GREY, (0, 0, 0, 255), (255, 255, 255, 255)),
    ]
    for opts, bits, ctype, on, off in cases:
        r = run([binary] + line + opts + ["-o", out])
        if not r.returncode == 0:
            check(False, "%s: written (%s)" % (" ".join(opts), r.stderr.strip()))
            continue
        p = Picture(out)
        check((p.bits, p.type) == (bits, ctype), "%s: a PNG of %d bits, colour type %d (%d, %d)"
              % (" ".join(opts), bits, ctype, p.bits, p.type))
        check(p.at(70, 10) == on and p.at(70, 2) == off and p.at(20, 10) == off,
              "%s: line %s, background %s (%s, %s)" % (" ".join(opts), on, off, p.at(70, 10), p.at(70, 2)))
    # The SVG: the background a rectangle of its colour, none without one.
    svg = os.path.join(tmp, "c.svg")
    for opts, fill in ((["--color=#ff8000", "--background=#102030", "--width=2.5", "--antialias"], "#102030"),
                       (["--background=none"], None)):
        r = run([binary] + line + opts + ["-o", svg])
        root = ET.parse(svg).getroot()
        rects = list(root.iter(SVG_NS + "rect"))
        g = root.find(SVG_NS + "g")
        check(r.returncode == 0 and [x.get("fill") for x in rects] == ([fill] if fill else []),
              "SVG %s: background %s" % (" ".join(opts), fill))
        if fill:
            check(g.get("stroke") == "#ff8000" and g.get("stroke-width") == "2.5" and g.get("stroke-linecap") == "round"
                  and g.get("stroke-linejoin") == "round", "SVG %s: colour and width attributes" % " ".join(opts))


def test_widths(binary, tmp):
    out = os.path.join(tmp, "w.png")
    # Across a straight line, without smoothing: exactly the width.
    for width in (2, 3, 4, 7):
        run([binary] + own("F", "F=F", 90, 0, 40, (101, 31)) + ["--width=%d" % width, "-o", out])
        p = Picture(out)
        across = [y for y in range(31) if p.at(70, y)[0] == 255]
        check(len(across) == width and across == list(range(across[0], across[0] + width)),
              "width %d: %d rows across a straight line (%s)" % (width, width, across))
    # Whole figures against the model: a right-angle corner (no gap, no
    # notch), a square spiral, a 25.7-degree bush.
    figures = [
        ("corner", "F+F", "F=F", 90, 0, 20, (64, 64)),
        ("spiral", "F", "F=F+FF", 90, 4, 6, (120, 120)),
        ("bush", "F", "F=F[+F]F[-F]F", 25.7, 2, 9, (140, 140)),
    ]
    for name, axiom, rule, angle, passes, length, size in figures:
        rules = [(rule[0], rule[2:])]
        segs = figure.turtle_segments(figure.rewrite(axiom, rules, passes), size[0], size[1], length, angle)
        for width in (3, 4, 6):
            run([binary] + own(axiom, rule, angle, passes, length, size) + ["--width=%d" % width, "-o", out])
            p = Picture(out)
            got = {(x, y) for y in range(p.h) for x in range(p.w) if p.at(x, y)[0] == 255}
            want = covered_model(segs, size[0], size[1], width)
            check(got == want, "%s, width %d: the pixels of round-ended lines (%d missing, %d extra)"
                  % (name, width, len(want - got), len(got - want)))
    # The corner's outer pixels: a round join covers its quarter disc.
    run([binary] + own("F+F", "F=F", 90, 0, 20, (64, 64)) + ["--width=7", "-o", out])
    p = Picture(out)
    corner = [(52 + dx, 32 - dy) for dx in range(4) for dy in range(4) if dx * dx + dy * dy <= 9]
    check(all(p.at(x, y)[0] == 255 for x, y in corner), "width 7: the corner's outer quarter is covered")


def coverage_sum(binary, tmp, args, width):
    out = os.path.join(tmp, "a.png")
    run([binary] + args + ["--antialias", "--width=%g" % width, "-o", out])
    p = Picture(out)
    return sum(p.rgba[i] for i in range(0, len(p.rgba), 4)) / 255.0


def test_smooth(binary, tmp):
    # A 45-degree line from (100, 100): its coverage sums to its area (the
    # length times the width, the round ends' disc besides) within 2 %.
    line45 = own("+F", "F=F", 45, 0, 100, (240, 240))
    x2 = y2 = 100 + int(math.cos(math.pi / 4) * 100)
    length = math.hypot(x2 - 100, y2 - 100)
    for width in (1, 2, 3.5):
        s = coverage_sum(binary, tmp, line45, width)
        area = length * width + math.pi * width * width / 4
        check(abs(s - area) <= 0.02 * area, "smooth 45-degree line, width %g: coverage %.2f against %.2f" % (width, s, area))
    # Along an axis, across the line: the width.
    out = os.path.join(tmp, "s.png")
    for width in (1, 1.5, 2, 2.5):
        run([binary] + own("F", "F=F", 90, 0, 40, (101, 21)) + ["--antialias", "--width=%g" % width, "-o", out])
        p = Picture(out)
        across = sum(p.at(70, y)[0] for y in range(21)) / 255.0
        check(abs(across - width) <= 0.02, "smooth width %g: %.3f across a straight line" % (width, across))


def test_gradient(binary, tmp):
    # Ten segments along a line: the first in --color, the last in --gradient.
    out = os.path.join(tmp, "g.png")
    r = run([binary] + own("FFFFFFFFFF", "F=F", 90, 0, 10, (221, 21)) + ["--color=#ff0000", "--gradient=#0000ff", "-o", out])
    p = Picture(out)
    check(r.returncode == 0 and p.at(112, 10) == (255, 0, 0, 255) and p.at(208, 10) == (0, 0, 255, 255),
          "gradient: first segment %s, last %s" % (p.at(112, 10), p.at(208, 10)))
    check(p.at(155, 10) == (142, 0, 113, 255), "gradient: segment 4 of 10 a 4/9 of the way (%s)" % (p.at(155, 10),))
    # The SVG: one path per colour, as many lines as the word has F.
    svg = os.path.join(tmp, "g.svg")
    for preset, passes, nf in ((2, 3, 192), (3, 4, 255)):
        r = run([binary, "-p", str(preset), "-n", str(passes), "--fit", "-s", "400x400", "--color=#ff0000",
                 "--gradient=#0000ff", "-o", svg])
        paths = list(ET.parse(svg).getroot().iter(SVG_NS + "path"))
        lines = sum(q.get("d").count("L") for q in paths)
        check(r.returncode == 0 and lines == nf and paths[0].get("stroke") == "#ff0000" and
              paths[-1].get("stroke") == "#0000ff", "row %d gradient SVG: %d lines, from #ff0000 to #0000ff (%d, %s..%s)"
              % (preset, nf, lines, paths[0].get("stroke"), paths[-1].get("stroke")))
    # The same colour at both ends is the one-colour picture.
    one = os.path.join(tmp, "g1.png")
    args = ["-p", "10", "-n", "4", "--fit", "-s", "300x300", "--antialias", "--width=2", "--color=#40c080"]
    run([binary] + args + ["-o", one])
    run([binary] + args + ["--gradient=#40c080", "-o", out])
    r = run(["compare", "-metric", "AE", one, out, "null:"])
    check(r.stderr.strip() == "0", "a gradient from a colour to itself is that colour (AE %s)" % r.stderr.strip())


def test_svg_render(binary, tmp):
    if shutil.which("rsvg-convert") is None:
        check(False, "rsvg-convert is missing (Debian package librsvg2-bin)")
        return
    png, svg, shot = (os.path.join(tmp, n) for n in ("r.png", "r.svg", "r-svg.png"))
    for args in (["-p", "3", "-n", "4", "--fit", "-s", "300x300", "--width=2.5", "--color=#ffcc00",
                  "--background=#202040"],
                 ["-p", "10", "-n", "3", "--fit", "-s", "300x300", "--width=3", "--color=#ff0000",
                  "--gradient=#00ff00"],
                 ["-p", "6", "-n", "8", "--fit", "-s", "300x200", "--width=1.5", "--background=none"]):
        run([binary] + args + ["--antialias", "-o", png])
        run([binary] + args + ["--antialias", "-o", svg])
        r = run(["rsvg-convert", svg, "-o", shot])
        a, b = Picture(png), Picture(shot)
        # Within antialiasing: the mean difference of a channel under 1 %, and
        # hardly a pixel off by more than a quarter (colours weighed by their
        # alpha: a transparent pixel's colour is no part of the picture).
        def weighed(rgba):
            return [v if i % 4 == 3 else v * rgba[i | 3] // 255 for i, v in enumerate(rgba)]
        diff = [abs(x - y) for x, y in zip(weighed(a.rgba), weighed(b.rgba))]
        mean = sum(diff) / len(diff) / 255.0
        far = sum(1 for d in diff if d > 64) / len(diff)
        check(r.returncode == 0 and (a.w, a.h) == (b.w, b.h) and mean < 0.01 and far < 0.002,
              "%s: the SVG rendered by rsvg-convert matches the PNG (mean %.4f, far %.4f)" % (" ".join(args), mean, far))


def test_fit(binary, tmp):
    # A thick figure fitted keeps its margin: no covered pixel closer than
    # the margin to an edge, and --measure names a shorter length than for
    # thin lines.
    out = os.path.join(tmp, "f.png")
    for width in (1, 9, 20):
        base = [binary, "-p", "4", "-n", "3", "--margin=10", "-s", "400x300", "--width=%d" % width]
        r = run(base + ["--fit", "-o", out])
        length = int(run(base + ["--measure"]).stdout.split("z --fit: ")[1].split()[0])
        p = Picture(out)
        on = [(x, y) for y in range(p.h) for x in range(p.w) if p.at(x, y)[0]]
        xs, ys = [x for x, _ in on], [y for _, y in on]
        bw, bh = max(xs) - min(xs), max(ys) - min(ys)
        # Reached: one more pixel of length would add the figure's size in segments.
        full = 379 - bw <= (bw - width) / length + 2 or 279 - bh <= (bh - width) / length + 2
        check(r.returncode == 0 and min(xs) >= 10 and max(xs) <= 389 and min(ys) >= 10 and max(ys) <= 289 and full,
              "fit, width %d: length %d, covered %d..%d x %d..%d, margin 10 kept and reached"
              % (width, length, min(xs), max(xs), min(ys), max(ys)))
    m1 = run([binary, "-p", "4", "-n", "3", "-s", "400x300", "--measure"]).stdout
    m20 = run([binary, "-p", "4", "-n", "3", "-s", "400x300", "--measure", "--width=20"]).stdout
    n1 = [int(l.split(": ")[1]) for l in m1.splitlines()[1:]]
    n20 = [int(l.split(": ")[1]) for l in m20.splitlines()[1:]]
    check(all(b < a for a, b in zip(n1, n20)), "--measure --width=20 names shorter lengths (%s against %s)" % (n20, n1))


def test_bad_values(binary, tmp):
    out = os.path.join(tmp, "b", "x.png")
    os.mkdir(os.path.dirname(out))
    base = ["-p", "3", "-n", "2", "-l", "5", "-o", out]
    for opts in (["--color=red"], ["--color=#12345"], ["--color=#1234567"], ["--color=#gg0000"], ["--color=ff0000"],
                 ["--color="], ["--background=transparent"], ["--background=#fff"], ["--gradient=#00"],
                 ["--width=0"], ["--width=-1"], ["--width=1000.5", "--antialias"], ["--width=abc"], ["--width=1e1"],
                 ["--width= 2"], ["--width=1.5"], ["--width=nan", "--antialias"], ["--bits=1", "--antialias"],
                 ["--bits=1", "--color=#ff0000"], ["--bits=1", "--background=none"], ["--antialias=1"]):
        r = run([binary] + base + opts)
        check(r.returncode == 2 and len(r.stderr.splitlines()) == 1 and not os.listdir(os.path.dirname(out)),
              "bad %s: status 2, one line, no file (%d, %r)" % (" ".join(opts), r.returncode, r.stderr.strip()))
    r = run([binary, "-p", "3", "-n", "2", "--measure", "--color=#ff0000"])
    check(r.returncode == 2, "--measure with --color: status 2")
    for opts in (["--width=1000"], ["--width=0.1", "--antialias"], ["--color=#ABCDEF", "--gradient=#abcdef"],
                 ["--bits=1", "--color=#000000", "--background=#ffffff", "--width=5"]):
        r = run([binary] + base + opts)
        check(r.returncode == 0 and os.path.exists(out), "%s: written" % " ".join(opts))
        if os.path.exists(out):
            os.remove(out)


def test_memory(binary, tmp):
    # With too little memory to get, the picture is refused (status 1, one
    # line), never killed.
    out = os.path.join(tmp, "m.png")
    r = run(["sh", "-c", 'ulimit -v 400000; exec "$0" "$@"', binary, "-p", "3", "-n", "5", "-l", "9",
             "-s", "16384x16384", "--gradient=#ff0000", "-o", out])
    if "AddressSanitizer" in r.stderr and "ulimit -v" in r.stderr:
        print("skip a 16384x16384 gradient in 400 MB: AddressSanitizer needs more address space", flush=True)
        return
    check(r.returncode == 1 and len(r.stderr.splitlines()) == 1 and not os.path.exists(out),
          "a 16384x16384 gradient in 400 MB: status 1, %r" % r.stderr.strip())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    a = ap.parse_args()
    for tool in ("identify", "convert", "compare"):
        if shutil.which(tool) is None:
            sys.exit("styl.py: %s is missing (Debian package imagemagick)" % tool)
    binary = os.path.abspath(a.binary)
    tmp = tempfile.mkdtemp(prefix="fraktale-styl-")
    try:
        test_default_bytes(binary, tmp)
        test_colours(binary, tmp)
        test_widths(binary, tmp)
        test_smooth(binary, tmp)
        test_gradient(binary, tmp)
        test_svg_render(binary, tmp)
        test_fit(binary, tmp)
        test_bad_values(binary, tmp)
        test_memory(binary, tmp)
    finally:
        shutil.rmtree(tmp)
    if failures:
        print("%d FAILED" % len(failures))
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""What a figure should look like, worked out on its own from the rules, and
the comparison of a screenshot with it.

The turtle here repeats the program's arithmetic step by step (float32 where
the program keeps floats), so the expected segments are exact; the
comparison still allows a pixel of slack, as two line rasterisers may round a
slanted segment differently."""

import math
import struct
import zlib

PI = 3.141592653589793


def f32(x):
    """Rounds a Python float to the nearest float32."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def rewrite(axiom, rules, passes):
    """The word after `passes` passes; `rules` is [(symbol, replacement), ...]
    in order of priority, only a symbol's first character counts."""
    table = {}
    for symbol, replacement in rules:
        table.setdefault(symbol[0], replacement)
    word = axiom
    for _ in range(passes):
        word = "".join(table.get(c, c) for c in word)
    return word


def turtle_segments(word, width, height, length, angle):
    """Segments (x1, y1, x2, y2) in screen pixels, in drawing order."""
    turn = f32(angle)
    px = f32(float(width // 2))
    py = f32(float(height // 2))
    heading = f32(0.0)

    def step(k):
        r = float(k) * PI / 180
        return f32(math.cos(r) * length), f32(math.sin(r) * length)

    b, a = step(heading)
    stack = []
    segments = []
    for c in word:
        if c == "F" or c == "f":
            nx = f32(px + b)
            ny = f32(py + a)
            if c == "F":
                segments.append((int(px), int(py), int(nx), int(ny)))
            px, py = nx, ny
        elif c == "+":
            heading = f32(heading + turn)
            b, a = step(heading)
        elif c == "-":
            heading = f32(heading - turn)
            b, a = step(heading)
        elif c == "[":
            stack.append((int(px), int(py), heading))
        elif c == "]" and stack:
            x, y, heading = stack.pop()
            px, py = f32(float(x)), f32(float(y))
            b, a = step(heading)
    return segments


def segment_points(x1, y1, x2, y2):
    """The pixels of a segment, both ends included (a plain DDA)."""
    dx, dy = x2 - x1, y2 - y1
    n = max(abs(dx), abs(dy))
    if n == 0:
        return [(x1, y1)]
    # round half away from zero, the same way in every direction
    def rnd(v):
        return int(math.floor(v + 0.5)) if v >= 0 else -int(math.floor(-v + 0.5))
    return [(x1 + rnd(dx * i / n), y1 + rnd(dy * i / n)) for i in range(n + 1)]


def axis_aligned(segments):
    return all(x1 == x2 or y1 == y2 for x1, y1, x2, y2 in segments)


class Expected:
    """The expected picture of a set of segments on a width x height screen."""

    def __init__(self, segments, width, height):
        self.segments = segments
        self.width = width
        self.height = height
        self.exact = bytearray(width * height)   # the segments' own pixels
        self.near = bytearray(width * height)    # the same, grown by a pixel
        for s in segments:
            for x, y in segment_points(*s):
                if 0 <= x < width and 0 <= y < height:
                    self.exact[y * width + x] = 1
                for yy in range(max(y - 1, 0), min(y + 2, height)):
                    row = yy * width
                    for xx in range(max(x - 1, 0), min(x + 2, width)):
                        self.near[row + xx] = 1

    def pixel_count(self):
        return sum(self.exact)


def compare(expected, shot, strict=None):
    """Problems (a list of strings, empty when the picture is right) of a
    screenshot `shot` (see harness.Screenshot) against `expected`.

    Every segment must be drawn (each of its pixels, but those within a pixel
    of its ends, has a white pixel within a pixel of it), nothing may be drawn
    away from the segments (each white pixel lies within a pixel of one), and
    the picture is black and white only. With `strict` (the default when all
    segments are horizontal or vertical, which any rasteriser draws alike) the
    white pixels must be exactly the segments' pixels."""
    w, h = expected.width, expected.height
    problems = []
    if (shot.width, shot.height) != (w, h):
        return ["screenshot is %dx%d, expected %dx%d" % (shot.width, shot.height, w, h)]
    if shot.other:
        x, y = shot.other[0] % w, shot.other[0] // w
        problems.append("%d pixels neither black nor white, the first at (%d,%d)" % (len(shot.other), x, y))
    white = shot.white
    lit = bytearray(w * h)
    for i in white:
        lit[i] = 1

    missing = []
    for s in expected.segments:
        x1, y1, x2, y2 = s
        for x, y in segment_points(*s):
            if max(abs(x - x1), abs(y - y1)) <= 1 or max(abs(x - x2), abs(y - y2)) <= 1:
                continue
            if not (1 <= x < w - 1 and 1 <= y < h - 1):
                continue
            i = y * w + x
            if not (lit[i] or lit[i - 1] or lit[i + 1] or lit[i - w] or lit[i + w] or
                    lit[i - w - 1] or lit[i - w + 1] or lit[i + w - 1] or lit[i + w + 1]):
                missing.append((x, y, s))
    if missing:
        x, y, s = missing[0]
        problems.append("%d pixels of the figure not drawn, the first at (%d,%d) on segment %s"
                        % (len(missing), x, y, s))

    near = expected.near
    stray = [i for i in white if not near[i]]
    if stray:
        problems.append("%d white pixels away from every segment, the first at (%d,%d)"
                        % (len(stray), stray[0] % w, stray[0] // w))

    if strict is None:
        strict = axis_aligned(expected.segments)
    if strict and not problems:
        exact = expected.exact
        extra = [i for i in white if not exact[i]]
        lacking = expected.pixel_count() - (len(white) - len(extra))
        if extra or lacking:
            first = extra[0] if extra else next(i for i in range(w * h) if exact[i] and not lit[i])
            problems.append("pixels differ from the exact segments: %d extra, %d lacking, the first at (%d,%d)"
                            % (len(extra), lacking, first % w, first // w))
    return problems


def write_png(path, width, height, rgb):
    """Writes an 8-bit RGB picture (bytes, row by row) as a PNG."""
    raw = bytearray()
    stride = width * 3
    for y in range(height):
        raw.append(0)
        raw += rgb[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 6)))
        f.write(chunk(b"IEND", b""))


def write_difference(path, expected, shot):
    """A picture of a comparison: white where both agree, red where the
    figure lacks a pixel, green where a pixel is drawn that should not be,
    dark grey for the expected pixels' one-pixel margin."""
    w, h = expected.width, expected.height
    rgb = bytearray(w * h * 3)
    lit = bytearray(w * h)
    for i in shot.white:
        lit[i] = 1
    for i in range(w * h):
        e, n, l = expected.exact[i], expected.near[i], lit[i]
        if l and e:
            c = (255, 255, 255)
        elif e:
            c = (255, 0, 0)
        elif l:
            c = (0, 255, 0) if not n else (160, 160, 160)
        elif n:
            c = (40, 40, 40)
        else:
            continue
        rgb[3 * i:3 * i + 3] = bytes(c)
    write_png(path, w, h, rgb)

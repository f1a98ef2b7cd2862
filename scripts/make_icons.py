#!/usr/bin/env python3
"""Draws the program's built-in pictures and writes them as XPM text.

    python3 scripts/make_icons.py

writes
    gui/app/kivgui_xpm.h                          the application icon (100 x 100, 2 chars a pixel)
    gui/boxes/bitmaps/info.xpm         information sign (32 x 32, 2 chars a pixel)
    gui/boxes/bitmaps/question.xpm     question sign (48 x 48, 1 char a pixel)
    gui/boxes/bitmaps/exclamation.xpm  warning sign (48 x 48, 1 char a pixel)

Every picture is a stack of flat-coloured shapes, each described by a test of whether a
point lies inside it. A pixel is the average of a grid of samples over its square, which
gives smooth edges; a pixel whose samples mostly miss every shape is transparent. The
output depends on nothing but this file, so running it again gives the same bytes.
"""

import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ---------------------------------------------------------------- shapes


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy) if (dx or dy) else 0.0
    t = min(max(t, 0.0), 1.0)
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def capsule(ax, ay, bx, by, r):
    """A stroke of width 2r between two points, with round ends."""
    return lambda x, y: segment_distance(x, y, ax, ay, bx, by) <= r


def polyline(points, r):
    """A stroke of width 2r along a path of points, with round joints."""
    pieces = [capsule(*points[i], *points[i + 1], r) for i in range(len(points) - 1)]
    return lambda x, y: any(p(x, y) for p in pieces)


def tapered(ax, ay, ra, bx, by, rb):
    """A stroke from a (radius ra) to b (radius rb): the hull of two circles."""

    def inside(x, y):
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy
        t = min(max(((x - ax) * dx + (y - ay) * dy) / length2, 0.0), 1.0)
        r = ra + (rb - ra) * t
        return math.hypot(x - ax - t * dx, y - ay - t * dy) <= r

    return inside


def convex_polygon(points, grow=0.0):
    """A convex polygon, its corners rounded by growing it by grow."""
    n = len(points)

    def inside(x, y):
        sign = 0
        inner = True
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax)
            if cross != 0:
                s = 1 if cross > 0 else -1
                if sign == 0:
                    sign = s
                elif s != sign:
                    inner = False
                    break
        if inner:
            return True
        return min(segment_distance(x, y, *points[i], *points[(i + 1) % n])
                   for i in range(n)) <= grow

    return inside


def arc(cx, cy, radius, half_width, start_deg, end_deg):
    """A ring piece from start_deg to end_deg (counter-clockwise on screen, 0 = east),
    with round ends."""
    a0, a1 = math.radians(start_deg), math.radians(end_deg)
    ends = [(cx + radius * math.cos(a), cy - radius * math.sin(a)) for a in (a0, a1)]

    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.atan2(cy - y, x - cx)
        span = (a1 - a0) % (2 * math.pi)
        if abs(d - radius) <= half_width and (a - a0) % (2 * math.pi) <= span:
            return True
        return any(math.hypot(x - ex, y - ey) <= half_width for ex, ey in ends)

    return inside


def placed(shape, offset, size, design):
    """shape, drawn on a design x design canvas, placed as a size x size square at
    (offset, offset)."""
    k = design / size
    return lambda x, y: shape((x - offset) * k, (y - offset) * k)


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


# ---------------------------------------------------------------- rendering


def hexrgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def render(width, height, layers, samples):
    """layers: (shape, colour) pairs, the last one on top; colour is an (r, g, b) triple or
    a function of the point. Returns rows of pixels, each an (r, g, b) triple or None."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            hits, r, g, b = 0, 0.0, 0.0, 0.0
            for sy in range(samples):
                for sx in range(samples):
                    x = px + (sx + 0.5) / samples
                    y = py + (sy + 0.5) / samples
                    for shape, colour in reversed(layers):
                        if shape(x, y):
                            c = colour(x, y) if callable(colour) else colour
                            r, g, b = r + c[0], g + c[1], b + c[2]
                            hits += 1
                            break
            if hits * 2 < samples * samples:
                row.append(None)
            else:
                row.append(tuple(int(round(v / hits)) for v in (r, g, b)))
        rows.append(row)
    return rows


# Characters for colour codes: printable, without the quote and the backslash that would
# end or escape a C string, and without the blank kept for transparency.
CODE_CHARS = "".join(chr(c) for c in range(33, 127) if chr(c) not in "\"\\")


def to_xpm(name, rows, chars_per_pixel, header_comment):
    colours = sorted({p for row in rows for p in row if p is not None})
    codes = {}
    for i, colour in enumerate(colours):
        code = ""
        k = i
        for _ in range(chars_per_pixel):
            code = CODE_CHARS[k % len(CODE_CHARS)] + code
            k //= len(CODE_CHARS)
        if k:
            sys.exit("%s: %d colours do not fit in %d character(s) a pixel"
                     % (name, len(colours), chars_per_pixel))
        codes[colour] = code
    transparent = " " * chars_per_pixel
    has_transparent = any(p is None for row in rows for p in row)
    lines = ['"%d %d %d %d"' % (len(rows[0]), len(rows), len(colours) + has_transparent,
                                chars_per_pixel)]
    if has_transparent:
        lines.append('"%s c None"' % transparent)
    for colour in colours:
        lines.append('"%s c #%02X%02X%02X"' % ((codes[colour],) + colour))
    for row in rows:
        lines.append('"' + "".join(transparent if p is None else codes[p] for p in row) + '"')
    return header_comment, name, lines, len(colours)


def write_xpm_file(path, xpm):
    comment, name, lines, _ = xpm
    with open(path, "w") as out:
        out.write("/* XPM */\n/* %s Made by scripts/make_icons.py. */\n" % comment)
        out.write("static const char* const %s[] = {\n" % name)
        out.write(",\n".join(lines))
        out.write("};\n")


def write_header(path, guard, xpm):
    comment, name, lines, _ = xpm
    with open(path, "w") as out:
        out.write("// %s\n// Made by scripts/make_icons.py; run it again instead of editing.\n"
                  % comment)
        out.write("#ifndef %s\n#define %s\n\n" % (guard, guard))
        out.write("// XPM picture text.\n")
        out.write("inline const char* const %s[] = {\n" % name)
        out.write(",\n".join(lines))
        out.write("};\n\n#endif\n")


# ---------------------------------------------------------------- the application icon

# The default colour scale of the heatmap: yellow, red, magenta, blue from low to high.
SCALE = [(255, 255, 0), (255, 0, 0), (255, 0, 255), (0, 0, 255)]


def scale_colour(v):
    v = min(max(v, 0.0), 1.0) * (len(SCALE) - 1)
    i = min(int(v), len(SCALE) - 2)
    t = v - i
    return tuple(int(round(SCALE[i][k] + (SCALE[i + 1][k] - SCALE[i][k]) * t)) for k in range(3))


def application_icon():
    """A tile with a small block-structured heatmap and the population tree along its top
    and left edges: the program's main display in miniature."""
    ink = hexrgb("#2E3B4E")
    tile = hexrgb("#F6F3EC")
    groups = [5, 4, 3, 4]  # individuals per population
    n = sum(groups)
    x0, x1 = 36.0, 92.0  # the heatmap square, on both axes
    cell = (x1 - x0) / n
    starts = [sum(groups[:i]) for i in range(len(groups))]
    member = [g for g, size in enumerate(groups) for _ in range(size)]

    def value(i, j):
        # Copying concentrated within populations, a little between the first two and the
        # last two, and a fixed pseudo-random wobble so that cells differ.
        wobble = ((i * 7 + j * 13 + i * j * 3) % 11) / 11.0
        gi, gj = member[i], member[j]
        if gi == gj:
            return 0.72 + 0.28 * wobble
        if gi // 2 == gj // 2:
            return 0.30 + 0.2 * wobble
        return 0.02 + 0.12 * wobble

    def heat(x, y):
        i = min(int((y - x0) / cell), n - 1)
        j = min(int((x - x0) / cell), n - 1)
        return scale_colour(value(i, j))

    # The tree over the four populations, ((0,1),(2,3)), as a dendrogram whose leaves point
    # at the middle of each block. depth: 0 at the heatmap's edge, growing outwards.
    centres = [x0 + (starts[g] + groups[g] / 2.0) * cell for g in range(len(groups))]
    edge, leaf, inner, root = 33.0, 27.0, 19.0, 10.0
    left_join = (centres[0] + centres[1]) / 2
    right_join = (centres[2] + centres[3]) / 2
    tree_paths = [
        [(centres[0], edge), (centres[0], inner), (centres[1], inner), (centres[1], edge)],
        [(centres[2], edge), (centres[2], leaf), (centres[3], leaf), (centres[3], edge)],
        [(left_join, inner), (left_join, root), (right_join, root), (right_join, leaf)],
        [((left_join + right_join) / 2, root), ((left_join + right_join) / 2, root - 4)],
    ]
    strokes = []
    for path in tree_paths:
        strokes.append(polyline(path, 1.35))
        strokes.append(polyline([(y, x) for x, y in path], 1.35))  # the same tree on the left
    layers = [
        (rounded_rect(2, 2, 98, 98, 15), ink),
        (rounded_rect(4.5, 4.5, 95.5, 95.5, 12.5), tile),
        (rect(x0 - 1.2, x0 - 1.2, x1 + 1.2, x1 + 1.2), ink),
        (rect(x0, x0, x1, x1), heat),
        (union(*strokes), ink),
    ]
    return render(100, 100, layers, 4)


# ---------------------------------------------------------------- the message-box signs


def information_sign():
    """A blue speech bubble holding a white letter i."""
    outline, fill, light = hexrgb("#1D4F8C"), hexrgb("#3A7BD5"), hexrgb("#FFFFFF")
    bubble = union(rounded_rect(1.5, 1.5, 30.5, 25, 7),
                   convex_polygon([(6, 22), (14, 22), (4.5, 30.5)], 0.6))
    inner = union(rounded_rect(3, 3, 29, 23.5, 5.6),
                  convex_polygon([(7.4, 21.5), (12.2, 21.5), (6.2, 27.6)]))
    letter = union(circle(16, 7.6, 2.3),
                   rounded_rect(14.1, 11.2, 17.9, 20.4, 1.0),
                   rounded_rect(12.4, 11.2, 16.5, 13.0, 0.8),
                   rounded_rect(12.4, 18.7, 19.6, 20.5, 0.8))
    return render(32, 32, [(bubble, outline), (inner, fill), (letter, light)], 4)


def centred_in_32(layers):
    """The message box shows its sign in a 32 x 32 control, centred, whatever the picture's
    size: the 48 x 48 signs keep their glyph in the middle 32 x 32 pixels so that it shows
    whole."""
    return [(placed(shape, 8, 32, 48), colour) for shape, colour in layers]


def question_sign():
    """A green round bubble holding a white question mark."""
    outline, fill, light = hexrgb("#1E6B3A"), hexrgb("#35A35A"), hexrgb("#FFFFFF")
    bubble = union(circle(24, 22, 21.5), convex_polygon([(8, 34), (18, 40), (5, 46.5)], 0.6))
    inner = union(circle(24, 22, 19.5), convex_polygon([(9.6, 34.6), (16.6, 38.8), (7.6, 43.4)]))
    hook = arc(24, 16.5, 7.0, 2.6, -60, 190)
    stem = polyline([(24 + 7.0 * math.cos(math.radians(-60)),
                      16.5 + 7.0 * math.sin(math.radians(60))), (24, 26.5), (24, 28.5)], 2.6)
    dot = circle(24, 34.5, 2.9)
    return render(48, 48, centred_in_32([(bubble, outline), (inner, fill),
                                         (union(hook, stem, dot), light)]), 4)


def exclamation_sign():
    """An amber warning triangle holding a black exclamation mark."""
    outline, fill, dark = hexrgb("#8A5A00"), hexrgb("#F5B800"), hexrgb("#1A1A1A")
    corners = [(24, 4.5), (44.5, 41.5), (3.5, 41.5)]
    inset = [(24, 8.8), (40.6, 39.0), (7.4, 39.0)]
    triangle = convex_polygon(corners, 2.2)
    inner = convex_polygon(inset, 0.8)
    mark = union(tapered(24, 16.5, 2.9, 24, 29.5, 1.8), circle(24, 34.8, 2.5))
    return render(48, 48, centred_in_32([(triangle, outline), (inner, fill), (mark, dark)]), 4)


def main():
    bitmaps = os.path.join(ROOT, "gui", "messageboxex", "bitmaps")
    os.makedirs(bitmaps, exist_ok=True)
    write_header(os.path.join(ROOT, "gui", "kivgui_xpm.h"), "KIV_GUI_KIVGUI_XPM_H",
                 to_xpm("kivgui_xpm", application_icon(), 2,
                        "The application icon of every frame: a heatmap with its trees."))
    for file_name, name, rows, chars in [
        ("info.xpm", "info_xpm", information_sign(), 2),
        ("question.xpm", "question_xpm", question_sign(), 1),
        ("exclamation.xpm", "exclamation_xpm", exclamation_sign(), 1),
    ]:
        xpm = to_xpm(name, rows, chars, "Message-box sign %s." % name)
        write_xpm_file(os.path.join(bitmaps, file_name), xpm)
        print("%s: %d colours" % (file_name, xpm[3]))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the embedded PNG images of the application into resources/.

Every image is a simple flat drawing made of a few anti-aliased shapes, at the exact pixel size
the views are laid out for. Only the Python standard library is used (PNGs are written with zlib
and struct). The generated files are committed; the build never runs this script.

    python3 tools/make_images.py            # writes every image
    python3 tools/make_images.py Done_png   # writes only the named ones
"""

import math
import os
import struct
import sys
import zlib

RESOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")


# ----------------------------------------------------------------------------------------------
# PNG writing


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(width, height, rgba):
    """8-bit RGBA PNG, no interlace, filter 0 on every row."""
    stride = width * 4
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw += rgba[y * stride:(y + 1) * stride]
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b""))


# ----------------------------------------------------------------------------------------------
# Shapes: a signed distance function (negative inside, in design units) and a bounding box.


class Shape:
    def __init__(self, sdf, box):
        self.sdf = sdf
        self.box = box  # (x0, y0, x1, y1) in design units

    def __or__(self, other):
        a, b = self.sdf, other.sdf
        return Shape(lambda x, y: min(a(x, y), b(x, y)), union_box(self.box, other.box))

    def __sub__(self, other):
        a, b = self.sdf, other.sdf
        return Shape(lambda x, y: max(a(x, y), -b(x, y)), self.box)

    def __and__(self, other):
        a, b = self.sdf, other.sdf
        box = (max(self.box[0], other.box[0]), max(self.box[1], other.box[1]),
               min(self.box[2], other.box[2]), min(self.box[3], other.box[3]))
        return Shape(lambda x, y: max(a(x, y), b(x, y)), box)

    def rounded(self, radius):
        """The shape grown by radius, with rounded corners."""
        f = self.sdf
        return Shape(lambda x, y: f(x, y) - radius, grow(self.box, radius))

    def outline(self, width):
        """The shape's border as a line of the given width."""
        f, half = self.sdf, width / 2.0
        return Shape(lambda x, y: abs(f(x, y)) - half, grow(self.box, half))


def union_box(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def grow(box, d):
    return (box[0] - d, box[1] - d, box[2] + d, box[3] + d)


def union(*shapes):
    result = shapes[0]
    for s in shapes[1:]:
        result = result | s
    return result


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ring(cx, cy, r, width):
    return circle(cx, cy, r).outline(width)


def rect(x0, y0, x1, y1, radius=0.0):
    cx, cy, hx, hy = (x0 + x1) / 2.0, (y0 + y1) / 2.0, (x1 - x0) / 2.0, (y1 - y0) / 2.0
    radius = min(radius, hx, hy)

    def sdf(x, y):
        qx = abs(x - cx) - hx + radius
        qy = abs(y - cy) - hy + radius
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius

    return Shape(sdf, (x0, y0, x1, y1))


def segment(ax, ay, bx, by, width):
    half = width / 2.0
    ex, ey = bx - ax, by - ay
    length2 = ex * ex + ey * ey or 1e-9

    def sdf(x, y):
        wx, wy = x - ax, y - ay
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / length2))
        return math.hypot(wx - ex * t, wy - ey * t) - half

    return Shape(sdf, (min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half))


def polyline(points, width):
    return union(*[segment(*points[i], *points[i + 1], width) for i in range(len(points) - 1)])


def polygon(points):
    pts = list(points)

    def sdf(x, y):
        d = (x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2
        sign = 1.0
        j = len(pts) - 1
        for i in range(len(pts)):
            vix, viy = pts[i]
            vjx, vjy = pts[j]
            ex, ey = vjx - vix, vjy - viy
            wx, wy = x - vix, y - viy
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / ((ex * ex + ey * ey) or 1e-9)))
            bx, by = wx - ex * t, wy - ey * t
            d = min(d, bx * bx + by * by)
            c1, c2, c3 = y >= viy, y < vjy, ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                sign = -sign
            j = i
        return sign * math.sqrt(d)

    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(sdf, (min(xs), min(ys), max(xs), max(ys)))


def arc(cx, cy, r, width, start, sweep):
    """A line along a circle from angle start (degrees, 0 = right, 90 = down) over sweep degrees
    clockwise on screen, with round ends."""
    half = width / 2.0
    a0 = math.radians(start)
    a1 = math.radians(start + sweep)
    p0 = (cx + r * math.cos(a0), cy + r * math.sin(a0))
    p1 = (cx + r * math.cos(a1), cy + r * math.sin(a1))

    def sdf(x, y):
        angle = math.degrees(math.atan2(y - cy, x - cx))
        if (angle - start) % 360.0 <= sweep:
            return abs(math.hypot(x - cx, y - cy) - r) - half
        return min(math.hypot(x - p0[0], y - p0[1]), math.hypot(x - p1[0], y - p1[1])) - half

    return Shape(sdf, (cx - r - half, cy - r - half, cx + r + half, cy + r + half))


def arc_end(cx, cy, r, start, sweep):
    """End point and clockwise tangent direction of an arc."""
    a = math.radians(start + sweep)
    return (cx + r * math.cos(a), cy + r * math.sin(a)), (-math.sin(a), math.cos(a))


def arrow_head(tip_x, tip_y, dx, dy, length, half_width):
    """Triangle pointing along (dx, dy) with its tip at (tip_x, tip_y)."""
    norm = math.hypot(dx, dy)
    dx, dy = dx / norm, dy / norm
    bx, by = tip_x - dx * length, tip_y - dy * length
    return polygon([(tip_x, tip_y), (bx - dy * half_width, by + dx * half_width),
                    (bx + dy * half_width, by - dx * half_width)])


def regular_polygon(cx, cy, r, sides, rotation=0.0):
    return polygon([(cx + r * math.cos(math.radians(rotation + 360.0 * i / sides)),
                     cy + r * math.sin(math.radians(rotation + 360.0 * i / sides)))
                    for i in range(sides)])


def gear(cx, cy, r_outer, r_inner, teeth):
    points = []
    for i in range(teeth):
        base = 360.0 * i / teeth
        step = 360.0 / teeth
        for angle, radius in ((base, r_inner), (base + step * 0.2, r_outer),
                              (base + step * 0.5, r_outer), (base + step * 0.7, r_inner)):
            points.append((cx + radius * math.cos(math.radians(angle)),
                           cy + radius * math.sin(math.radians(angle))))
    return polygon(points)


# ----------------------------------------------------------------------------------------------
# Canvas


def rgba(hex_text, alpha=255):
    value = int(hex_text.lstrip("#"), 16)
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255, alpha)


class Canvas:
    """RGBA pixels; shapes are given in design units mapped to pixels by scale and offset."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = bytearray(bytes(background) * (width * height))
        self.scale, self.ox, self.oy = 1.0, 0.0, 0.0

    def units(self, design_width, design_height):
        """Fits a design area of the given size into the canvas, centred, keeping proportions."""
        self.scale = min(self.width / design_width, self.height / design_height)
        self.ox = (self.width - design_width * self.scale) / 2.0
        self.oy = (self.height - design_height * self.scale) / 2.0
        return self

    def fill(self, shape, colour):
        s, ox, oy = self.scale, self.ox, self.oy
        x0 = max(0, int(math.floor(shape.box[0] * s + ox)) - 1)
        y0 = max(0, int(math.floor(shape.box[1] * s + oy)) - 1)
        x1 = min(self.width, int(math.ceil(shape.box[2] * s + ox)) + 1)
        y1 = min(self.height, int(math.ceil(shape.box[3] * s + oy)) + 1)
        sdf, px = shape.sdf, self.pixels
        cr, cg, cb, ca = colour
        for y in range(y0, y1):
            uy = (y + 0.5 - oy) / s
            row = y * self.width
            for x in range(x0, x1):
                cover = 0.5 - sdf((x + 0.5 - ox) / s, uy) * s
                if cover <= 0.0:
                    continue
                src_a = ca / 255.0 * min(cover, 1.0)
                i = (row + x) * 4
                dst_a = px[i + 3] / 255.0
                out_a = src_a + dst_a * (1.0 - src_a)
                if out_a <= 0.0:
                    continue
                keep = dst_a * (1.0 - src_a)
                px[i] = int(round((cr * src_a + px[i] * keep) / out_a))
                px[i + 1] = int(round((cg * src_a + px[i + 1] * keep) / out_a))
                px[i + 2] = int(round((cb * src_a + px[i + 2] * keep) / out_a))
                px[i + 3] = int(round(out_a * 255.0))
        return self

    def png(self):
        return encode_png(self.width, self.height, self.pixels)


# ----------------------------------------------------------------------------------------------
# Colours

WHITE = rgba("ffffff")
BLACK = rgba("000000")
DARK = rgba("2b2b2b")
GREY = rgba("7a7a7a")
LIGHT = rgba("d8d8d8")
RED = rgba("d62b2b")
ORANGE = rgba("f08a1c")
YELLOW = rgba("f5c518")
GREEN = rgba("2fa84f")
BLUE = rgba("2f73c9")
METAL = rgba("b9bec4")


# ----------------------------------------------------------------------------------------------
# Icon parts shared by several images (design area 100 x 100 unless said otherwise)


def exclamation(c, colour, top=34, bottom=66, dot=80, width=10):
    c.fill(segment(50, top, 50, bottom, width), colour)
    c.fill(circle(50, dot, width * 0.6), colour)


def warning_triangle(c, colour, mark):
    c.fill(polygon([(50, 13), (89, 84), (11, 84)]).rounded(6), colour)
    exclamation(c, mark, top=36, bottom=64, dot=77, width=9)


def check_mark(c, colour, width=10):
    c.fill(polyline([(27, 52), (43, 68), (74, 34)], width), colour)


def cross_mark(c, colour, width=10):
    c.fill(segment(32, 32, 68, 68, width) | segment(68, 32, 32, 68, width), colour)


def refresh_arrow(c, colour, r=30, width=10):
    c.fill(arc(50, 50, r, width, 300, 280), colour)
    (ex, ey), (dx, dy) = arc_end(50, 50, r, 300, 280)
    c.fill(arrow_head(ex + dx * 10, ey + dy * 10, dx, dy, 18, 13), colour)


def padlock(c, body, shackle, open_lock=False):
    if open_lock:
        c.fill(arc(70, 28, 20, 9, 180, 180) | segment(50, 28, 50, 52, 9) | segment(90, 28, 90, 34, 9), shackle)
    else:
        c.fill(arc(50, 40, 20, 9, 180, 180) | segment(30, 40, 30, 52, 9) | segment(70, 40, 70, 52, 9), shackle)
    c.fill(rect(20, 48, 80, 94, 7), body)
    c.fill(circle(50, 66, 6) | rect(47, 66, 53, 82, 2), rgba("3a2a00"))


def speaker_body(c, colour, x=0.0):
    c.fill(polygon([(14 + x, 38), (30 + x, 38), (52 + x, 18), (52 + x, 82), (30 + x, 62), (14 + x, 62)]),
           colour)


def node_network(c, colour, node, width=6):
    c.fill(segment(50, 28, 22, 74, width) | segment(50, 28, 78, 74, width) | segment(22, 74, 78, 74, width),
           colour)
    for cx, cy in ((50, 26), (22, 74), (78, 74)):
        c.fill(rect(cx - 12, cy - 12, cx + 12, cy + 12, 3), node)


# ----------------------------------------------------------------------------------------------
# The images, by resource name. Each function returns a finished canvas.


def alert(w, h):
    c = Canvas(w, h).units(100, 100)
    warning_triangle(c, ORANGE, WHITE)
    return c


def refresh(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(circle(50, 50, 48), BLUE)
    refresh_arrow(c, WHITE)
    return c


def help_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(circle(50, 50, 48), BLUE)
    c.fill(arc(50, 36, 15, 10, 180, 225) | segment(50, 53, 50, 62, 10), WHITE)
    c.fill(circle(50, 77, 6.5), WHITE)
    return c


def padlock_image(open_lock):
    def draw(w, h):
        c = Canvas(w, h).units(100, 100)
        padlock(c, YELLOW, GREY, open_lock)
        return c
    return draw


def lock_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    padlock(c, YELLOW, GREY)
    return c


def about_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(circle(50, 50, 46), BLUE)
    c.fill(circle(50, 28, 7) | rect(43, 42, 57, 78, 3), WHITE)
    return c


def config_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(gear(50, 50, 46, 34, 8) - circle(50, 50, 14), GREY)
    return c


def done_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(circle(50, 50, 46), GREEN)
    check_mark(c, WHITE, 11)
    return c


def network_config_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    node_network(c, GREY, BLUE, 7)
    return c


def screens_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(rect(6, 14, 66, 58, 4), DARK)
    c.fill(rect(11, 19, 61, 53, 1), rgba("6fa8e8"))
    c.fill(rect(34, 36, 94, 80, 4), DARK)
    c.fill(rect(39, 41, 89, 75, 1), BLUE)
    c.fill(rect(56, 80, 72, 88) | rect(48, 86, 80, 92, 2), DARK)
    return c


def logo_wide(w, h):
    """White mark on black: a ring with a level meter beside it."""
    c = Canvas(w, h, BLACK).units(3840, 904)
    c.fill(ring(452, 452, 300, 90), WHITE)
    c.fill(circle(452, 452, 110), WHITE)
    heights = [180, 300, 440, 560, 640, 560, 440, 300, 180, 300, 440, 300]
    for i, bar in enumerate(heights):
        x = 960 + i * 240
        c.fill(rect(x, 452 - bar / 2, x + 150, 452 + bar / 2, 40), WHITE)
    return c


def logo_tall(w, h):
    """White mark on black: three nested triangles over a wave."""
    c = Canvas(w, h, BLACK).units(1855, 1000)
    for i, size in enumerate((380, 270, 160)):
        c.fill(polygon([(927, 470 - size), (927 + size, 470 + size * 0.6), (927 - size, 470 + size * 0.6)])
               .outline(34 if i else 44), WHITE)
    wave = [(520 + t * 8, 860 + 38 * math.sin(t * 0.16)) for t in range(102)]
    c.fill(polyline(wave, 30), WHITE)
    return c


def stop_cursor(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(circle(50, 50, 48), WHITE)
    c.fill(ring(50, 50, 36, 14) | segment(25, 25, 75, 75, 14), RED)
    return c


def rs232(w, h):
    c = Canvas(w, h).units(10, 8)
    c.fill(polygon([(0.5, 0.8), (9.5, 0.8), (8.2, 7.2), (1.8, 7.2)]), DARK)
    for x in (2.6, 4.3, 6.0, 7.6):
        c.fill(circle(x, 3.0, 0.55), METAL)
    for x in (3.4, 5.1, 6.8):
        c.fill(circle(x, 5.2, 0.55), METAL)
    return c


def rs485(w, h):
    c = Canvas(w, h).units(10, 8)
    c.fill(rect(0.3, 1.0, 9.7, 7.0, 0.6), GREEN)
    for x in (1.2, 4.0, 6.8):
        c.fill(rect(x, 2.4, x + 2.0, 5.6, 0.3), DARK)
    return c


def pot(w, h):
    c = Canvas(w, h).units(10, 8)
    c.fill(circle(5, 4, 3.7), DARK)
    c.fill(segment(5, 4, 7.2, 1.8, 1.0), WHITE)
    return c


def usb(w, h):
    """The plug seen end-on: a metal shell with the dark tongue in its upper half."""
    c = Canvas(w, h).units(10, 8)
    c.fill(rect(0.4, 1.0, 9.6, 7.0, 0.8), METAL)
    c.fill(rect(1.6, 2.2, 8.4, 4.2, 0.3), DARK)
    c.fill(rect(2.6, 4.9, 3.8, 5.9) | rect(6.2, 4.9, 7.4, 5.9), DARK)
    return c


def network_interface(w, h):
    c = Canvas(w, h).units(10, 8)
    c.fill(rect(0.4, 0.4, 9.6, 7.6, 0.6), METAL)
    c.fill(polygon([(1.6, 1.4), (8.4, 1.4), (8.4, 5.4), (6.4, 5.4), (6.4, 6.6), (3.6, 6.6), (3.6, 5.4),
                    (1.6, 5.4)]), DARK)
    return c


def network_port(lit):
    def draw(w, h):
        c = Canvas(w, h).units(20, 15)
        c.fill(rect(0.5, 0.5, 19.5, 14.5, 1.2), METAL)
        c.fill(polygon([(3, 3.5), (17, 3.5), (17, 10.5), (13, 10.5), (13, 13), (7, 13), (7, 10.5),
                        (3, 10.5)]), DARK)
        c.fill(rect(1.2, 1.0, 4.4, 2.8, 0.5), GREEN if lit else rgba("4a4a4a"))
        c.fill(rect(15.6, 1.0, 18.8, 2.8, 0.5), ORANGE if lit else rgba("4a4a4a"))
        return c
    return draw


def ready_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(circle(50, 50, 46), GREEN)
    c.fill(circle(38, 36, 14), rgba("ffffff", 110))
    return c


def clock_icon(colour):
    def draw(w, h):
        c = Canvas(w, h).units(100, 100)
        c.fill(circle(50, 50, 46), colour)
        c.fill(circle(50, 50, 36), WHITE)
        c.fill(segment(50, 50, 50, 24, 7) | segment(50, 50, 68, 58, 7), DARK)
        return c
    return draw


def warning_small_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    warning_triangle(c, ORANGE, WHITE)
    return c


def error_small_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(circle(50, 50, 44), RED)
    cross_mark(c, WHITE, width=12)
    return c


def heat_icon(colour, level):
    """A thermometer filled to level (0 to 1) in colour, with two heat waves beside it."""
    def draw(w, h):
        c = Canvas(w, h).units(100, 100)
        c.fill(rect(36, 8, 60, 70, 12) | circle(48, 76, 18), DARK)
        c.fill(rect(41, 13, 55, 70, 7) | circle(48, 76, 13), WHITE)
        top = 66 - 50 * level
        c.fill(rect(43, top, 53, 74, 5) | circle(48, 76, 10), colour)
        c.fill(arc(76, 30, 10, 6, 200, 140) | arc(76, 52, 10, 6, 200, 140), colour)
        return c
    return draw


def dante_error_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(polygon([(50, 6), (95, 90), (5, 90)]).rounded(8), YELLOW)
    exclamation(c, DARK, top=36, bottom=64, dot=78, width=12)
    return c


def modified_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(polygon([(70, 10), (90, 30), (38, 82), (18, 62)]), ORANGE)
    c.fill(polygon([(18, 62), (38, 82), (10, 90)]), rgba("f2d2a0"))
    c.fill(polygon([(15, 80), (20, 85), (10, 90)]), DARK)
    c.fill(polygon([(70, 10), (90, 30), (83, 37), (63, 17)]), RED)
    return c


def mute_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    speaker_body(c, DARK, -6)
    c.fill(segment(60, 36, 86, 64, 8) | segment(86, 36, 60, 64, 8), RED)
    return c


def dante_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(rect(4, 4, 96, 96, 18), RED)
    c.fill(circle(34, 50, 10), WHITE)
    c.fill(arc(34, 50, 26, 9, -50, 100) | arc(34, 50, 44, 9, -45, 90), WHITE)
    return c


def please_wait(w, h):
    c = Canvas(w, h).units(100, 100)
    for i in range(8):
        angle = math.radians(-90 + 45 * i)
        c.fill(circle(50 + 34 * math.cos(angle), 50 + 34 * math.sin(angle), 9),
               rgba("2f73c9", int(255 * (i + 1) / 8)))
    return c


def stop_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(regular_polygon(50, 50, 48, 8, 22.5), RED)
    c.fill(rect(22, 42, 78, 58, 3), WHITE)
    return c


def ready_big(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(circle(50, 50, 46), GREEN)
    check_mark(c, WHITE, 11)
    return c


def warning_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    warning_triangle(c, YELLOW, BLACK)
    return c


def error_icon(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(circle(50, 50, 46), RED)
    cross_mark(c, WHITE, 11)
    return c


def plavo_logo(w, h):
    # The wall controller's first logo: a dark speaker in a ring on white, one-bit friendly.
    c = Canvas(w, h, WHITE).units(100, 100)
    c.fill(ring(50, 50, 40, 7), BLACK)
    speaker_body(c, BLACK, 4)
    c.fill(arc(50, 50, 16, 5, 300, 120) | arc(50, 50, 26, 5, 300, 120), BLACK)
    return c


def tile(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(rect(1, 1, 99, 99, 8), rgba("9a9a9a"))
    c.fill(rect(5, 5, 95, 95, 6), rgba("e4e4e4"))
    return c


def transparent_tile_black(w, h):
    return Canvas(w, h, rgba("000000", 128))


def web_button(mark):
    def draw(w, h):
        c = Canvas(w, h).units(100, 100)
        c.fill(circle(50, 50, 47), rgba("4a5560"))
        mark(c)
        return c
    return draw


def web_back(c):
    c.fill(segment(72, 50, 40, 50, 12), WHITE)
    c.fill(arrow_head(24, 50, -1, 0, 26, 20), WHITE)


def web_forward(c):
    c.fill(segment(28, 50, 60, 50, 12), WHITE)
    c.fill(arrow_head(76, 50, 1, 0, 26, 20), WHITE)


def web_home(c):
    c.fill(polygon([(50, 20), (80, 48), (72, 48), (72, 78), (28, 78), (28, 48), (20, 48)]), WHITE)
    c.fill(rect(44, 58, 56, 78, 1), rgba("4a5560"))


def web_refresh(c):
    refresh_arrow(c, WHITE, 26, 10)


def blank(w, h):
    return Canvas(w, h)


def arrow_icon(direction):
    def draw(w, h):
        c = Canvas(w, h).units(100, 100)
        if direction < 0:
            c.fill(polygon([(70, 14), (70, 86), (24, 50)]), DARK)
        else:
            c.fill(polygon([(30, 14), (30, 86), (76, 50)]), DARK)
        return c
    return draw


# System-diagram symbols: black line drawings on a transparent ground.

def speaker_symbol(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(rect(14, 36, 34, 64).outline(7) | polygon([(34, 36), (64, 12), (64, 88), (34, 64)]).outline(7),
           BLACK)
    c.fill(arc(64, 50, 18, 6, -50, 100) | arc(64, 50, 30, 6, -50, 100), BLACK)
    return c


def logic_symbol(w, h):
    c = Canvas(w, h).units(100, 100)
    gate = (rect(26, 22, 52, 78) | circle(52, 50, 28)) & rect(26, 22, 80, 78)
    c.fill(gate.outline(7), BLACK)
    c.fill(segment(6, 36, 26, 36, 6) | segment(6, 64, 26, 64, 6) | segment(80, 50, 96, 50, 6), BLACK)
    return c


def mic_symbol(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(rect(38, 8, 62, 56, 12), BLACK)
    c.fill(arc(50, 44, 22, 6, 0, 180) | segment(50, 66, 50, 84, 6) | segment(34, 88, 66, 88, 7), BLACK)
    return c


def network_symbol(w, h):
    c = Canvas(w, h).units(100, 100)
    node_network(c, BLACK, BLACK, 6)
    for cx, cy in ((50, 26), (22, 74), (78, 74)):
        c.fill(rect(cx - 7, cy - 7, cx + 7, cy + 7, 2), WHITE)
    return c


def audio_symbol(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(rect(6, 14, 94, 86, 8).outline(6), BLACK)
    wave = [(14 + t * 1.44, 50 - 24 * math.sin(t * 2 * math.pi / 25.0)) for t in range(51)]
    c.fill(polyline(wave, 6), BLACK)
    return c


def dante_symbol(w, h):
    c = Canvas(w, h).units(133, 100)
    c.fill(rect(4, 10, 129, 90, 8).outline(6), BLACK)
    c.fill(circle(36, 50, 12), RED)
    c.fill(arc(36, 50, 26, 7, -50, 100) | arc(36, 50, 42, 7, -45, 90), RED)
    c.fill(segment(96, 30, 96, 70, 6) | segment(96, 50, 118, 50, 6)
           | segment(84, 30, 108, 30, 6) | segment(84, 70, 108, 70, 6), BLACK)
    return c


def amplifier_symbol(w, h):
    c = Canvas(w, h).units(125, 100)
    c.fill(polygon([(30, 10), (30, 90), (95, 50)]).outline(8), BLACK)
    c.fill(segment(4, 50, 30, 50, 7) | segment(95, 50, 121, 50, 7), BLACK)
    return c


# Device images: small front views and maker badges, flat colours.

def rack_front(accent, leds, knobs):
    def draw(w, h):
        c = Canvas(w, h).units(w, h)
        c.fill(rect(0, 0, w, h, 2), rgba("3a3d42"))
        c.fill(rect(0, 0, 4, h, 1) | rect(w - 4, 0, w, h, 1), METAL)
        c.fill(rect(6, 3, 9, h - 3, 1), accent)
        for i in range(leds):
            c.fill(rect(14 + i * 5, h / 2 - 1.5, 17 + i * 5, h / 2 + 1.5, 0.5),
                   GREEN if i < leds - 2 else ORANGE)
        for i in range(knobs):
            c.fill(circle(w - 12 - i * 10, h / 2, h * 0.28), LIGHT)
        return c
    return draw


def generic_device(w, h):
    c = Canvas(w, h).units(w, h)
    c.fill(rect(0, 0, w, h, 2), GREY)
    c.fill(rect(0, 0, 5, h, 1) | rect(w - 5, 0, w, h, 1), METAL)
    c.fill(circle(1.8 + 0.7, h / 2, 1.1) | circle(w - 2.5, h / 2, 1.1), DARK)
    c.fill(rect(10, h / 2 - 2, w - 24, h / 2 + 2, 1), rgba("5e5e5e"))
    c.fill(circle(w - 14, h / 2, 2), GREEN)
    return c


def vo232_device(w, h):
    c = Canvas(w, h).units(w, h)
    c.fill(rect(0, 0, w, h, 3), rgba("e2e4e6"))
    c.fill(rect(4, 5, 16, 15, 1), DARK)
    c.fill(rect(8, 14, 12, 16), DARK)
    c.fill(polygon([(24, 5), (46, 5), (43, 15), (27, 15)]), DARK)
    for x in (28, 32, 36, 40):
        c.fill(circle(x + 0.5, 8.5, 0.9), METAL)
    c.fill(circle(20, 3.5, 1.2), GREEN)
    return c


def wall_control(w, h):
    c = Canvas(w, h).units(w, h)
    c.fill(rect(0.5, 0.5, w - 0.5, h - 0.5, 4), rgba("f1f1f1"))
    c.fill(rect(0.5, 0.5, w - 0.5, h - 0.5, 4).outline(1), GREY)
    c.fill(rect(6, 6, w - 6, 22, 2), DARK)
    for i in range(4):
        x = 7 + i * 14.5
        c.fill(rect(x, 28, x + 11, 44, 2), BLUE if i == 0 else LIGHT)
    return c


def badge(background, foreground, mark, bars=(0.9, 0.6)):
    """A maker's badge: a mark on the left and a block of bars where a name would stand."""
    def draw(w, h):
        c = Canvas(w, h).units(w, h)
        c.fill(rect(0, 0, w, h, min(w, h) * 0.15), background)
        side = min(h * 0.8, w * 0.3)
        mx, my = min(h, w) * 0.1 + side / 2, h / 2
        r = side / 2
        if mark == "circle":
            c.fill(circle(mx, my, r), foreground)
        elif mark == "ring":
            c.fill(ring(mx, my, r * 0.78, r * 0.4), foreground)
        elif mark == "triangle":
            c.fill(polygon([(mx, my - r), (mx + r, my + r * 0.8), (mx - r, my + r * 0.8)]), foreground)
        elif mark == "diamond":
            c.fill(polygon([(mx, my - r), (mx + r, my), (mx, my + r), (mx - r, my)]), foreground)
        elif mark == "square":
            c.fill(rect(mx - r * 0.85, my - r * 0.85, mx + r * 0.85, my + r * 0.85, r * 0.2), foreground)
        elif mark == "wave":
            points = [(mx - r + t * r / 10, my - r * 0.6 * math.sin(t * math.pi / 10)) for t in range(21)]
            c.fill(polyline(points, max(r * 0.3, 1.2)), foreground)
        elif mark == "chevron":
            c.fill(polyline([(mx - r * 0.6, my - r * 0.8), (mx + r * 0.5, my), (mx - r * 0.6, my + r * 0.8)],
                            max(r * 0.4, 1.2)), foreground)
        elif mark == "bars":
            for i in range(3):
                x = mx - r + i * r * 0.75
                c.fill(rect(x, my + r - r * (0.9 + i * 0.55), x + r * 0.5, my + r), foreground)
        elif mark == "hexagon":
            c.fill(regular_polygon(mx, my, r, 6, 30), foreground)
        elif mark == "star":
            points = []
            for i in range(10):
                radius = r if i % 2 == 0 else r * 0.45
                angle = math.radians(-90 + 36 * i)
                points.append((mx + radius * math.cos(angle), my + radius * math.sin(angle)))
            c.fill(polygon(points), foreground)
        elif mark == "dot_pair":
            c.fill(circle(mx - r * 0.45, my, r * 0.5) | circle(mx + r * 0.45, my, r * 0.5), foreground)
        elif mark == "cross":
            c.fill(rect(mx - r * 0.28, my - r, mx + r * 0.28, my + r) | rect(mx - r, my - r * 0.28,
                                                                              mx + r, my + r * 0.28), foreground)
        elif mark == "half":
            c.fill(circle(mx, my, r) & rect(mx - r, my - r, mx, my + r), foreground)
            c.fill(ring(mx, my, r * 0.85, max(r * 0.3, 1.0)), foreground)
        left = mx + r + min(h, w) * 0.18
        bar_height = h * 0.2 if len(bars) > 1 else h * 0.3
        gap = h * 0.12
        total = len(bars) * bar_height + (len(bars) - 1) * gap
        top = (h - total) / 2
        for i, fraction in enumerate(bars):
            y = top + i * (bar_height + gap)
            c.fill(rect(left, y, left + (w - left - h * 0.15) * fraction, y + bar_height, bar_height / 2),
                   foreground)
        return c
    return draw


def emblem(background, foreground, mark):
    """A square-ish maker badge: one large mark, no bars."""
    def draw(w, h):
        c = Canvas(w, h).units(100, 100 * h / w)
        height = 100 * h / w
        c.fill(rect(0, 0, 100, height, 12), background)
        cx, cy, r = 50, height / 2, min(40, height * 0.4)
        if mark == "triangles":
            c.fill(polygon([(cx - r, cy + r * 0.7), (cx - r * 0.1, cy - r * 0.8), (cx + r * 0.1, cy + r * 0.7)])
                   | polygon([(cx, cy + r * 0.7), (cx + r * 0.55, cy - r * 0.3), (cx + r, cy + r * 0.7)]),
                   foreground)
        elif mark == "square_ring":
            c.fill(rect(cx - r, cy - r, cx + r, cy + r, r * 0.25).outline(r * 0.3), foreground)
            c.fill(rect(cx - r * 0.35, cy - r * 0.35, cx + r * 0.35, cy + r * 0.35), foreground)
        elif mark == "arches":
            c.fill(arc(cx, cy + r * 0.5, r * 0.9, r * 0.25, 180, 180)
                   | arc(cx, cy + r * 0.5, r * 0.45, r * 0.25, 180, 180), foreground)
        return c
    return draw


# ----------------------------------------------------------------------------------------------
# Resource name -> (file name, width, height, drawing)

IMAGES = [
    # Touch-panel screens and dialogs
    ("Alert.png", 603, 603, alert),
    ("Refresh.png", 603, 603, refresh),
    ("PokanaHelp.png", 228, 228, help_icon),
    ("LockIcon.png", 110, 110, lock_icon),
    ("AboutIcon.png", 48, 48, about_icon),
    ("ConfigIcon.png", 48, 48, config_icon),
    ("Done.png", 48, 48, done_icon),
    ("NetworkConfigIcon.png", 48, 48, network_config_icon),
    ("ScreensIcon.png", 48, 48, screens_icon),
    # Branding
    ("LogoWhiteOnBlack.png", 3840, 904, logo_wide),
    ("ToviraWhiteOnBlack.png", 1855, 1000, logo_tall),
    # Shared view images
    ("StopCursor.png", 20, 20, stop_cursor),
    ("RS232.png", 10, 8, rs232),
    ("RS485.png", 10, 8, rs485),
    ("Pot.png", 10, 8, pot),
    ("Usb.png", 10, 8, usb),
    ("NetworkInterface.png", 10, 8, network_interface),
    ("NetworkPortOn.png", 20, 15, network_port(True)),
    ("NetworkPortOff.png", 20, 15, network_port(False)),
    ("ReadyIcon.png", 15, 15, ready_icon),
    ("ClockOkIcon.png", 30, 30, clock_icon(GREEN)),
    ("ClockWarningIcon.png", 30, 30, clock_icon(ORANGE)),
    ("ModifiedIcon.png", 30, 30, modified_icon),
    ("MuteIcon.png", 30, 30, mute_icon),
    ("DanteIcon.png", 20, 20, dante_icon),
    ("WarningIcon.png", 30, 30, warning_small_icon),
    ("ErrorIcon.png", 30, 30, error_small_icon),
    ("HeatInfoIcon.png", 30, 30, heat_icon(YELLOW, 0.35)),
    ("HeatWarningIcon.png", 30, 30, heat_icon(ORANGE, 0.65)),
    ("HeatErrorIcon.png", 30, 30, heat_icon(RED, 1.0)),
    ("DanteErrorIcon.png", 20, 20, dante_error_icon),
    ("PleaseWait.png", 100, 100, please_wait),
    ("Stop.png", 100, 100, stop_icon),
    ("Ready.png", 100, 100, ready_big),
    ("Warning.png", 50, 50, warning_icon),
    ("Tile.png", 50, 50, tile),
    ("TransparentTileBlack.png", 50, 50, transparent_tile_black),
    # Web-browser navigation
    ("WebBack.png", 256, 256, web_button(web_back)),
    ("WebForward.png", 256, 256, web_button(web_forward)),
    ("WebHome.png", 256, 256, web_button(web_home)),
    ("WebRefresh.png", 256, 256, web_button(web_refresh)),
    # Fallback of image widgets and page buttons
    ("BlankImage.png", 400, 400, blank),
    # Editors
    ("LeftArrowIcon.png", 30, 30, arrow_icon(-1)),
    ("RightArrowIcon.png", 30, 30, arrow_icon(1)),
    # System-diagram symbols
    ("Speaker_Symbol.png", 30, 30, speaker_symbol),
    ("Logic_Symbol.png", 30, 30, logic_symbol),
    ("Mic_Symbol.png", 30, 30, mic_symbol),
    ("Network_Symbol.png", 30, 30, network_symbol),
    ("Audio_Symbol.png", 30, 30, audio_symbol),
    ("Dante_Symbol.png", 40, 30, dante_symbol),
    ("Amplifier_Symbol.png", 30, 24, amplifier_symbol),
    # Device images
    ("device_default.png", 150, 15, rack_front(GREY, 6, 2)),
    ("device_dante.png", 52, 15, badge(RED, WHITE, "wave", (0.85,))),
    ("device_vo232.png", 50, 20, vo232_device),
    ("device_generic.png", 70, 15, generic_device),
    ("device_brivanta.png", 150, 15, rack_front(BLUE, 12, 3)),
    ("device_kaltor_control.png", 69, 50, wall_control),
    ("device_kaltor_dsp.png", 50, 21, rack_front(BLUE, 6, 2)),
    ("device_tovira_interface.png", 37, 15, badge(RED, WHITE, "wave", (0.85,))),
    # Makers' badges
    ("device_dormek.png", 66, 20, badge(rgba("1f3f6e"), WHITE, "hexagon")),
    ("device_ashley.png", 112, 15, badge(rgba("111111"), rgba("e03030"), "triangle")),
    ("device_atterotech.png", 80, 15, badge(rgba("f4f4f4"), rgba("1b5fa8"), "ring")),
    ("device_audiotechnica.png", 116, 15, badge(rgba("f4f4f4"), rgba("222222"), "diamond")),
    ("device_bose.png", 100, 15, badge(rgba("111111"), WHITE, "square", (0.7,))),
    ("device_danley.png", 66, 20, badge(rgba("0d0d0d"), rgba("f2b51e"), "chevron")),
    ("device_gss.png", 58, 20, badge(rgba("2c6e3f"), WHITE, "bars")),
    ("device_juvel.png", 62, 20, badge(rgba("6b2a8a"), WHITE, "star")),
    ("device_karray.png", 61, 50, emblem(rgba("141414"), rgba("e5e5e5"), "triangles")),
    ("device_lectrosonics.png", 50, 20, badge(rgba("f4f4f4"), rgba("b3261e"), "wave")),
    ("device_mccauley.png", 69, 20, badge(rgba("8c1c1c"), WHITE, "dot_pair")),
    ("device_nec.png", 43, 15, badge(rgba("f4f4f4"), rgba("1a3a8a"), "square", (0.8,))),
    ("device_next.png", 70, 33, badge(rgba("101010"), rgba("47b8e0"), "chevron", (0.9, 0.7, 0.5))),
    ("device_powersoft.png", 80, 15, badge(rgba("f4f4f4"), rgba("d9531e"), "half")),
    ("device_rcf.png", 50, 50, emblem(rgba("c8102e"), WHITE, "arches")),
    ("device_rdl.png", 45, 20, badge(rgba("0b4f8a"), WHITE, "cross")),
    ("device_stewartaudio.png", 50, 33, badge(rgba("f4f4f4"), rgba("303030"), "circle", (0.9, 0.7, 0.5))),
    ("device_tascam.png", 82, 15, badge(rgba("1a1a1a"), rgba("e8e8e8"), "bars")),
    ("device_vieta.png", 55, 15, badge(rgba("f4f4f4"), rgba("2a7d6f"), "triangle")),
    ("device_yamaha.png", 63, 15, badge(rgba("4b1f6f"), WHITE, "ring")),
    ("device_yorkville.png", 50, 50, emblem(rgba("1c1c1c"), rgba("f0c020"), "square_ring")),
    # Images a design may name by file name
    ("Error.png", 100, 100, error_icon),
    # The logo a wall controller shows until a design gives it its own
    ("PLAVO_INIT_LOGO.png", 112, 112, plavo_logo),
    ("Lock.png", 50, 60, padlock_image(False)),
    ("Unlock.png", 50, 50, padlock_image(True)),
]

# The style images of the web control sites of a processor and a site master, in resources/web/
# beside the style sheets and scripts that show them (stretched to the control's size).


def fader_cap(horizontal):
    def draw(w, h):
        c = Canvas(w, h).units(w, h)
        c.fill(rect(0.5, 0.5, w - 0.5, h - 0.5, 3), rgba("5a6068"))
        c.fill(rect(2, 2, w - 2, h - 2, 2), METAL)
        if horizontal:
            c.fill(segment(w / 2.0, 3, w / 2.0, h - 3, 2), WHITE)
            c.fill(segment(w / 2.0 - 1, 3, w / 2.0 - 1, h - 3, 1), DARK)
        else:
            c.fill(segment(3, h / 2.0, w - 3, h / 2.0, 2), WHITE)
            c.fill(segment(3, h / 2.0 + 1, w - 3, h / 2.0 + 1, 1), DARK)
        return c
    return draw


def rotate_thumb(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(circle(50, 50, 48), rgba("5a6068"))
    c.fill(circle(50, 50, 44), rgba("2e3338"))
    c.fill(circle(50, 50, 36), rgba("454b52"))
    c.fill(segment(50, 48, 50, 10, 8), WHITE)
    return c


def dial_step(up):
    def draw(w, h):
        c = Canvas(w, h).units(w, h)
        c.fill(rect(0.5, 0.5, w - 0.5, h - 0.5, 4), rgba("34495e"))
        cx, cy, d = w / 2.0, h / 2.0, min(w, h) * 0.3
        if up:
            c.fill(polygon([(cx - d * 1.3, cy + d * 0.7), (cx + d * 1.3, cy + d * 0.7), (cx, cy - d * 0.8)]), WHITE)
        else:
            c.fill(polygon([(cx - d * 1.3, cy - d * 0.7), (cx + d * 1.3, cy - d * 0.7), (cx, cy + d * 0.8)]), WHITE)
        return c
    return draw


# Seven segments of a digit in a 10 x 18 cell: a top, b upper right, c lower right, d bottom,
# e lower left, f upper left, g middle.
SEGMENTS = {"a": (1, 1, 9, 1), "b": (9, 1, 9, 9), "c": (9, 9, 9, 17), "d": (1, 17, 9, 17),
            "e": (1, 9, 1, 17), "f": (1, 1, 1, 9), "g": (1, 9, 9, 9)}
DIGITS = {"0": "abcdef", "1": "bc", "5": "afgcd"}


def scale_label(text):
    def draw(w, h):
        c = Canvas(w, h).units(w, h)
        c.fill(rect(0.5, 0.5, w - 0.5, h - 0.5, 4), rgba("34495e"))
        glyph_h = h * 0.6
        k = glyph_h / 18.0
        width = (len(text) * 13 + 10) * k
        x = (w - width) / 2.0
        y = (h - glyph_h) / 2.0
        for ch in text:
            for name in DIGITS[ch]:
                x0, y0, x1, y1 = SEGMENTS[name]
                c.fill(segment(x + x0 * k, y + y0 * k, x + x1 * k, y + y1 * k, 2.2 * k), WHITE)
            x += 13 * k
        c.fill(segment(x + 1 * k, y + 8 * k, x + 9 * k, y + 17 * k, 2.2 * k)
               | segment(x + 9 * k, y + 8 * k, x + 1 * k, y + 17 * k, 2.2 * k), WHITE)
        return c
    return draw


def meter_mask(vertical):
    """Dark gaps between the segments of a meter's lit bar; clear elsewhere."""
    def draw(w, h):
        c = Canvas(w, h).units(w, h)
        length = h if vertical else w
        for i in range(0, length, 5):
            if vertical:
                c.fill(rect(0, i, w, i + 1.5), rgba("000000", 230))
            else:
                c.fill(rect(i, 0, i + 1.5, h), rgba("000000", 230))
        return c
    return draw


def toggle_switch(on):
    def draw(w, h):
        c = Canvas(w, h).units(120, 60)
        c.fill(rect(2, 2, 118, 58, 28), GREEN if on else rgba("4a4f55"))
        c.fill(circle(90 if on else 30, 30, 22), WHITE if on else LIGHT)
        return c
    return draw


def picture_placeholder(w, h):
    c = Canvas(w, h).units(100, 100)
    c.fill(rect(4, 12, 96, 88, 6), rgba("dfe6ee"))
    c.fill(rect(4, 12, 96, 88, 6).outline(4), GREY)
    c.fill(circle(72, 34, 9), YELLOW)
    c.fill(polygon([(10, 82), (38, 44), (58, 70), (68, 58), (90, 82)]), rgba("4c8a5a"))
    return c


IMAGES += [
    ("web/VerticalThumb.png", 40, 20, fader_cap(False)),
    ("web/HorizontalThumb.png", 20, 40, fader_cap(True)),
    ("web/RotateThumb.png", 64, 64, rotate_thumb),
    ("web/DialUp.png", 40, 22, dial_step(True)),
    ("web/DialDown.png", 40, 22, dial_step(False)),
    ("web/Dial1X.png", 40, 20, scale_label("1")),
    ("web/Dial5X.png", 40, 20, scale_label("5")),
    ("web/Dial10X.png", 40, 20, scale_label("10")),
    ("web/VMeterMask.png", 20, 100, meter_mask(True)),
    ("web/HMeterMask.png", 100, 20, meter_mask(False)),
    ("web/ToggleButtonOn.png", 60, 30, toggle_switch(True)),
    ("web/ToggleButtonOff.png", 60, 30, toggle_switch(False)),
    ("web/Image.png", 64, 64, picture_placeholder),
]


def resource_name(file_name):
    return os.path.basename(file_name).replace(".", "_").replace("-", "_")


def main(wanted):
    os.makedirs(RESOURCE_DIR, exist_ok=True)
    for file_name, width, height, draw in IMAGES:
        if wanted and resource_name(file_name) not in wanted:
            continue
        canvas = draw(width, height)
        assert (canvas.width, canvas.height) == (width, height), file_name
        os.makedirs(os.path.dirname(os.path.join(RESOURCE_DIR, file_name)), exist_ok=True)
        with open(os.path.join(RESOURCE_DIR, file_name), "wb") as out:
            out.write(canvas.png())
        print("%-32s %5d x %-5d" % (resource_name(file_name), width, height))


if __name__ == "__main__":
    main(set(sys.argv[1:]))

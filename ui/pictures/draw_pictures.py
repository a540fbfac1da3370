# SPDX-License-Identifier: MIT
"""Draws every picture chokecalc shows, and its application icon.

Run from anywhere with Debian's Python (it needs python3-cairo):

    /usr/bin/python3 ui/pictures/draw_pictures.py            # all pictures
    /usr/bin/python3 ui/pictures/draw_pictures.py former     # just one

Every picture is written twice: at its 1x size, and at twice its width and
height as name@2x.ext beside it, for screens at a desktop scale of 2.  Both
are drawn from the same geometry, in the units of the 1x size.

PNG files are written by cairo itself; JPEG files are encoded as progressive
JPEG by cjpeg (libjpeg-turbo-progs) or, failing that, by ImageMagick.  The
output is deterministic: the film grain of the photo-like pictures comes from
a seeded generator, and no time stamps are written.
"""

import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ICON_DIR = os.path.join(ROOT, "data", "icons")

# Background of the main window and the About dialog in the stock GTK+ 2 theme.
WINDOW_BG = (0xED / 255, 0xEC / 255, 0xEB / 255)
FONT = "DejaVu Sans"
JPEG_QUALITY = 93

COPPER = (0.78, 0.42, 0.17)
MLT_RED = (0.74, 0.13, 0.11)
FERRITE = (0.25, 0.25, 0.27)
TIN = (0.72, 0.73, 0.75)
INK = (0.13, 0.16, 0.21)


# --------------------------------------------------------------------------
# Small helpers
# --------------------------------------------------------------------------

def shade(c, f):
    """Darkens a colour (f < 1) or lightens it towards white (f > 1)."""
    if f <= 1.0:
        return tuple(v * f for v in c)
    t = min(f - 1.0, 1.0)
    return tuple(v + (1.0 - v) * t for v in c)


def new_canvas(w, h, bg=None, scale=1):
    """A w x h canvas in drawing units, scale pixels to the unit: every
    picture is drawn in the units of its 1x size, whatever its scale."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w * scale, h * scale)
    surface.set_device_scale(scale, scale)
    cr = cairo.Context(surface)
    fo = cairo.FontOptions()
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    fo.set_hint_style(cairo.HINT_STYLE_SLIGHT)
    fo.set_hint_metrics(cairo.HINT_METRICS_ON)
    cr.set_font_options(fo)
    if bg is not None:
        cr.set_source_rgb(*bg)
        cr.paint()
    return surface, cr


def cylinder_pattern(x0, y0, x1, y1, base, gloss=1.0):
    """Shading across a cylinder from edge (x0, y0) to edge (x1, y1).

    The light comes from above and a little from the front, so the bright
    band sits about a third of the way across, and the far edge gets a faint
    reflected light.
    """
    stops = [
        (0.00, 0.42), (0.10, 0.70), (0.24, 1.05), (0.33, 1.0 + 0.45 * gloss),
        (0.40, 1.0 + 0.15 * gloss), (0.55, 0.95), (0.78, 0.68), (0.92, 0.50),
        (1.00, 0.58),
    ]
    pat = cairo.LinearGradient(x0, y0, x1, y1)
    for pos, f in stops:
        pat.add_color_stop_rgb(pos, *shade(base, f))
    return pat


def text(cr, s, x, y, size, color=INK, bold=False, align="left", alpha=1.0):
    """Draws s with its baseline at y; align is left, centre or right of x."""
    cr.select_font_face(FONT, cairo.FONT_SLANT_NORMAL,
                        cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(size)
    ext = cr.text_extents(s)
    if align == "centre":
        x -= ext.x_advance / 2.0
    elif align == "right":
        x -= ext.x_advance
    cr.move_to(round(x), round(y))
    cr.set_source_rgba(color[0], color[1], color[2], alpha)
    cr.show_text(s)
    return ext


def soft_shadow(cr, cx, cy, rx, ry, alpha=0.28):
    """A blurred contact shadow: a radial gradient squeezed into an ellipse."""
    cr.save()
    cr.translate(cx, cy)
    cr.scale(rx, ry)
    pat = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    pat.add_color_stop_rgba(0.0, 0, 0, 0, alpha)
    pat.add_color_stop_rgba(0.6, 0, 0, 0, alpha * 0.45)
    pat.add_color_stop_rgba(1.0, 0, 0, 0, 0)
    cr.set_source(pat)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.fill()
    cr.restore()


def ellipse_path(cr, cx, cy, rx, ry):
    """Appends a whole ellipse centred on (cx, cy) to the path."""
    cr.save()
    cr.translate(cx, cy)
    cr.scale(rx, ry)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()


def half_ellipse(cr, cx, cy, rx, ry, side, start_top=True):
    """Appends the left (side=-1) or right (side=+1) half of an ellipse,
    going from its top to its bottom (or back when start_top is False)."""
    steps = 24
    for i in range(steps + 1):
        k = i if start_top else steps - i
        t = -math.pi / 2 + math.pi * k / steps
        cr.line_to(cx + side * rx * math.cos(t), cy + ry * math.sin(t))


def add_grain(surface, amount, seed):
    """Adds a fine deterministic film grain to an opaque picture: one
    random step a pixel, whatever the picture's scale, so that the grain of
    a 2x picture is as fine as that of its 1x one."""
    surface.flush()
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = surface.get_data()
    rng = random.Random(seed)
    for y in range(h):
        row = y * stride
        for x in range(w):
            n = int(round(rng.gauss(0.0, amount)))
            if n == 0:
                continue
            o = row + 4 * x
            for c in range(3):
                v = data[o + c] + n
                data[o + c] = 0 if v < 0 else (255 if v > 255 else v)
    surface.mark_dirty()


# --------------------------------------------------------------------------
# Writers
# --------------------------------------------------------------------------

def ensure_dir(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)


def save_png(surface, path):
    ensure_dir(path)
    surface.write_to_png(path)
    print("wrote", os.path.relpath(path, ROOT))


def save_jpeg(surface, path):
    """Encodes an opaque cairo surface as a progressive JPEG."""
    ensure_dir(path)
    surface.flush()
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = bytes(surface.get_data())
    rgb = bytearray(w * h * 3)
    i = 0
    for y in range(h):
        row = y * stride
        for x in range(w):
            o = row + 4 * x  # cairo keeps B, G, R, A in memory on little-endian
            rgb[i] = data[o + 2]
            rgb[i + 1] = data[o + 1]
            rgb[i + 2] = data[o]
            i += 3
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "picture.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (w, h))
            f.write(rgb)
        cjpeg = shutil.which("cjpeg")
        if cjpeg:
            subprocess.run([cjpeg, "-quality", str(JPEG_QUALITY), "-sample", "1x1",
                            "-optimize", "-progressive", "-outfile", path, ppm],
                           check=True)
        else:
            magick = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"
            subprocess.run([magick, ppm, "-strip", "-quality", str(JPEG_QUALITY),
                            "-sampling-factor", "1x1", "-interlace", "JPEG", path],
                           check=True)
    print("wrote", os.path.relpath(path, ROOT))


# --------------------------------------------------------------------------
# Building blocks of the photo-like pictures
# --------------------------------------------------------------------------

def horizontal_cylinder(cr, x0, x1, cy, r, rx, base, gloss=1.0):
    """A cylinder lying along x from x0 to x1, seen a little from the right,
    so that its right end face shows as a full ellipse.  Returns nothing;
    the end face is drawn by the caller, which knows what the end looks like."""
    cr.new_path()
    cr.move_to(x0, cy - r)
    cr.line_to(x1, cy - r)
    half_ellipse(cr, x1, cy, rx, r, +1)
    cr.line_to(x0, cy + r)
    half_ellipse(cr, x0, cy, rx, r, -1, start_top=False)
    cr.close_path()
    cr.set_source(cylinder_pattern(0, cy - r, 0, cy + r, base, gloss))
    cr.fill()


def cylinder_end_face(cr, x1, cy, rx, r, base, light, dark):
    """The flat right end of a horizontal_cylinder, lit from the top left:
    the base colour shaded by `light` there and by `dark` at the bottom
    right."""
    cr.new_path()
    ellipse_path(cr, x1, cy, rx, r)
    face = cairo.LinearGradient(x1 - rx, cy - r, x1 + rx, cy + r)
    face.add_color_stop_rgb(0, *shade(base, light))
    face.add_color_stop_rgb(1, *shade(base, dark))
    cr.set_source(face)
    cr.fill()


def winding(cr, xa, xb, cy, r, rx, pitch, base=COPPER, wire_gap=0.55):
    """Close-wound enamelled wire on a horizontal cylinder from xa to xb.

    r is the outer radius of the winding; rx the half-width of the ellipses
    in which its cross-sections are seen.  Every turn shows as the near half
    of such an ellipse, which bulges to the left."""
    # copper body of the whole winding
    cr.new_path()
    cr.move_to(xa, cy - r)
    cr.line_to(xb, cy - r)
    half_ellipse(cr, xb, cy, rx, r, -1)
    cr.line_to(xa, cy + r)
    half_ellipse(cr, xa, cy, rx, r, -1, start_top=False)
    cr.close_path()
    cr.set_source(cylinder_pattern(0, cy - r, 0, cy + r, base, 1.1))
    cr.fill_preserve()
    cr.save()
    cr.clip()
    n = int(round((xb - xa) / pitch))
    pitch = (xb - xa) / n
    cr.set_line_cap(cairo.LINE_CAP_BUTT)
    for i in range(n + 1):
        x = xa + i * pitch
        # groove between two turns
        cr.new_path()
        half_ellipse(cr, x, cy, rx, r, -1)
        cr.set_source_rgba(0.22, 0.08, 0.02, 0.55)
        cr.set_line_width(wire_gap)
        cr.stroke()
        # the shine running along the middle of each turn
        pat = cylinder_pattern(0, cy - r, 0, cy + r, (1.0, 0.80, 0.55), 1.0)
        cr.push_group()
        cr.set_source(pat)
        cr.set_line_width(pitch * 0.32)
        cr.new_path()
        half_ellipse(cr, x + pitch * 0.45, cy, rx, r, -1)
        cr.stroke()
        cr.pop_group_to_source()
        cr.paint_with_alpha(0.30)
    cr.restore()
    # thin dark rim along the top and bottom silhouette
    cr.set_source_rgba(0.25, 0.10, 0.03, 0.5)
    cr.set_line_width(0.6)
    cr.move_to(xa, cy - r + 0.3)
    cr.line_to(xb, cy - r + 0.3)
    cr.move_to(xa, cy + r - 0.3)
    cr.line_to(xb, cy + r - 0.3)
    cr.stroke()


def wire(cr, points, width, base=COPPER):
    """A loose piece of round wire along a smooth curve through points."""
    def path():
        cr.new_path()
        cr.move_to(*points[0])
        if len(points) == 4:
            cr.curve_to(*points[1], *points[2], *points[3])
        else:
            for p in points[1:]:
                cr.line_to(*p)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    path()
    cr.set_source_rgb(*shade(base, 0.45))
    cr.set_line_width(width)
    cr.stroke()
    path()
    cr.set_source_rgb(*base)
    cr.set_line_width(width * 0.62)
    cr.stroke()
    cr.save()
    cr.translate(-width * 0.12, -width * 0.12)
    path()
    cr.set_source_rgba(*shade(base, 1.6), 0.8)
    cr.set_line_width(width * 0.22)
    cr.stroke()
    cr.restore()


def lead(cr, x0, x1, y, width, base=TIN):
    """A straight horizontal tinned lead."""
    cr.new_path()
    cr.rectangle(x0, y - width / 2, x1 - x0, width)
    cr.set_source(cylinder_pattern(0, y - width / 2, 0, y + width / 2, base, 1.2))
    cr.fill()


def arrow_head(cr, tip_x, tip_y, dx, dy, length=5.0, half=2.4):
    """A filled arrow head with its tip at (tip_x, tip_y) pointing along (dx, dy)."""
    n = math.hypot(dx, dy)
    dx, dy = dx / n, dy / n
    bx, by = tip_x - dx * length, tip_y - dy * length
    cr.move_to(tip_x, tip_y)
    cr.line_to(bx - dy * half, by + dx * half)
    cr.line_to(bx + dy * half, by - dx * half)
    cr.close_path()
    cr.fill()


def mlt_body(cr, cx, cy, length, d, base=MLT_RED):
    """The lacquered body of an MLT resistor centred on (cx, cy)."""
    x0, x1 = cx - length / 2, cx + length / 2
    r = d / 2
    cap = min(d * 0.55, length * 0.2)
    waist = r * 0.95  # the lacquer dips a little between the two end caps
    cr.new_path()
    cr.move_to(x0 + cap * 0.35, cy - r)
    cr.line_to(x0 + cap, cy - r)
    cr.curve_to(x0 + cap * 1.5, cy - r, x0 + cap * 1.5, cy - waist,
                x0 + cap * 2.0, cy - waist)
    cr.line_to(x1 - cap * 2.0, cy - waist)
    cr.curve_to(x1 - cap * 1.5, cy - waist, x1 - cap * 1.5, cy - r,
                x1 - cap, cy - r)
    cr.line_to(x1 - cap * 0.35, cy - r)
    cr.curve_to(x1 + cap * 0.05, cy - r, x1, cy - r * 0.5, x1, cy)
    cr.curve_to(x1, cy + r * 0.5, x1 + cap * 0.05, cy + r, x1 - cap * 0.35, cy + r)
    cr.line_to(x1 - cap, cy + r)
    cr.curve_to(x1 - cap * 1.5, cy + r, x1 - cap * 1.5, cy + waist,
                x1 - cap * 2.0, cy + waist)
    cr.line_to(x0 + cap * 2.0, cy + waist)
    cr.curve_to(x0 + cap * 1.5, cy + waist, x0 + cap * 1.5, cy + r,
                x0 + cap, cy + r)
    cr.line_to(x0 + cap * 0.35, cy + r)
    cr.curve_to(x0 - cap * 0.05, cy + r, x0, cy + r * 0.5, x0, cy)
    cr.curve_to(x0, cy - r * 0.5, x0 - cap * 0.05, cy - r, x0 + cap * 0.35, cy - r)
    cr.close_path()
    cr.set_source(cylinder_pattern(0, cy - r, 0, cy + r, base, 0.9))
    cr.fill_preserve()
    cr.set_source_rgba(*shade(base, 0.35), 0.55)
    cr.set_line_width(0.5)
    cr.stroke()


def resistor(cr, cx, cy, length, d, lead_x0, lead_x1, lead_w, base=MLT_RED):
    lead(cr, lead_x0, cx - length / 2 + 1, cy, lead_w)
    lead(cr, cx + length / 2 - 1, lead_x1, cy, lead_w)
    mlt_body(cr, cx, cy, length, d, base)


# --------------------------------------------------------------------------
# Main window: the three formers
# --------------------------------------------------------------------------

def draw_former(path, scale=1):
    w, h = 167, 71
    surface, cr = new_canvas(w, h, WINDOW_BG, scale)
    cy, r, rx = 29.5, 19.0, 7.0
    x0, x1 = 15.0, 122.0
    soft_shadow(cr, (x0 + x1) / 2 + 2, cy + r + 2.5, (x1 - x0) / 2 + 12, 4.5, 0.30)

    # the former: an ivory plastic tube
    tube = (0.90, 0.87, 0.78)
    horizontal_cylinder(cr, x0, x1, cy, r, rx, tube, 0.6)
    # its open right end: the lit rim and the dark hole
    cylinder_end_face(cr, x1, cy, rx, r, tube, 1.15, 0.86)
    cr.new_path()
    ellipse_path(cr, x1 + 0.4, cy, rx * 0.72, r * 0.74)
    hole = cairo.LinearGradient(x1 - rx, cy - r, x1 + rx, cy + r)
    hole.add_color_stop_rgb(0, 0.20, 0.19, 0.17)
    hole.add_color_stop_rgb(0.6, 0.42, 0.40, 0.35)
    hole.add_color_stop_rgb(1, 0.62, 0.59, 0.52)
    cr.set_source(hole)
    cr.fill()

    # the winding and the two ends of its wire
    xa, xb, rw = 27.0, 110.0, r + 1.2
    winding(cr, xa, xb, cy, rw, rx, 2.1)
    wire(cr, [(xa + 1.2, cy - rw + 0.8), (xa - 2, cy - rw - 4), (xa - 9, cy - rw - 6),
              (xa - 17, cy - rw - 6)], 1.8)
    wire(cr, [(xb - 1.0, cy - rw + 0.8), (xb + 2, cy - rw - 4), (xb + 8, cy - rw - 6),
              (xb + 15, cy - rw - 5)], 1.8)

    # the diameter: extension lines and a double-headed arrow
    ax = 147.5
    cr.set_source_rgba(*INK, 0.55)
    cr.set_line_width(1.0)
    cr.set_dash([2.0, 1.5])
    for y in (round(cy - r) + 0.5, round(cy + r) - 0.5):
        cr.move_to(x1 + 1, y)
        cr.line_to(ax + 5, y)
    cr.stroke()
    cr.set_dash([])
    cr.set_source_rgb(*INK)
    top, bottom = round(cy - r) + 1.0, round(cy + r) - 1.0
    cr.move_to(ax, top + 4)
    cr.line_to(ax, bottom - 4)
    cr.stroke()
    arrow_head(cr, ax, top, 0, -1, 6.0, 2.8)
    arrow_head(cr, ax, bottom, 0, 1, 6.0, 2.8)

    text(cr, "d (mm)", 3, 66, 11)
    add_grain(surface, 1.6, 11)
    save_jpeg(surface, path)


MLT_SIZES = [  # label, body diameter and length in millimetres, row centre
    ("0.125", 1.7, 6.0, 44.0),
    ("0.25", 2.0, 7.0, 70.0),
    ("0.5", 3.0, 10.0, 97.0),
    ("1", 5.5, 13.0, 126.0),
    ("2", 7.2, 18.0, 158.0),
]


def draw_resistors(path, scale=1):
    w, h = 167, 181
    surface, cr = new_canvas(w, h, WINDOW_BG, scale)
    scale = 3.6  # pixels per millimetre
    cx = 108.0
    text(cr, "МЛТ", cx, 21, 15, bold=True, align="centre")
    for label, d, length, cy in MLT_SIZES:
        pd, pl = d * scale, length * scale
        soft_shadow(cr, cx + 1.5, cy + pd / 2 + 1.5, pl / 2 + 6, 1.5 + pd * 0.12, 0.22)
        resistor(cr, cx, cy, pl, pd, 50, 164, 0.9 + d * 0.17)
        text(cr, label, 4, cy + 4, 11)
    add_grain(surface, 1.6, 12)
    save_jpeg(surface, path)


def draw_ferrite(path, scale=1):
    w, h = 167, 62
    surface, cr = new_canvas(w, h, WINDOW_BG, scale)
    cy, r, rx = 24.5, 7.0, 2.6
    x0, x1 = 7.0, 124.0
    soft_shadow(cr, (x0 + x1) / 2 + 2, cy + r + 2, (x1 - x0) / 2 + 8, 3.0, 0.30)
    horizontal_cylinder(cr, x0, x1, cy, r, rx, FERRITE, 0.55)
    cylinder_end_face(cr, x1, cy, rx, r, FERRITE, 1.35, 0.85)

    xa, xb, rw = 30.0, 96.0, r + 1.3
    winding(cr, xa, xb, cy, rw, rx, 2.2)
    wire(cr, [(xa + 1.2, cy - rw + 0.8), (xa - 2, cy - rw - 4), (xa - 8, cy - rw - 7),
              (xa - 14, cy - rw - 8)], 1.8)
    wire(cr, [(xb - 1.0, cy - rw + 0.8), (xb + 2, cy - rw - 4), (xb + 7, cy - rw - 7),
              (xb + 13, cy - rw - 8)], 1.8)

    # the diameter: extension lines from the rod's end and two arrows
    # pointing at them from outside, as the rod is too thin for one inside
    ax = 147.5
    top, bottom = round(cy - r) + 0.5, round(cy + r) - 0.5
    cr.set_source_rgba(*INK, 0.55)
    cr.set_line_width(1.0)
    cr.set_dash([2.0, 1.5])
    for y in (top, bottom):
        cr.move_to(x1 + 1, y)
        cr.line_to(ax + 6, y)
    cr.stroke()
    cr.set_dash([])
    cr.set_source_rgb(*INK)
    cr.move_to(ax, 1)
    cr.line_to(ax, top - 5)
    cr.move_to(ax, bottom + 5)
    cr.line_to(ax, bottom + 14)
    cr.stroke()
    arrow_head(cr, ax, top - 0.5, 0, 1, 6.0, 2.8)
    arrow_head(cr, ax, bottom + 0.5, 0, -1, 6.0, 2.8)
    text(cr, "d=2.8mm", 3, 57, 11)
    add_grain(surface, 1.6, 13)
    save_jpeg(surface, path)


# --------------------------------------------------------------------------
# Button glyphs, 16 x 16, transparent
# --------------------------------------------------------------------------

def draw_close(path, scale=1):
    surface, cr = new_canvas(16, 16, scale=scale)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    arms = [((3.5, 3.5), (12.5, 12.5)), ((12.5, 3.5), (3.5, 12.5))]
    # dark rim
    cr.set_source_rgb(0.52, 0.03, 0.03)
    cr.set_line_width(4.2)
    for a, b in arms:
        cr.move_to(*a)
        cr.line_to(*b)
    cr.stroke()
    # red core with a lighter top
    pat = cairo.LinearGradient(0, 2, 0, 14)
    pat.add_color_stop_rgb(0, 1.0, 0.38, 0.30)
    pat.add_color_stop_rgb(1, 0.86, 0.08, 0.06)
    cr.set_source(pat)
    cr.set_line_width(2.4)
    for a, b in arms:
        cr.move_to(*a)
        cr.line_to(*b)
    cr.stroke()
    save_png(surface, path)


QM_CENTRE, QM_RADIUS, QM_START, QM_END = (8.0, 5.2), 3.3, 200.0, 388.0


def question_mark_path(cr):
    # the hook: an arc that swings back into the stem
    cx, cy = QM_CENTRE
    cr.new_path()
    cr.arc(cx, cy, QM_RADIUS, math.radians(QM_START), math.radians(QM_END))
    cr.curve_to(10.2, 8.1, 8.0, 8.2, 8.0, 10.0)


def draw_about(path, scale=1):
    surface, cr = new_canvas(16, 16, scale=scale)
    cr.set_line_cap(cairo.LINE_CAP_BUTT)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    dark = (0.04, 0.17, 0.48)
    pat = cairo.LinearGradient(0, 1, 0, 15)
    pat.add_color_stop_rgb(0, 0.40, 0.66, 1.0)
    pat.add_color_stop_rgb(1, 0.08, 0.36, 0.88)
    sx = QM_CENTRE[0] + QM_RADIUS * math.cos(math.radians(QM_START))
    sy = QM_CENTRE[1] + QM_RADIUS * math.sin(math.radians(QM_START))
    for colour, width, dot in ((dark, 3.8, 1.95), (pat, 2.4, 1.28)):
        if isinstance(colour, tuple):
            cr.set_source_rgb(*colour)
        else:
            cr.set_source(colour)
        question_mark_path(cr)
        cr.set_line_width(width)
        cr.stroke()
        cr.arc(sx, sy, width / 2, 0, 2 * math.pi)   # round start of the hook
        cr.fill()
        cr.arc(8.0, 13.55, dot, 0, 2 * math.pi)     # the dot
        cr.fill()
    save_png(surface, path)


def glossy_disc(cr, c, rim, face, gloss):
    """The round signs' ground, centred at (c, c): a dark rim disc, a face
    lit from the upper left, and a soft gloss on the upper half.
    rim: (radius, rgb); face: (radius, (x, y, radius of the light, radius
    of the gradient round the centre), rgb at the light, rgb at the edge); gloss: (top of its fade, y of its centre,
    half width, half height)."""
    rim_radius, rim_rgb = rim
    cr.arc(c, c, rim_radius, 0, 2 * math.pi)
    cr.set_source_rgb(*rim_rgb)
    cr.fill()
    face_radius, light, light_rgb, edge_rgb = face
    lx, ly, light_radius, outer = light
    pat = cairo.RadialGradient(lx, ly, light_radius, c, c, outer)
    pat.add_color_stop_rgb(0, *light_rgb)
    pat.add_color_stop_rgb(1, *edge_rgb)
    cr.arc(c, c, face_radius, 0, 2 * math.pi)
    cr.set_source(pat)
    cr.fill()
    top, cy, rx, ry = gloss
    fade = cairo.LinearGradient(0, top, 0, c)
    fade.add_color_stop_rgba(0, 1, 1, 1, 0.35)
    fade.add_color_stop_rgba(1, 1, 1, 1, 0.0)
    ellipse_path(cr, c, cy, rx, ry)
    cr.set_source(fade)
    cr.fill()


# --------------------------------------------------------------------------
# About dialog
# --------------------------------------------------------------------------

def draw_info(path, scale=1):
    surface, cr = new_canvas(24, 24, scale=scale)
    c = 12.0
    glossy_disc(cr, c, rim=(11.0, (0.07, 0.26, 0.60)),
                face=(10.0, (9.0, 7.0, 1.0, 11.0), (0.50, 0.74, 1.0), (0.13, 0.40, 0.84)),
                gloss=(2.0, 7.5, 7.5, 5.0))
    # the letter i
    cr.set_source_rgb(1, 1, 1)
    cr.arc(c, 6.6, 1.7, 0, 2 * math.pi)
    cr.fill()
    cr.rectangle(10.5, 10.0, 3.0, 8.0)
    cr.fill()
    cr.rectangle(9.0, 10.0, 3.0, 1.5)
    cr.fill()
    cr.rectangle(9.0, 17.0, 6.0, 1.5)
    cr.fill()
    save_png(surface, path)


# --------------------------------------------------------------------------
# Message boxes
# --------------------------------------------------------------------------

def draw_error(path, scale=1):
    """The error sign of the message boxes, 48 x 48, for icon themes that
    have none: a red disc with a white cross."""
    surface, cr = new_canvas(48, 48, scale=scale)
    c = 24.0
    glossy_disc(cr, c, rim=(22.0, (0.52, 0.03, 0.03)),
                face=(20.5, (18.0, 14.0, 2.0, 21.0), (1.0, 0.42, 0.34), (0.80, 0.07, 0.05)),
                gloss=(4.0, 14.0, 15.0, 10.0))
    # the cross
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_width(5.5)
    cr.set_source_rgb(1, 1, 1)
    for a, b in (((15.5, 15.5), (32.5, 32.5)), ((32.5, 15.5), (15.5, 32.5))):
        cr.move_to(*a)
        cr.line_to(*b)
    cr.stroke()
    save_png(surface, path)


def rounded_triangle(cr, pts, radius):
    n = len(pts)
    cr.new_path()
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1, l2 = math.hypot(*v1), math.hypot(*v2)
        a = (p1[0] + v1[0] / l1 * radius, p1[1] + v1[1] / l1 * radius)
        b = (p1[0] + v2[0] / l2 * radius, p1[1] + v2[1] / l2 * radius)
        if i == 0:
            cr.move_to(*a)
        else:
            cr.line_to(*a)
        cr.curve_to(p1[0], p1[1], p1[0], p1[1], *b)
    cr.close_path()


def draw_warning(path, scale=1):
    surface, cr = new_canvas(24, 24, scale=scale)
    # centred on x = 12.5, so that the three-pixel mark sits on whole pixels
    outer = [(12.5, 1.0), (23.8, 21.8), (1.2, 21.8)]
    rounded_triangle(cr, outer, 2.2)
    cr.set_source_rgb(0.45, 0.33, 0.0)
    cr.fill()
    inner = [(12.5, 3.2), (21.9, 20.6), (3.1, 20.6)]
    rounded_triangle(cr, inner, 1.6)
    pat = cairo.LinearGradient(0, 3, 0, 21)
    pat.add_color_stop_rgb(0, 1.0, 0.93, 0.45)
    pat.add_color_stop_rgb(1, 0.98, 0.76, 0.05)
    cr.set_source(pat)
    cr.fill()
    # the exclamation mark
    cr.set_source_rgb(0.08, 0.08, 0.08)
    cr.move_to(11.0, 8.0)
    cr.line_to(14.0, 8.0)
    cr.line_to(13.5, 15.0)
    cr.line_to(11.5, 15.0)
    cr.close_path()
    cr.fill()
    cr.rectangle(11.0, 16.0, 3.0, 3.0)
    cr.fill()
    save_png(surface, path)


def draw_emblem(path, scale=1):
    surface, cr = new_canvas(48, 48, scale=scale)
    c, R = 24.0, 19.0
    navy = (0.06, 0.16, 0.45)
    # the two halves of the circle's fill
    cr.save()
    cr.arc(c, c, R, 0, 2 * math.pi)
    cr.clip()
    left = cairo.LinearGradient(0, 5, 0, 43)
    left.add_color_stop_rgb(0, 0.78, 0.90, 1.0)
    left.add_color_stop_rgb(1, 0.55, 0.77, 0.98)
    cr.rectangle(0, 0, c, 48)
    cr.set_source(left)
    cr.fill()
    right = cairo.LinearGradient(0, 5, 0, 43)
    right.add_color_stop_rgb(0, 1.0, 0.74, 0.35)
    right.add_color_stop_rgb(1, 0.96, 0.52, 0.08)
    cr.rectangle(c, 0, 48 - c, 48)
    cr.set_source(right)
    cr.fill()
    cr.restore()
    cr.arc(c, c, R, 0, 2 * math.pi)
    cr.set_source_rgb(*navy)
    cr.set_line_width(2.4)
    cr.stroke()

    # the NPN symbol: base lead and bar, collector, emitter with its arrow
    cr.set_source_rgb(*navy)
    cr.set_line_cap(cairo.LINE_CAP_BUTT)
    cr.set_line_join(cairo.LINE_JOIN_MITER)
    cr.set_line_width(2.0)
    cr.move_to(1.0, c)              # base lead, from outside the circle
    cr.line_to(18.0, c)
    cr.stroke()
    cr.rectangle(18.0, c - 10.0, 3.0, 20.0)   # base bar
    cr.fill()
    leg_x = 31.0                    # collector and emitter leave at this x
    cr.move_to(21.0, c - 4.5)       # collector
    cr.line_to(leg_x, c - 11.0)
    cr.line_to(leg_x, 1.0)
    cr.move_to(21.0, c + 4.5)       # emitter
    cr.line_to(leg_x, c + 11.0)
    cr.line_to(leg_x, 47.0)
    cr.stroke()
    # the emitter's arrow points away from the base: NPN
    dx, dy = leg_x - 21.0, 6.5
    tip = (21.0 + dx * 0.92, c + 4.5 + dy * 0.92)
    arrow_head(cr, tip[0], tip[1], dx, dy, 7.0, 3.6)
    save_png(surface, path)


# --------------------------------------------------------------------------
# About dialog: home-made chokes
# --------------------------------------------------------------------------

def photo_frame(cr, x, y, w, h, draw, seed):
    """Draws one small 'photograph' at (x, y) with its own backdrop, at the
    scale of the canvas under cr."""
    # drop shadow
    cr.set_source_rgba(0, 0, 0, 0.10)
    cr.rectangle(x + 1, y + 1, w + 1, h + 1)
    cr.fill()
    cr.set_source_rgba(0, 0, 0, 0.12)
    cr.rectangle(x + 1, y + 1, w, h)
    cr.fill()
    scale = int(cr.get_target().get_device_scale()[0])
    sub, scr = new_canvas(w, h, scale=scale)
    draw(scr, w, h)
    # vignette, as a small lens makes it
    vig = cairo.RadialGradient(w * 0.5, h * 0.45, min(w, h) * 0.35, w * 0.5, h * 0.5, w * 0.75)
    vig.add_color_stop_rgba(0, 0, 0, 0, 0)
    vig.add_color_stop_rgba(1, 0, 0, 0, 0.30)
    scr.set_source(vig)
    scr.paint()
    add_grain(sub, 3.0, seed)
    cr.set_source_surface(sub, x, y)
    cr.paint()
    cr.set_source_rgba(0.30, 0.30, 0.30, 0.9)
    cr.set_line_width(1.0)
    cr.rectangle(x + 0.5, y + 0.5, w - 1, h - 1)
    cr.stroke()


def wood_backdrop(cr, w, h):
    pat = cairo.LinearGradient(0, 0, w, h)
    pat.add_color_stop_rgb(0, 0.80, 0.64, 0.44)
    pat.add_color_stop_rgb(1, 0.62, 0.45, 0.28)
    cr.set_source(pat)
    cr.paint()
    rng = random.Random(7)
    for i in range(26):
        y = rng.uniform(-10, h + 10)
        a = rng.uniform(0.04, 0.12)
        cr.set_source_rgba(0.35, 0.20, 0.08, a)
        cr.set_line_width(rng.uniform(0.5, 1.8))
        cr.move_to(-5, y)
        cr.curve_to(w * 0.3, y + rng.uniform(-4, 4), w * 0.7, y + rng.uniform(-4, 4),
                    w + 5, y + rng.uniform(-3, 3))
        cr.stroke()


def photo_mlt_choke(cr, w, h):
    """A single MLT resistor with a close winding, lying on a wooden desk."""
    wood_backdrop(cr, w, h)
    cr.translate(w / 2, h / 2 + 2)
    cr.rotate(math.radians(-12))
    soft_shadow(cr, 3, 12, 46, 5, 0.45)
    lead(cr, -60, 60, 0, 2.0)
    mlt_body(cr, 0, 0, 56, 20)
    winding(cr, -19, 19, 0, 10.8, 3.5, 1.9)
    wire(cr, [(-18.5, -10), (-22, -8), (-25, -4), (-30, -1)], 1.6)
    wire(cr, [(18.5, -10), (22, -8), (25, -4), (30, -1)], 1.6)
    for x in (-31, 31):  # solder joints on the leads
        pat = cairo.RadialGradient(x - 1, -1.5, 0.3, x, 0, 3.2)
        pat.add_color_stop_rgb(0, 0.96, 0.96, 0.97)
        pat.add_color_stop_rgb(1, 0.50, 0.51, 0.54)
        cr.set_source(pat)
        cr.arc(x, 0, 3.0, 0, 2 * math.pi)
        cr.fill()


def photo_two_chokes(cr, w, h):
    """Two chokes on bigger resistor bodies, on a grey-green cutting mat."""
    pat = cairo.LinearGradient(0, 0, 0, h)
    pat.add_color_stop_rgb(0, 0.42, 0.50, 0.46)
    pat.add_color_stop_rgb(1, 0.28, 0.34, 0.31)
    cr.set_source(pat)
    cr.paint()
    cr.set_source_rgba(1, 1, 1, 0.10)
    cr.set_line_width(0.6)
    for i in range(0, w + h, 11):
        cr.move_to(i, 0)
        cr.line_to(i - h * 0.45, h)
    cr.stroke()
    for (tx, ty, ang, length, d, base, turns) in (
            (w * 0.50, h * 0.32, 8, 44, 16, (0.20, 0.38, 0.62), 1.8),
            (w * 0.47, h * 0.72, -6, 52, 19, MLT_RED, 1.7)):
        cr.save()
        cr.translate(tx, ty)
        cr.rotate(math.radians(ang))
        soft_shadow(cr, 2, d / 2 + 2, length / 2 + 18, 3.5, 0.45)
        lead(cr, -58, 58, 0, 1.8)
        mlt_body(cr, 0, 0, length, d, base)
        half = length / 2 - d * 0.55
        winding(cr, -half, half, 0, d / 2 + 0.9, d * 0.17, turns)
        wire(cr, [(-half + 0.5, -d / 2), (-half - 3, -d / 2 + 1), (-half - 5, -2),
                  (-half - 9, 0)], 1.5)
        wire(cr, [(half - 0.5, d / 2), (half + 3, d / 2 - 1), (half + 5, 2),
                  (half + 9, 0)], 1.5)
        cr.restore()


def photo_bobbin(cr, w, h):
    """A small white bobbin full of copper wire, on a pale blue cloth."""
    pat = cairo.RadialGradient(w * 0.4, h * 0.3, 5, w * 0.5, h * 0.5, w * 0.8)
    pat.add_color_stop_rgb(0, 0.78, 0.82, 0.88)
    pat.add_color_stop_rgb(1, 0.50, 0.56, 0.66)
    cr.set_source(pat)
    cr.paint()
    rng = random.Random(5)
    for i in range(60):  # the weave of the cloth
        cr.set_source_rgba(1, 1, 1, rng.uniform(0.02, 0.06))
        x = rng.uniform(0, w)
        cr.rectangle(x, 0, 0.7, h)
        cr.fill()
    cx, cy = w * 0.47, h * 0.52
    cr.translate(cx, cy)
    cr.rotate(math.radians(-8))
    soft_shadow(cr, 4, 22, 36, 6, 0.45)
    white = (0.93, 0.93, 0.90)
    r_fl, rx = 21.0, 6.0
    flange_w = 4.0
    x_l, x_r = -20.0, 20.0
    # left flange: a thick disc seen at an angle, its inner face towards us
    horizontal_cylinder(cr, x_l - flange_w, x_l, 0, r_fl, rx, white, 0.7)
    ellipse_path(cr, x_l, 0, rx, r_fl)
    inner = cairo.LinearGradient(0, -r_fl, 0, r_fl)
    inner.add_color_stop_rgb(0, 0.97, 0.97, 0.95)
    inner.add_color_stop_rgb(1, 0.70, 0.70, 0.68)
    cr.set_source(inner)
    cr.fill()
    # the wire filling the space between the flanges
    winding(cr, x_l, x_r, 0, 15.0, rx * 0.72, 1.9)
    # right flange with its lit face and the hole through the bobbin
    horizontal_cylinder(cr, x_r - 1, x_r + flange_w - 1, 0, r_fl, rx, white, 0.7)
    ellipse_path(cr, x_r + flange_w - 1, 0, rx, r_fl)
    face = cairo.LinearGradient(0, -r_fl, 0, r_fl)
    face.add_color_stop_rgb(0, 1.0, 1.0, 0.98)
    face.add_color_stop_rgb(1, 0.78, 0.78, 0.75)
    cr.set_source(face)
    cr.fill()
    ellipse_path(cr, x_r + flange_w - 0.6, 0, rx * 0.32, r_fl * 0.3)
    cr.set_source_rgb(0.30, 0.30, 0.32)
    cr.fill()
    # the two wire ends, tinned at their tips
    wire(cr, [(x_l + 3, -14.5), (x_l + 1, -24), (x_l - 6, -30), (x_l - 16, -31)], 1.7)
    wire(cr, [(x_r - 3, -14.5), (x_r - 3, -20), (x_r - 7, -24), (x_r - 13, -25)], 1.7)


def line_drawing_choke(cr, x0, y0, w, h):
    """A choke on a resistor body, drawn in ink: the winding's two ends are
    wrapped round the resistor's leads and soldered there."""
    cy = y0 + h / 2
    bx0, bx1 = x0 + 88.0, x0 + w - 88.0
    r = 12.0
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    ink = (0.10, 0.10, 0.12)
    # leads
    cr.set_source_rgb(*ink)
    cr.set_line_width(1.2)
    cr.move_to(x0 + 4, cy)
    cr.line_to(bx0, cy)
    cr.move_to(bx1, cy)
    cr.line_to(x0 + w - 4, cy)
    cr.stroke()
    # resistor body with its end caps
    cap = 10.0
    cr.set_line_width(1.3)
    cr.new_path()
    cr.move_to(bx0 + 4, cy - r)
    cr.line_to(bx1 - 4, cy - r)
    cr.curve_to(bx1, cy - r, bx1, cy - r, bx1, cy - r + 4)
    cr.line_to(bx1, cy + r - 4)
    cr.curve_to(bx1, cy + r, bx1, cy + r, bx1 - 4, cy + r)
    cr.line_to(bx0 + 4, cy + r)
    cr.curve_to(bx0, cy + r, bx0, cy + r, bx0, cy + r - 4)
    cr.line_to(bx0, cy - r + 4)
    cr.curve_to(bx0, cy - r, bx0, cy - r, bx0 + 4, cy - r)
    cr.close_path()
    cr.set_source_rgb(1, 1, 1)
    cr.fill_preserve()
    cr.set_source_rgb(*ink)
    cr.stroke()
    cr.set_line_width(0.8)
    for x in (bx0 + cap, bx1 - cap):
        cr.move_to(x + 0.5, cy - r)
        cr.line_to(x + 0.5, cy + r)
    cr.stroke()
    # the winding: the near side of every turn, a slanted stroke over the body
    wa, wb = bx0 + cap + 4, bx1 - cap - 4
    turns = 15
    pitch = (wb - wa) / turns
    rw = r + 1.5
    cr.set_line_width(1.3)
    for i in range(turns + 1):
        x = wa + i * pitch
        cr.move_to(x - pitch * 0.5, cy + rw)
        cr.curve_to(x - pitch * 0.9, cy + rw * 0.3, x - pitch * 0.1, cy - rw * 0.6,
                    x + pitch * 0.5, cy - rw)
    cr.stroke()
    # the winding's ends run to the leads and are wrapped round them
    start = (wa - pitch * 0.5, cy + rw)
    end = (wb + pitch * 0.5, cy - rw)
    cr.set_line_width(1.2)
    cr.move_to(*start)
    cr.curve_to(start[0] - 10, cy + rw + 6, bx0 - 14, cy + 12, bx0 - 20, cy + 3)
    cr.move_to(*end)
    cr.curve_to(end[0] + 10, cy - rw - 6, bx1 + 14, cy - 12, bx1 + 20, cy - 3)
    cr.stroke()
    for side, xs in ((-1, bx0 - 20), (1, bx1 + 20)):
        # a dab of solder under the wrapped turns
        ellipse_path(cr, xs + side * 4.5, cy, 8.0, 4.0)
        cr.set_source_rgba(0.55, 0.56, 0.60, 0.30)
        cr.fill()
        cr.set_source_rgb(*ink)
        cr.set_line_width(1.1)
        for k in range(4):
            x = xs + side * k * 3.0
            cr.move_to(x - 1.0, cy - 3.2)
            cr.curve_to(x + 0.5, cy - 2.0, x + 0.5, cy + 2.0, x + 2.0, cy + 3.2)
        cr.stroke()


def draw_chokes(path, scale=1):
    w, h = 308, 138
    surface, cr = new_canvas(w, h, WINDOW_BG, scale)
    pw, ph, gap = 96, 70, 6
    px = (w - 3 * pw - 2 * gap) / 2
    scenes = [photo_mlt_choke, photo_two_chokes, photo_bobbin]
    for i, scene in enumerate(scenes):
        photo_frame(cr, int(px + i * (pw + gap)), 3, pw, ph, scene, 21 + i)
    line_drawing_choke(cr, 4, 80, w - 8, 54)
    # watermark
    text(cr, "chokecalc", w - 8, 13, 8, color=(1, 1, 1), align="right", alpha=0.45)
    save_jpeg(surface, path)


# --------------------------------------------------------------------------
# Application icon: a leaning coil of blue wire with a letter L in front
# --------------------------------------------------------------------------

ICON_SIZE = 64
COIL_TURNS = 4
COIL_START = (25.0, 55.0)     # centre of the axis at the coil's lower end
COIL_END = (43.0, 10.0)       # and at its upper end
COIL_RADIUS = 14.5
COIL_SQUASH = 0.38            # how round the turns look: seen a little from above
WIRE_WIDTH = 4.0
WIRE_DARK = "#0b2f73"
WIRE_MID = "#2a6fd8"
WIRE_LIGHT = "#9fcbff"
WIRE_BACK = "#1d4fa6"
L_SHAPE = [(5.0, 30.0), (13.0, 30.0), (13.0, 51.0), (27.0, 51.0), (27.0, 59.0), (5.0, 59.0)]
L_FILL = "#1d2433"
L_RIM = "#ffffff"
L_RIM_WIDTH = 3.0


def hex_rgb(s):
    return tuple(int(s[i:i + 2], 16) / 255 for i in (1, 3, 5))


def coil_pieces():
    """The coil as a list of (is_front, [points]) in drawing order: first
    every piece behind the axis, then every piece in front of it."""
    ax, ay = COIL_END[0] - COIL_START[0], COIL_END[1] - COIL_START[1]
    length = math.hypot(ax, ay)
    ux, uy = ax / length, ay / length          # along the axis, upwards
    px, py = -uy, ux                           # across the axis
    total = COIL_TURNS * 2 * math.pi
    steps = int(COIL_TURNS * 48)
    margin = COIL_RADIUS * COIL_SQUASH
    usable = length - 2 * margin
    pts = []
    for i in range(steps + 1):
        t = total * i / steps
        s = margin + usable * i / steps
        along = s + COIL_RADIUS * COIL_SQUASH * math.sin(t)
        across = COIL_RADIUS * math.cos(t)
        x = COIL_START[0] + ux * along + px * across
        y = COIL_START[1] + uy * along + py * across
        front = math.sin(t) < 0  # the lower half of each ellipse is nearer
        pts.append((x, y, front))
    # straight ends of the wire along the axis
    first, last = pts[0], pts[-1]
    lead_in = [(first[0] - ux * 5, first[1] - uy * 5, first[2])]
    lead_out = [(last[0] + ux * 5, last[1] + uy * 5, last[2])]
    pts = lead_in + pts + lead_out
    pieces = []
    cur = [pts[0][:2]]
    cur_front = pts[1][2]
    for x, y, front in pts[1:]:
        if front != cur_front:
            cur.append((x, y))
            pieces.append((cur_front, cur))
            cur = [(x, y)]
            cur_front = front
        else:
            cur.append((x, y))
    pieces.append((cur_front, cur))
    pieces = [p for p in pieces if len(p[1]) > 1]
    back = [p for p in pieces if not p[0]]
    front = [p for p in pieces if p[0]]
    return back + front


def wire_tips():
    """The two free ends of the wire, which are rounded off."""
    pieces = coil_pieces()
    ends = [pt for _, piece in pieces for pt in (piece[0], piece[-1])]
    return [pt for pt in ends if ends.count(pt) == 1]


def wire_layers(front):
    """(colour, width, dx, dy, alpha, round) of the strokes that make a wire
    look round.  Pieces behind end round, pieces in front end square: where
    the two meet, the round end of the one behind fills the corner and the
    wider piece in front covers the rest."""
    if front:
        return [(WIRE_DARK, WIRE_WIDTH + 1.4, 0, 0, 1.0, False),
                (WIRE_MID, WIRE_WIDTH - 0.6, 0, 0, 1.0, False),
                (WIRE_LIGHT, WIRE_WIDTH * 0.28, -0.7, -0.7, 0.9, True)]
    return [(WIRE_DARK, WIRE_WIDTH + 1.0, 0, 0, 1.0, True),
            (WIRE_BACK, WIRE_WIDTH - 1.0, 0, 0, 1.0, True)]


def draw_icon_png(path, scale=1):
    surface, cr = new_canvas(ICON_SIZE, ICON_SIZE, scale=scale)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    tips = wire_tips()
    for front, pts in coil_pieces():
        for colour, width, dx, dy, alpha, rnd in wire_layers(front):
            cr.set_line_cap(cairo.LINE_CAP_ROUND if rnd else cairo.LINE_CAP_BUTT)
            cr.new_path()
            cr.move_to(pts[0][0] + dx, pts[0][1] + dy)
            for x, y in pts[1:]:
                cr.line_to(x + dx, y + dy)
            cr.set_source_rgba(*hex_rgb(colour), alpha)
            cr.set_line_width(width)
            cr.stroke()
            for tx, ty in tips:
                if (tx, ty) in (pts[0], pts[-1]):
                    cr.arc(tx + dx, ty + dy, width / 2, 0, 2 * math.pi)
                    cr.fill()
    cr.new_path()
    cr.move_to(*L_SHAPE[0])
    for p in L_SHAPE[1:]:
        cr.line_to(*p)
    cr.close_path()
    cr.set_line_join(cairo.LINE_JOIN_MITER)
    cr.set_source_rgb(*hex_rgb(L_RIM))
    cr.set_line_width(L_RIM_WIDTH * 2)
    cr.stroke_preserve()
    cr.set_source_rgb(*hex_rgb(L_FILL))
    cr.fill()
    save_png(surface, path)


def draw_icon_svg(path):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!-- SPDX-License-Identifier: MIT -->',
           '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'viewBox="0 0 %d %d">' % ((ICON_SIZE,) * 4),
           '  <title>chokecalc</title>',
           '  <g fill="none" stroke-linejoin="round">']
    tips = wire_tips()
    for front, pts in coil_pieces():
        for colour, width, dx, dy, alpha, rnd in wire_layers(front):
            d = "M" + " L".join("%.2f %.2f" % (x + dx, y + dy) for x, y in pts)
            extra = ' stroke-opacity="%.2f"' % alpha if alpha < 1 else ""
            if rnd:
                extra += ' stroke-linecap="round"'
            out.append('    <path d="%s" stroke="%s" stroke-width="%.2f"%s/>'
                       % (d, colour, width, extra))
            for tx, ty in tips:
                if (tx, ty) in (pts[0], pts[-1]):
                    out.append('    <circle cx="%.2f" cy="%.2f" r="%.2f" fill="%s"%s/>'
                               % (tx + dx, ty + dy, width / 2, colour,
                                  ' fill-opacity="%.2f"' % alpha if alpha < 1 else ""))
    out.append('  </g>')
    d = "M" + " L".join("%g %g" % p for p in L_SHAPE) + " Z"
    out.append('  <path d="%s" fill="none" stroke="%s" stroke-width="%g" '
               'stroke-linejoin="miter"/>' % (d, L_RIM, L_RIM_WIDTH * 2))
    out.append('  <path d="%s" fill="%s"/>' % (d, L_FILL))
    out.append('</svg>')
    ensure_dir(path)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    print("wrote", os.path.relpath(path, ROOT))


# --------------------------------------------------------------------------

# Every picture is written at each of these scales: a 2x one, for screens
# at a desktop scale of 2, is named as its 1x one with "@2x" before the
# extension and is drawn from the same geometry at twice the resolution.
SCALES = (1, 2)

PICTURES = {  # name: (function, path of the 1x file)
    "former": (draw_former, os.path.join(HERE, "former.jpg")),
    "resistors": (draw_resistors, os.path.join(HERE, "resistors.jpg")),
    "ferrite": (draw_ferrite, os.path.join(HERE, "ferrite.jpg")),
    "close": (draw_close, os.path.join(HERE, "close.png")),
    "about": (draw_about, os.path.join(HERE, "about.png")),
    "info": (draw_info, os.path.join(HERE, "info.png")),
    "warning": (draw_warning, os.path.join(HERE, "warning.png")),
    "emblem": (draw_emblem, os.path.join(HERE, "emblem.png")),
    "error": (draw_error, os.path.join(HERE, "error.png")),
    "chokes": (draw_chokes, os.path.join(HERE, "chokes.jpg")),
    "icon": (draw_icon_png, os.path.join(ICON_DIR, "chokecalc.png")),
}
# The scalable icon, drawn once beside the PNG ones.
ICON_SVG = os.path.join(ICON_DIR, "chokecalc.svg")


def scaled_path(path, scale):
    """former.jpg at scale 2 is former@2x.jpg; at scale 1 the name stays."""
    if scale == 1:
        return path
    stem, ext = os.path.splitext(path)
    return "%s@%dx%s" % (stem, scale, ext)


def main(argv):
    names = argv[1:] or list(PICTURES)
    unknown = [n for n in names if n not in PICTURES]
    if unknown:
        sys.stderr.write("unknown picture(s): %s\nknown: %s\n"
                         % (", ".join(unknown), ", ".join(PICTURES)))
        return 2
    for name in names:
        draw, path = PICTURES[name]
        for scale in SCALES:
            draw(scaled_path(path, scale), scale)
        if name == "icon":
            draw_icon_svg(ICON_SVG)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

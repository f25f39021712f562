#!/usr/bin/env python3
"""Draws the default Skinpack's images.

    make_skin.py [--out FOLDER]    write every image below FOLDER (default: the Skinpack)
    make_skin.py --check [FOLDER]  exit 1 when an image there differs from what this script
                                   draws, is missing, or is a PNG this script does not draw

The PNGs are committed; the check runs in the test suite, so a change to this script without
regenerating fails the build's tests. Images are compared by size, mode and pixels, never by
file bytes (zlib versions encode the same pixels differently).

Shapes are drawn four times larger and reduced with a box filter: smooth edges, and the same
pixels on every run.
"""
import argparse
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

SKINPACK = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SCALE = 4

# The theme: dark slate greys with one muted blue accent. Texts (drawn by the controls) are
# near-white on the button faces and #747881 when disabled.
BK_DEEP = (0x16, 0x18, 0x1D)
BK_VIEW = (0x1B, 0x1E, 0x24)
BK_TOP = (0x23, 0x27, 0x2E)
GROOVE = (0x2A, 0x2F, 0x37)
FACE = (0x3A, 0x40, 0x4B)
FACE_LOW = (0x31, 0x36, 0x40)
FACE_HOT = (0x44, 0x4B, 0x58)
FACE_HOT_LOW = (0x3A, 0x40, 0x4B)
EDGE = (0x4C, 0x53, 0x60)
ACCENT = (0x5B, 0x8D, 0xB8)
ACCENT_HOT = (0x6F, 0xA0, 0xCA)
ACCENT_DOWN = (0x3F, 0x6F, 0x98)
ACCENT_DOWN_LOW = (0x36, 0x61, 0x86)
OFF_FACE = (0x2A, 0x2D, 0x33)
OFF_EDGE = (0x35, 0x39, 0x41)
OFF_GLYPH = (0x4A, 0x4F, 0x58)
GLYPH = (0x9A, 0xA1, 0xAC)
GLYPH_HOT = (0xE6, 0xE8, 0xEB)
WHITE = (0xFF, 0xFF, 0xFF)
SEPARATOR = (0x2C, 0x30, 0x37)
ROW = (0x20, 0x23, 0x29)

NORMAL, HOVER, PRESSED, DISABLED = range(4)


def rgba(rgb, alpha=255):
    return (rgb[0], rgb[1], rgb[2], alpha)


def blank(width, height):
    return Image.new("RGBA", (width, height), (0, 0, 0, 0))


def reduce(big):
    w, h = big.size
    return big.resize((w // SCALE, h // SCALE), Image.BOX)


def gradient(width, height, top, bottom):
    img = blank(width, height)
    px = img.load()
    for y in range(height):
        t = y / max(1, height - 1)
        c = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        for x in range(width):
            px[x, y] = rgba(c)
    return img


def strip(frames):
    """Frames of one size side by side."""
    w, h = frames[0].size
    out = blank(w * len(frames), h)
    for i, frame in enumerate(frames):
        out.paste(frame, (i * w, 0))
    return out


def rounded_face(width, height, radius, top, bottom, edge):
    """A rounded rectangle with a vertical gradient and a one-pixel edge."""
    s = SCALE
    mask = Image.new("L", (width * s, height * s), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, width * s - 1, height * s - 1), radius * s, fill=255)
    inner = Image.new("L", (width * s, height * s), 0)
    ImageDraw.Draw(inner).rounded_rectangle((s, s, width * s - 1 - s, height * s - 1 - s),
                                            max(0, radius - 1) * s, fill=255)
    fill = gradient(width * s, height * s, top, bottom)
    border = Image.new("RGBA", (width * s, height * s), rgba(edge))
    big = blank(width * s, height * s)
    big.paste(border, (0, 0), mask)
    big.paste(fill, (0, 0), inner)
    return reduce(big)


def glyph(width, height, draw_fn, colour, back=None, back_radius=0):
    """A glyph drawn by draw_fn(draw, scale) over an optional rounded backing."""
    s = SCALE
    big = blank(width * s, height * s)
    draw = ImageDraw.Draw(big)
    if back is not None:
        draw.rounded_rectangle((0, 0, width * s - 1, height * s - 1), back_radius * s, fill=rgba(back))
    layer = Image.new("L", (width * s, height * s), 0)
    draw_fn(ImageDraw.Draw(layer), s)
    big.paste(Image.new("RGBA", big.size, rgba(colour)), (0, 0), layer)
    return reduce(big)


# Common\btn_text.png: the text button, four 122 x 26 frames; the control draws the caption.
def button_text():
    w, h, r = 122, 26, 4
    return strip([
        rounded_face(w, h, r, FACE, FACE_LOW, EDGE),
        rounded_face(w, h, r, FACE_HOT, FACE_HOT_LOW, ACCENT),
        rounded_face(w, h, r, ACCENT_DOWN, ACCENT_DOWN_LOW, ACCENT_DOWN),
        rounded_face(w, h, r, OFF_FACE, OFF_FACE, OFF_EDGE),
    ])


def _cross(draw, s):
    width = int(1.6 * s)
    draw.line((4.5 * s, 4.5 * s, 11.5 * s, 11.5 * s), fill=255, width=width)
    draw.line((11.5 * s, 4.5 * s, 4.5 * s, 11.5 * s), fill=255, width=width)


# Common\close.png: the close button, four 16 x 16 frames.
def close_button():
    return strip([
        glyph(16, 16, _cross, GLYPH),
        glyph(16, 16, _cross, GLYPH_HOT, FACE_HOT, 3),
        glyph(16, 16, _cross, WHITE, ACCENT_DOWN, 3),
        glyph(16, 16, _cross, OFF_GLYPH),
    ])


def _check_mark(draw, s):
    draw.line((3.8 * s, 8.2 * s, 6.8 * s, 11.0 * s, 12.2 * s, 5.0 * s), fill=255, width=int(1.8 * s),
              joint="curve")


# Common\checkbox.png: eight 16 x 16 frames, four unchecked then four checked.
def check_box():
    def box(face, edge, mark=None):
        img = rounded_face(16, 16, 3, face, face, edge)
        if mark is not None:
            img.alpha_composite(glyph(16, 16, _check_mark, mark))
        return img
    return strip([
        box(BK_TOP, EDGE),
        box(FACE_LOW, ACCENT),
        box(FACE_LOW, ACCENT_DOWN),
        box(OFF_FACE, OFF_EDGE),
        box(ACCENT, ACCENT, WHITE),
        box(ACCENT_HOT, ACCENT_HOT, WHITE),
        box(ACCENT_DOWN, ACCENT_DOWN, WHITE),
        box(OFF_EDGE, OFF_EDGE, GLYPH),
    ])


def _arrow(direction, width, height):
    cx, cy = width / 2, height / 2
    half, depth = 3.5, 2.0
    points = {
        "up": [(cx - half, cy + depth / 2 + 0.5), (cx + half, cy + depth / 2 + 0.5), (cx, cy - depth)],
        "down": [(cx - half, cy - depth / 2 - 0.5), (cx + half, cy - depth / 2 - 0.5), (cx, cy + depth)],
        "left": [(cx + depth / 2 + 0.5, cy - half), (cx + depth / 2 + 0.5, cy + half), (cx - depth, cy)],
        "right": [(cx - depth / 2 - 0.5, cy - half), (cx - depth / 2 - 0.5, cy + half), (cx + depth, cy)],
    }[direction]

    def draw_fn(draw, s):
        draw.polygon([(x * s, y * s) for x, y in points], fill=255)
    return draw_fn


# Scroll-bar arrows: four frames each, 16 x 14 (up, down) or 14 x 16 (left, right).
def spin(direction):
    w, h = (16, 14) if direction in ("up", "down") else (14, 16)
    fn = _arrow(direction, w, h)
    return strip([
        glyph(w, h, fn, GLYPH, BK_VIEW, 0),
        glyph(w, h, fn, GLYPH_HOT, FACE, 2),
        glyph(w, h, fn, WHITE, ACCENT_DOWN, 2),
        glyph(w, h, fn, OFF_GLYPH, BK_VIEW, 0),
    ])


def _groove_piece(length, breadth, cap_start, cap_end, vertical):
    """One 40-pixel slice of the track: a 6-pixel groove on the view colour, rounded at the caps."""
    s = SCALE
    L, B = length * s, breadth * s
    big = Image.new("RGBA", (B, L) if vertical else (L, B), rgba(BK_VIEW))
    draw = ImageDraw.Draw(big)
    g0, g1 = (breadth - 6) / 2 * s, (breadth + 6) / 2 * s - 1
    start = 3 * s if cap_start else -4 * s
    end = L - 1 - 3 * s if cap_end else L - 1 + 4 * s
    box = (g0, start, g1, end) if vertical else (start, g0, end, g1)
    draw.rounded_rectangle(box, 3 * s, fill=rgba(GROOVE))
    return reduce(big)


# The track: three 40-pixel slices (start cap, middle that is stretched, end cap).
def track(vertical):
    pieces = [_groove_piece(40, 16, True, False, vertical),
              _groove_piece(40, 16, False, False, vertical),
              _groove_piece(40, 16, False, True, vertical)]
    out = blank(16, 120) if vertical else blank(120, 16)
    for i, piece in enumerate(pieces):
        out.paste(piece, (0, i * 40) if vertical else (i * 40, 0))
    return out


def _thumb_frame(face, vertical):
    """A 10-pixel-wide pill in a 16 x 40 frame: 3-pixel caps, uniform rows between them."""
    s = SCALE
    big = blank(16 * s, 40 * s) if vertical else blank(40 * s, 16 * s)
    draw = ImageDraw.Draw(big)
    box = (3 * s, 0, 13 * s - 1, 40 * s - 1) if vertical else (0, 3 * s, 40 * s - 1, 13 * s - 1)
    draw.rounded_rectangle(box, 3 * s, fill=rgba(face))
    return reduce(big)


# The thumb: four frames (normal, hover, pressed, disabled), each 16 x 40 (or 40 x 16).
def thumb(vertical):
    frames = [_thumb_frame(c, vertical) for c in (EDGE, ACCENT, ACCENT_DOWN, OFF_EDGE)]
    if vertical:
        return strip(frames)
    out = blank(160, 16)
    for i, frame in enumerate(frames):
        out.paste(frame, (i * 40, 0))
    return out


# The selection slider (CGSelectSlider). The selection: the track's groove in the accent colour
# on transparent pixels, three 40-pixel slices like the track; the index thumb and the two marks:
# four frames each (normal, hover, pressed, disabled).
def _selection_piece(cap_start, cap_end):
    s = SCALE
    big = blank(40 * s, 16 * s)
    draw = ImageDraw.Draw(big)
    start = 3 * s if cap_start else -4 * s
    end = 40 * s - 1 - 3 * s if cap_end else 40 * s - 1 + 4 * s
    draw.rounded_rectangle((start, 5 * s, end, 11 * s - 1), 3 * s, fill=rgba(ACCENT))
    return reduce(big)


def selection_bar():
    out = blank(120, 16)
    for i, piece in enumerate([_selection_piece(True, False), _selection_piece(False, False),
                               _selection_piece(False, True)]):
        out.paste(piece, (i * 40, 0))
    return out


def _index_frame(face, edge):
    """An 11 x 16 knob: a rounded upright bar with a dark centre line."""
    s = SCALE
    big = blank(11 * s, 16 * s)
    draw = ImageDraw.Draw(big)
    draw.rounded_rectangle((1 * s, 0, 10 * s - 1, 16 * s - 1), 3 * s, fill=rgba(edge))
    draw.rounded_rectangle((2 * s, 1 * s, 9 * s - 1, 15 * s - 1), 2 * s, fill=rgba(face))
    draw.rectangle((5 * s, 4 * s, 6 * s - 1, 12 * s - 1), fill=rgba(edge))
    return reduce(big)


def index_thumb():
    return strip([_index_frame(GLYPH_HOT, EDGE), _index_frame(WHITE, ACCENT),
                  _index_frame(ACCENT_HOT, ACCENT_DOWN), _index_frame(OFF_GLYPH, OFF_EDGE)])


def _mark_frame(colour, mirrored):
    """A 7 x 16 flag: an upright bar at the marked point and a pennant on its lower half
    pointing away from the selection."""
    s = SCALE
    big = blank(7 * s, 16 * s)
    draw = ImageDraw.Draw(big)
    draw.rectangle((5 * s, 0, 7 * s - 1, 16 * s - 1), fill=rgba(colour))
    draw.polygon([(5 * s, 8 * s), (0, 12 * s), (5 * s, 16 * s)], fill=rgba(colour))
    img = reduce(big)
    return img.transpose(Image.FLIP_LEFT_RIGHT) if mirrored else img


def mark(mirrored):
    return strip([_mark_frame(c, mirrored) for c in (ACCENT, ACCENT_HOT, WHITE, OFF_EDGE)])


# Common\main_bk.png: the main view's background, stretched over the whole view.
def main_background():
    return gradient(64, 256, BK_TOP, BK_DEEP)


# Common\shadow.png: the drop shadow around a frame ("IDC_STATIC_SHADOW"). Only the right
# 6 columns and the bottom 6 rows are used; the framed picture's edge lies 4 pixels from the
# right and the bottom, so the shadow falls 4 pixels to the right and below.
def shadow():
    w = h = 24
    s = SCALE
    mask = Image.new("L", (w * s, h * s), 0)
    ImageDraw.Draw(mask).rectangle((2 * s, 2 * s, (w - 2) * s - 1, (h - 2) * s - 1), fill=170)
    mask = reduce(mask.convert("RGBA")).getchannel("R").filter(ImageFilter.GaussianBlur(1.5))
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    px, mp = img.load(), mask.load()
    for y in range(h):
        for x in range(w):
            covered = x < w - 4 and y < h - 4  # under the framed picture
            px[x, y] = (0, 0, 0, 0 if covered else mp[x, y])
    return img


# ImportTitle\chapter_lc_bk.png: a list's row background ("IDC_CHAPTER_LC_BK"). Tiles across;
# rows 5 to 36 make one 32-pixel row with its separator line last.
def chapter_list_background():
    img = Image.new("RGBA", (64, 42), rgba(ROW))
    px = img.load()
    for x in range(64):
        px[x, 36] = rgba(SEPARATOR)
        for y in list(range(0, 5)) + list(range(37, 42)):
            px[x, y] = rgba(BK_VIEW)
    return img


# Common\progress_bg.png and Common\progress_unit.png: the progress bar, both 434 x 24 (the
# size of the progress dialogs' bars). The unit is drawn over the background cropped, not
# stretched, so it is as large as the bar and its fill sits 2 pixels inside the groove's edge.
# The background is opaque (its corners in the view colour): the bar's window erases nothing.
def progress_background(w=434):
    out = Image.new("RGBA", (w, 24), rgba(BK_VIEW))
    out.alpha_composite(rounded_face(w, 24, 5, BK_VIEW, GROOVE, EDGE))
    return out


def progress_unit(w=434):
    out = blank(w, 24)
    out.paste(rounded_face(w - 4, 20, 4, ACCENT_HOT, ACCENT_DOWN, ACCENT), (2, 2))
    return out


# Room\room_bk.png: the rooms' list background ("ROOM_BK"), tiled over the whole list: the row
# colour with a faint dot every 8 pixels, so the tiles seem to sit on a fine grid.
def room_background():
    img = Image.new("RGBA", (32, 32), rgba(ROW))
    px = img.load()
    for y in range(0, 32, 8):
        for x in range(0, 32, 8):
            px[x, y] = rgba(SEPARATOR)
    return img


# ConfirmDlg\confirm_bk.png: the yes/no question's background ("confirm_dlg.xml", 420 x 132): the
# view gradient, a two-pixel accent line along the top, a one-pixel edge and a separator above
# the buttons.
def dialog_background(w, h, separator_y):
    img = gradient(w, h, BK_TOP, BK_DEEP)
    draw = ImageDraw.Draw(img)
    draw.rectangle((0, 0, w - 1, h - 1), outline=rgba(EDGE))
    draw.rectangle((1, 1, w - 2, 2), fill=rgba(ACCENT))
    if separator_y is not None:
        draw.line((16, separator_y, w - 17, separator_y), fill=rgba(SEPARATOR))
    return img


def confirm_background():
    return dialog_background(420, 132, 82)


def _question_mark(draw, s):
    width = int(2.6 * s)
    draw.arc((10.5 * s, 7 * s, 21.5 * s, 18 * s), 180, 65, fill=255, width=width)
    draw.line((18.8 * s, 16.6 * s, 16 * s, 18.8 * s, 16 * s, 21 * s), fill=255, width=width, joint="curve")
    draw.ellipse((14.4 * s, 23 * s, 17.6 * s, 26.2 * s), fill=255)


# ConfirmDlg\confirm_icon.png: the question badge, 32 x 32: a white question mark on an accent disc.
def confirm_icon():
    s = SCALE
    big = blank(32 * s, 32 * s)
    ImageDraw.Draw(big).ellipse((0, 0, 32 * s - 1, 32 * s - 1), fill=rgba(ACCENT))
    mask = Image.new("L", big.size, 0)
    _question_mark(ImageDraw.Draw(mask), s)
    big.paste(Image.new("RGBA", big.size, rgba(WHITE)), (0, 0), mask)
    return reduce(big)


# The import page's title list (ImportTitle\): the item card, the chapter strip, the expand arrow,
# the kind icons and the item's and the strip's buttons. The list paints its own background
# (#515354) around and between them.

def _button_face(width, height, state):
    faces = {
        NORMAL: (FACE, FACE_LOW, EDGE),
        HOVER: (FACE_HOT, FACE_HOT_LOW, ACCENT),
        PRESSED: (ACCENT_DOWN, ACCENT_DOWN_LOW, ACCENT_DOWN),
        DISABLED: (OFF_FACE, OFF_FACE, OFF_EDGE),
    }[state]
    return rounded_face(width, height, 4, *faces)


def icon_button(draw_fn, width=42, height=26):
    """A 42 x 26 button of four frames with a glyph: the item's and the strip's buttons."""
    colours = {NORMAL: GLYPH_HOT, HOVER: WHITE, PRESSED: WHITE, DISABLED: OFF_GLYPH}
    frames = []
    for state in (NORMAL, HOVER, PRESSED, DISABLED):
        face = _button_face(width, height, state)
        face.alpha_composite(glyph(width, height, draw_fn, colours[state]))
        frames.append(face)
    return strip(frames)


def _play_glyph(draw, s):
    draw.polygon([(17 * s, 7.5 * s), (17 * s, 18.5 * s), (26.5 * s, 13 * s)], fill=255)


def _delete_glyph(draw, s):
    width = int(1.8 * s)
    draw.line((16.5 * s, 8.5 * s, 25.5 * s, 17.5 * s), fill=255, width=width)
    draw.line((25.5 * s, 8.5 * s, 16.5 * s, 17.5 * s), fill=255, width=width)


def _edit_glyph(draw, s):
    # A pencil lying from the lower left to the upper right, its point at the lower left.
    draw.polygon([(19.5 * s, 15.5 * s), (25.5 * s, 9.5 * s), (27.5 * s, 11.5 * s), (21.5 * s, 17.5 * s)], fill=255)
    draw.polygon([(18.7 * s, 16.3 * s), (20.7 * s, 18.3 * s), (16.5 * s, 19.5 * s)], fill=255)


def _chapter_glyph(draw, s):
    # Chapter marks: three rows, each a square and a bar.
    for y in (8, 12, 16):
        draw.rectangle((14.5 * s, y * s, 16.5 * s, (y + 2) * s - 1), fill=255)
        draw.rectangle((18.5 * s, y * s, 27.5 * s, (y + 2) * s - 1), fill=255)


def _triangle(draw, s, tip_x, base_x):
    draw.polygon([(base_x * s, 8 * s), (base_x * s, 18 * s), (tip_x * s, 13 * s)], fill=255)


def _first_glyph(draw, s):
    draw.rectangle((15 * s, 8 * s, 17 * s - 1, 18 * s), fill=255)
    _triangle(draw, s, 18, 26)


def _previous_glyph(draw, s):
    _triangle(draw, s, 17, 25)


def _next_glyph(draw, s):
    _triangle(draw, s, 25, 17)


def _last_glyph(draw, s):
    _triangle(draw, s, 24, 16)
    draw.rectangle((25 * s, 8 * s, 27 * s - 1, 18 * s), fill=255)


def _switch_glyph(draw, s):
    # Two arrows, one each way: names and times take turns.
    width = int(1.6 * s)
    draw.line((14 * s, 10 * s, 25 * s, 10 * s), fill=255, width=width)
    draw.polygon([(24 * s, 7 * s), (28 * s, 10 * s), (24 * s, 13 * s)], fill=255)
    draw.line((17 * s, 16 * s, 28 * s, 16 * s), fill=255, width=width)
    draw.polygon([(18 * s, 13 * s), (14 * s, 16 * s), (18 * s, 19 * s)], fill=255)


# ImportTitle\content_nf.png: the item card, three 484 x 112 frames (normal, hover, pressed). The
# card leaves the item's last columns free (the item is drawn 2 pixels in, beside the scroll bar)
# and 3 pixels above and below, so neighbouring items stand apart; a dark well frames the
# thumbnail box (10, 10, 130, 100).
def title_content():
    frames = []
    for fill_top, fill_bottom, edge in ((BK_TOP, BK_VIEW, EDGE), (FACE_LOW, BK_TOP, ACCENT),
                                        (FACE_HOT_LOW, FACE_LOW, ACCENT_DOWN)):
        frame = blank(484, 112)
        frame.paste(rounded_face(478, 106, 6, fill_top, fill_bottom, edge), (0, 3))
        well = Image.new("RGBA", (122, 92), rgba(BK_DEEP))
        frame.paste(well, (7, 9))
        frames.append(frame)
    return strip(frames)


# ImportTitle\show chapter_bg.PNG: the chapter strip, 484 x 244: a panel under the expanded item,
# a separator over the paging row and a groove behind the page indicator (204, 209, 274, 233).
def chapter_strip_background():
    img = blank(484, 244)
    img.paste(rounded_face(478, 240, 6, BK_TOP, BK_DEEP, EDGE), (0, 0))
    draw = ImageDraw.Draw(img)
    draw.line((10, 202, 467, 202), fill=rgba(SEPARATOR))
    img.alpha_composite(rounded_face(70, 24, 4, BK_DEEP, BK_DEEP, GROOVE), (204, 209))
    return img


# ImportTitle\show chapter_arrow.png: 23 x 16, the tab joining the expanded item to its strip:
# a triangle pointing up in the strip's top colour, its base on the strip's edge.
def chapter_arrow():
    s = SCALE
    big = blank(23 * s, 16 * s)
    ImageDraw.Draw(big).polygon([(1 * s, 16 * s), (22 * s, 16 * s), (11.5 * s, 5 * s)], fill=rgba(BK_TOP))
    return reduce(big)


def _video_glyph(draw, s):
    # A film frame with its perforations.
    draw.rectangle((4 * s, 5 * s, 18 * s - 1, 17 * s - 1), fill=255)
    for y in (6, 9, 12, 15):
        draw.rectangle((5 * s, y * s, 6 * s - 1, (y + 1) * s - 1), fill=0)
        draw.rectangle((16 * s, y * s, 17 * s - 1, (y + 1) * s - 1), fill=0)
    draw.rectangle((7 * s, 7 * s, 15 * s - 1, 15 * s - 1), fill=0)
    draw.polygon([(9.5 * s, 8.5 * s), (9.5 * s, 13.5 * s), (13.5 * s, 11 * s)], fill=255)


def _photo_glyph(draw, s):
    # A picture: a frame, a sun and two hills.
    draw.rectangle((3.5 * s, 5 * s, 18.5 * s, 17 * s), fill=255)
    draw.rectangle((5 * s, 6.5 * s, 17 * s, 15.5 * s), fill=0)
    draw.ellipse((13 * s, 7.5 * s, 15.5 * s, 10 * s), fill=255)
    draw.polygon([(5 * s, 15.5 * s), (9 * s, 10 * s), (12.5 * s, 15.5 * s)], fill=255)
    draw.polygon([(10 * s, 15.5 * s), (13.5 * s, 12 * s), (17 * s, 15.5 * s)], fill=255)


# ImportTitle\icon_video.png, ImportTitle\icon_photo.png: the kind icons, 22 x 22, drawn in the
# thumbnail's bottom-right corner: a white glyph on a dark, slightly transparent backing.
def kind_icon(draw_fn):
    s = SCALE
    big = blank(22 * s, 22 * s)
    ImageDraw.Draw(big).rounded_rectangle((0, 0, 22 * s - 1, 22 * s - 1), 4 * s, fill=rgba(BK_DEEP, 200))
    img = reduce(big)
    img.alpha_composite(glyph(22, 22, draw_fn, WHITE))
    return img


# The authoring panel: the page area's background, the tab bar and the page tabs. The checked tab
# runs into the page area below it; the others sit back in the bar.
PANEL_TOP = (0x25, 0x29, 0x31)
PANEL_BOTTOM = (0x1A, 0x1C, 0x21)
TABBAR_TOP = (0x13, 0x15, 0x19)
TABBAR_BOTTOM = (0x18, 0x1A, 0x1F)


# Common\panel_bk.png: the page area, stretched over it.
def panel_background():
    return gradient(64, 256, PANEL_TOP, PANEL_BOTTOM)


# Common\tabbar_bk.png: the tab bar, 36 pixels high (stretched across), its last row a separator.
def tabbar_background():
    img = gradient(64, 36, TABBAR_TOP, TABBAR_BOTTOM)
    px = img.load()
    for x in range(64):
        px[x, 35] = rgba(SEPARATOR)
    return img


# Common\edge_v.png: the panel's right edge, one column stretched down.
def panel_edge():
    return Image.new("RGBA", (1, 16), rgba(SEPARATOR))


def _top_tab(width, height, radius, top, bottom, edge, accent=None):
    """A tab rounded at the top only: drawn taller than the frame and cut, so its lower corners
    lie outside; an optional two-pixel accent line along its top edge."""
    s = SCALE
    tall = (height + radius + 1) * s
    mask = Image.new("L", (width * s, tall), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, width * s - 1, tall - 1), radius * s, fill=255)
    inner = Image.new("L", (width * s, tall), 0)
    ImageDraw.Draw(inner).rounded_rectangle((s, s, width * s - 1 - s, tall - 1), max(0, radius - 1) * s, fill=255)
    fill = gradient(width * s, tall, top, bottom)
    big = blank(width * s, tall)
    big.paste(Image.new("RGBA", big.size, rgba(edge)), (0, 0), mask)
    big.paste(fill, (0, 0), inner)
    if accent is not None:
        line = Image.new("L", big.size, 0)
        ImageDraw.Draw(line).rectangle((0, 0, width * s - 1, 2 * s - 1), fill=255)
        line.paste(0, (0, 0), Image.eval(mask, lambda v: 255 - v))
        big.paste(Image.new("RGBA", big.size, rgba(accent)), (0, 0), line)
    return reduce(big.crop((0, 0, width * s, height * s)))


# Common\tab_page.png: the page tabs, eight 100 x 28 frames (normal, hover, pressed, disabled;
# then the same checked). The caption is drawn by the control, white, or #747881 disabled.
def page_tab():
    w, h, r = 100, 28, 5
    return strip([
        _top_tab(w, h, r, (0x24, 0x27, 0x2E), (0x1D, 0x20, 0x25), OFF_EDGE),
        _top_tab(w, h, r, FACE_HOT, FACE_HOT_LOW, EDGE),
        _top_tab(w, h, r, ACCENT_DOWN, ACCENT_DOWN_LOW, ACCENT_DOWN),
        _top_tab(w, h, r, OFF_FACE, OFF_FACE, OFF_EDGE),
        _top_tab(w, h, r, (0x34, 0x39, 0x43), PANEL_TOP, EDGE, ACCENT),
        _top_tab(w, h, r, (0x3C, 0x42, 0x4D), PANEL_TOP, EDGE, ACCENT_HOT),
        _top_tab(w, h, r, ACCENT_DOWN, PANEL_TOP, ACCENT_DOWN, ACCENT_DOWN),
        _top_tab(w, h, r, OFF_EDGE, OFF_FACE, OFF_EDGE, OFF_GLYPH),
    ])


# The menu page's template library. MenuPanel\btn_folder_content_s.png: the topic rows, eight
# 134 x 22 frames (normal, hover, pressed, unused; the same for the selected topic). Opaque, so
# the rows look the same over any background; the row draws its name from x 7.
def _topic_row(face, edge=None, bar=None):
    img = Image.new("RGBA", (134, 22), rgba(ROW))
    if face is not None:
        img.alpha_composite(rounded_face(134, 22, 3, face[0], face[1], edge))
    px = img.load()
    if face is None:
        for x in range(134):
            px[x, 21] = rgba(SEPARATOR)
    if bar is not None:
        for y in range(3, 19):
            for x in range(0, 3):
                px[x, y] = rgba(bar)
    return img


def topic_rows():
    return strip([
        _topic_row(None),
        _topic_row((FACE_HOT, FACE_HOT_LOW), EDGE),
        _topic_row((ACCENT_DOWN, ACCENT_DOWN_LOW), ACCENT_DOWN),
        _topic_row(None),
        _topic_row((FACE, FACE_LOW), ACCENT, ACCENT),
        _topic_row((FACE_HOT, FACE_HOT_LOW), ACCENT_HOT, ACCENT_HOT),
        _topic_row((ACCENT_DOWN, ACCENT_DOWN_LOW), ACCENT_DOWN, WHITE),
        _topic_row(None),
    ])


# Common\template thumbnail.png: the template tiles, eight 101 x 88 frames (normal, hover, pressed,
# unused; the same for the selected tile). The tile draws its picture in at most 80 x 60 centred
# on (51, 36) and its caption above y 84; a selected tile has a two-pixel accent edge. The title
# list's chapter strip draws its chapter slots from the same frames (picture (10, 5, 90, 65), label
# (5, 68, 95, 82)), 100 x 87, or 100 x 115 from 12 pixels higher for tall pictures.
def _tile(top, bottom, edge, thick=False):
    if thick:
        img = rounded_face(101, 88, 5, edge, edge, edge)
        img.alpha_composite(rounded_face(99, 86, 4, top, bottom, edge), (1, 1))
    else:
        img = rounded_face(101, 88, 5, top, bottom, edge)
    # The well behind the picture.
    well = rounded_face(84, 64, 2, BK_DEEP, BK_DEEP, GROOVE)
    img.alpha_composite(well, (9, 4))
    return img


def template_tiles():
    return strip([
        _tile(BK_TOP, GROOVE, EDGE),
        _tile(FACE_LOW, BK_TOP, ACCENT),
        _tile(ACCENT_DOWN_LOW, FACE_LOW, ACCENT_DOWN),
        _tile(OFF_FACE, OFF_FACE, OFF_EDGE),
        _tile(FACE_LOW, BK_TOP, ACCENT, True),
        _tile(FACE, FACE_LOW, ACCENT_HOT, True),
        _tile(ACCENT_DOWN_LOW, FACE_LOW, WHITE, True),
        _tile(OFF_FACE, OFF_FACE, OFF_EDGE, True),
    ])



# The library view's folder column. MenuPanel\btn_folder_add.png and btn_folder_del.png: four
# 24 x 16 frames, a small folder with a plus or a minus on the button face.
def _folder_glyph(sign):
    def draw_fn(draw, s):
        # The folder: a tab on the left of its top edge, outlined, with the sign inside.
        w = max(1, int(1.2 * s))
        draw.line([(6 * s, 4.5 * s), (10 * s, 4.5 * s), (11 * s, 5.5 * s), (17.5 * s, 5.5 * s),
                   (17.5 * s, 12.5 * s), (6.5 * s, 12.5 * s), (6.5 * s, 4.5 * s)], fill=255, width=w)
        draw.rectangle((9.5 * s, 8.4 * s, 14.5 * s, 9.6 * s), fill=255)
        if sign == "+":
            draw.rectangle((11.4 * s, 6.6 * s, 12.6 * s, 11.4 * s), fill=255)
    return draw_fn


def folder_button(sign):
    fn = _folder_glyph(sign)

    def frame(top, bottom, edge, colour):
        img = rounded_face(24, 16, 3, top, bottom, edge)
        img.alpha_composite(glyph(24, 16, fn, colour))
        return img
    return strip([
        frame(FACE, FACE_LOW, EDGE, GLYPH),
        frame(FACE_HOT, FACE_HOT_LOW, ACCENT, GLYPH_HOT),
        frame(ACCENT_DOWN, ACCENT_DOWN_LOW, ACCENT_DOWN, WHITE),
        frame(OFF_FACE, OFF_FACE, OFF_EDGE, OFF_GLYPH),
    ])


# MenuPanel\btn_folder_content.png: the all-templates box, eight 150 x 22 frames (normal, hover,
# pressed, disabled; the same checked), stretched over the box. Opaque like the topic rows; the
# box draws its icon from x 7 and its caption after it.
def all_templates_box():
    def frame(face, edge, bar=None):
        img = Image.new("RGBA", (150, 22), rgba(ROW))
        img.alpha_composite(rounded_face(150, 22, 3, face[0], face[1], edge))
        if bar is not None:
            px = img.load()
            for y in range(3, 19):
                for x in range(0, 3):
                    px[x, y] = rgba(bar)
        return img
    return strip([
        frame((BK_TOP, GROOVE), EDGE),
        frame((FACE_HOT, FACE_HOT_LOW), ACCENT),
        frame((ACCENT_DOWN, ACCENT_DOWN_LOW), ACCENT_DOWN),
        frame((OFF_FACE, OFF_FACE), OFF_EDGE),
        frame((FACE, FACE_LOW), ACCENT, ACCENT),
        frame((FACE_HOT, FACE_HOT_LOW), ACCENT_HOT, ACCENT_HOT),
        frame((ACCENT_DOWN, ACCENT_DOWN_LOW), ACCENT_DOWN, WHITE),
        frame((OFF_FACE, OFF_FACE), OFF_EDGE, OFF_GLYPH),
    ])


# MenuPanel\folder_icon_all media.png: the box's icon, 16 x 16: four small tiles, as the grid.
def all_templates_icon():
    def draw_fn(draw, s):
        for x0, y0 in ((2, 3), (9, 3), (2, 9), (9, 9)):
            draw.rounded_rectangle((x0 * s, y0 * s, (x0 + 5) * s, (y0 + 4) * s), s, fill=255)
    return glyph(16, 16, draw_fn, GLYPH_HOT)


# MenuPanel\Folderbar.png: the splitter strip, 70 x 432. Columns 0-9 over all rows are the strip's
# background, of which the view shows the 7 columns from x 3 (a groove between two edges),
# stretched down. The arrow cells are 10 x 50 at x 0, 10, 20 (column closed: normal, hover,
# pressed; the arrow points right, "show the topics") and 40, 50, 60 (open: pointing left), in
# rows 185-234; the view shows their 7 columns from x 3 at 60 pixels high. The first cell lies in
# the background's own columns, so the strip shows its arrow where the background is cut from;
# the arrow drawn over it is opaque and covers it.
STRIP_FACE = (0x2F, 0x33, 0x3B)


def _strip_column(height, face, edge):
    img = Image.new("RGBA", (10, height), rgba(BK_VIEW))
    px = img.load()
    for y in range(height):
        for x in range(3, 10):
            px[x, y] = rgba(edge if x in (3, 9) else face)
    return img


def folder_bar():
    img = Image.new("RGBA", (70, 432), (0, 0, 0, 0))
    img.paste(_strip_column(432, STRIP_FACE, SEPARATOR), (0, 0))
    cells = [(0, "right", STRIP_FACE, SEPARATOR, GLYPH), (1, "right", FACE_HOT, ACCENT, GLYPH_HOT),
             (2, "right", ACCENT_DOWN, ACCENT_DOWN, WHITE), (4, "left", STRIP_FACE, SEPARATOR, GLYPH),
             (5, "left", FACE_HOT, ACCENT, GLYPH_HOT), (6, "left", ACCENT_DOWN, ACCENT_DOWN, WHITE)]
    for index, direction, face, edge, colour in cells:
        cell = _strip_column(50, face, edge)
        # The arrow in the 5 inner columns of the 7 shown, three pixels deep, centred on row 25.
        tip, back = (4.6, 1.6) if direction == "right" else (1.4, 4.4)
        points = [(back, 21.5), (back, 28.5), (tip, 25)]
        arrow = glyph(7, 50, lambda draw, s, p=points: draw.polygon([(x * s, y * s) for x, y in p], fill=255), colour)
        cell.alpha_composite(arrow, (3, 0))
        img.paste(cell, (index * 10, 185))
    return img


# Common\add photo_progress_bg.png: the generic progress dialogs' background, 460 x 190. The
# dialogs draw its top-left part as large as their client area (460 x 190, 140 or 130 high, and a
# few pixels narrower than 460), so it has no edge at the right or the bottom: the view gradient
# with the accent line along the top.
def progress_dialog_background():
    w, h = 460, 190
    img = gradient(w, h, BK_TOP, BK_DEEP)
    ImageDraw.Draw(img).rectangle((0, 0, w - 1, 1), fill=rgba(ACCENT))
    return img


# BurnProgress\burn_progress_bk.png (460 x 176), burn_progress_2pass_bk.png (460 x 232): the burn
# progress dialogs' backgrounds, as large as their views; ShutDown\shutdown_bk.png (380 x 210) the
# countdown's, with the separator above its buttons.
# BurnProgress\separator.png: the etched line between the parts of the burn progress dialogs,
# 434 x 2 (a dark row over a lighter one).
def separator():
    img = Image.new("RGBA", (434, 2), rgba(SEPARATOR))
    ImageDraw.Draw(img).line((0, 1, 433, 1), fill=rgba(EDGE, 110))
    return img


GREEN = (0x4F, 0xB8, 0x6A)
GREEN_DIM = (0x4A, 0x7A, 0x57)


def _power(draw, s, size):
    c = size / 2
    r = size * 0.30
    width = max(1, int(size * 0.10 * s))
    draw.arc(((c - r) * s, (c - r + 0.6) * s, (c + r) * s, (c + r + 0.6) * s), 300, 240, fill=255, width=width)
    draw.line((c * s, size * 0.14 * s, c * s, c * s), fill=255, width=width)


# BurnProgress\shutdown_off.png and shutdown_on.png: the picture beside the shut-down check box
# ("IDC_BRUN_PROGRESS_IMAGE_GREEN" and "..._HL"), 20 x 20: a dim green power sign, and a white
# one on a green disc once the box is ticked.
def shutdown_image(on):
    size = 20
    s = SCALE
    big = blank(size * s, size * s)
    if on:
        ImageDraw.Draw(big).ellipse((0, 0, size * s - 1, size * s - 1), fill=rgba(GREEN))
    mask = Image.new("L", big.size, 0)
    _power(ImageDraw.Draw(mask), s, size)
    big.paste(Image.new("RGBA", big.size, rgba(WHITE if on else GREEN_DIM)), (0, 0), mask)
    return reduce(big)


# The burn dialogs. Burn\cfg_bk.png (420 x 236, "burn_cfg_dlg.xml") and Burn\erase_bk.png
# (420 x 248, "burn_erase_dlg.xml"): the view gradient, a two-pixel accent line along the top, a
# one-pixel edge and a separator above the buttons, 58 pixels from the bottom.
def _dialog_background(w, h):
    return dialog_background(w, h, h - 58)


def burn_config_background():
    return _dialog_background(420, 236)


def burn_erase_background():
    return _dialog_background(420, 248)


# Burn\combo_<width>.png: a drop-down face, four frames of width x 24 (the combo's size, so
# nothing is stretched); the square at the right end holds the arrow behind a separator.
def _combo_frame(w, h, top, bottom, edge, arrow):
    img = rounded_face(w, h, 4, top, bottom, edge)
    draw = ImageDraw.Draw(img)
    draw.line((w - h, 4, w - h, h - 5), fill=rgba(edge))
    square = glyph(h, h, _arrow("down", h, h), arrow)
    img.alpha_composite(square, (w - h, 0))
    return img


def combo_face(w):
    h = 24
    return strip([
        _combo_frame(w, h, FACE, FACE_LOW, EDGE, GLYPH),
        _combo_frame(w, h, FACE_HOT, FACE_HOT_LOW, ACCENT, GLYPH_HOT),
        _combo_frame(w, h, ACCENT_DOWN, ACCENT_DOWN_LOW, ACCENT_DOWN, WHITE),
        _combo_frame(w, h, OFF_FACE, OFF_FACE, OFF_EDGE, OFF_GLYPH),
    ])


def _refresh_glyph(draw, s):
    width = int(1.8 * s)
    draw.arc((6 * s, 6 * s, 18 * s, 18 * s), 300, 230, fill=255, width=width)
    draw.polygon([(5.2 * s, 5.4 * s), (10.6 * s, 6.6 * s), (6.4 * s, 10.8 * s)], fill=255)


def _eject_glyph(draw, s):
    draw.polygon([(12 * s, 6 * s), (18 * s, 13 * s), (6 * s, 13 * s)], fill=255)
    draw.rectangle((6 * s, 15 * s, 18 * s, 17.6 * s), fill=255)


# Burn\btn_refresh.png and Burn\btn_eject.png: the erase dialog's icon buttons, four 24 x 24
# frames: a glyph on the button face.
def _icon_button(draw_fn):
    def frame(top, bottom, edge, colour):
        img = rounded_face(24, 24, 4, top, bottom, edge)
        img.alpha_composite(glyph(24, 24, draw_fn, colour))
        return img
    return strip([
        frame(FACE, FACE_LOW, EDGE, GLYPH),
        frame(FACE_HOT, FACE_HOT_LOW, ACCENT, GLYPH_HOT),
        frame(ACCENT_DOWN, ACCENT_DOWN_LOW, ACCENT_DOWN, WHITE),
        frame(OFF_FACE, OFF_FACE, OFF_EDGE, OFF_GLYPH),
    ])


# The volume pop-up (its images are tags of "DefaultStyle.xml"). Common\volumectrl_bk.png: the
# 33 x 103 panel, opaque (the slider copies it as it stands): the view gradient inside an edge,
# the groove of the level at (11, 5)-(23, 79) and a separator above the mute button at (5, 82).
def volume_background():
    w, h = 33, 103
    out = Image.new("RGBA", (w, h), rgba(BK_VIEW))
    out.alpha_composite(rounded_face(w, h, 4, BK_TOP, BK_DEEP, EDGE))
    out.alpha_composite(_rounded_box(12, 74, 3, GROOVE), (11, 5))
    px = out.load()
    for x in range(5, 28):
        px[x, 80] = rgba(SEPARATOR)
    return out


def _rounded_box(width, height, radius, colour):
    s = SCALE
    big = blank(width * s, height * s)
    ImageDraw.Draw(big).rounded_rectangle((0, 0, width * s - 1, height * s - 1), radius * s, fill=rgba(colour))
    return reduce(big)


# Common\volumectrl_adjust.png: the level, 10 x 72, opaque: the accent from light at the top to
# deep at the foot, its side columns a shade darker. The slider shows its lower rows as the level
# rises.
def volume_fill():
    img = gradient(10, 72, ACCENT_HOT, ACCENT_DOWN)
    px = img.load()
    for y in range(72):
        r, g, b, _ = px[0, y]
        dark = rgba((r * 3 // 4, g * 3 // 4, b * 3 // 4))
        px[0, y] = dark
        px[9, y] = dark
    return img


# Common\volumectrl_thumb.png: the slider's thumb, four 20 x 7 frames (normal, hover, pressed,
# disabled): a pill with a grip line, on transparent corners.
def volume_thumb():
    def frame(face, edge):
        img = rounded_face(20, 7, 3, face, face, edge)
        px = img.load()
        for x in range(7, 13):
            px[x, 3] = rgba(edge)
        return img
    return strip([frame(GLYPH, EDGE), frame(GLYPH_HOT, ACCENT), frame(WHITE, ACCENT_DOWN), frame(OFF_GLYPH, OFF_EDGE)])


def _speaker_glyph(muted):
    def draw_fn(draw, s):
        draw.polygon([(5 * s, 7 * s), (8 * s, 7 * s), (12 * s, 3.5 * s), (12 * s, 14.5 * s), (8 * s, 11 * s),
                      (5 * s, 11 * s)], fill=255)
        width = int(1.4 * s)
        if muted:
            draw.line((14 * s, 6.5 * s, 19 * s, 11.5 * s), fill=255, width=width)
            draw.line((19 * s, 6.5 * s, 14 * s, 11.5 * s), fill=255, width=width)
        else:
            draw.arc((10 * s, 5 * s, 16 * s, 13 * s), 300, 60, fill=255, width=width)
            draw.arc((10 * s, 2.5 * s, 19 * s, 15.5 * s), 300, 60, fill=255, width=width)
    return draw_fn


# Common\volumectrl_btn.png: the mute button, eight 23 x 18 frames: a speaker with sound waves
# (normal, hover, pressed, disabled), then crossed out for the muted (checked) state.
def volume_button():
    frames = []
    for muted in (False, True):
        fn = _speaker_glyph(muted)
        frames += [
            glyph(23, 18, fn, GLYPH_HOT if muted else GLYPH),
            glyph(23, 18, fn, GLYPH_HOT, FACE_HOT, 3),
            glyph(23, 18, fn, WHITE, ACCENT_DOWN, 3),
            glyph(23, 18, fn, OFF_GLYPH),
        ]
    return strip(frames)


# The burn dialog. Burn\burn_bk.png (500 x 384, "burn_dlg.xml"): the dialog background with
# separators below the volume row, above the encoder options and above the buttons, and the
# wells of its four edits (each edit lies 2 pixels inside its well's sides and 4 below its top).
BURN_DLG_WELLS = ((140, 20, 280, 26), (140, 56, 160, 26), (374, 135, 58, 26), (140, 204, 280, 26))


def burn_dialog_background():
    w, h = 500, 384
    img = dialog_background(w, h, h - 58)
    draw = ImageDraw.Draw(img)
    for y in (92, 290):
        draw.line((16, y, w - 17, y), fill=rgba(SEPARATOR))
    for x, y, ww, hh in BURN_DLG_WELLS:
        img.alpha_composite(rounded_face(ww, hh, 3, BK_DEEP, BK_DEEP, GROOVE), (x, y))
    return img


def _config_glyph(draw, s):
    # Three sliders: the recorder's settings.
    width = int(1.6 * s)
    for y, knob in ((7, 15), (12, 9), (17, 13)):
        draw.line((6 * s, y * s, 18 * s, y * s), fill=255, width=width)
        draw.ellipse(((knob - 2) * s, (y - 2) * s, (knob + 2) * s, (y + 2) * s), fill=255)


def _erase_glyph(draw, s):
    # A disc with a sweep across it: erase.
    draw.ellipse((5 * s, 5 * s, 19 * s, 19 * s), outline=255, width=int(1.6 * s))
    draw.ellipse((10.5 * s, 10.5 * s, 13.5 * s, 13.5 * s), fill=255)
    draw.line((6 * s, 18 * s, 18 * s, 6 * s), fill=255, width=int(2.2 * s))


def _browse_glyph(draw, s):
    # A folder.
    draw.polygon([(5 * s, 8 * s), (10 * s, 8 * s), (12 * s, 10 * s), (19 * s, 10 * s), (19 * s, 18 * s),
                  (5 * s, 18 * s)], fill=255)
    draw.rectangle((6.4 * s, 12 * s, 17.6 * s, 16.6 * s), fill=0)
# The full-screen previews' control bar (519 x 88). FullScreenPreview\bg_full_play.png: its
# background, as large as the bar: the view gradient under a two-pixel accent line, the seek
# slider's groove (12, 13)-(506, 19) and the time read-out's well (356, 49)-(476, 67).
def playbar_background():
    w, h = 519, 88
    img = gradient(w, h, BK_TOP, BK_DEEP)
    draw = ImageDraw.Draw(img)
    draw.rectangle((0, 0, w - 1, 1), fill=rgba(ACCENT))
    draw.line((8, 32, w - 9, 32), fill=rgba(SEPARATOR))
    img.alpha_composite(rounded_face(494, 6, 3, BK_DEEP, BK_DEEP, GROOVE), (12, 13))
    img.alpha_composite(rounded_face(124, 24, 4, BK_DEEP, BK_DEEP, GROOVE), (354, 46))
    return img


def _playbar_frames(w, h, radius, draw_fn, disc=False):
    """Four frames (normal, hover, pressed, disabled) of a glyph on a face."""
    def frame(top, bottom, edge, colour):
        if disc:
            img = rounded_face(w, h, w // 2, top, bottom, edge)
        else:
            img = rounded_face(w, h, radius, top, bottom, edge)
        img.alpha_composite(glyph(w, h, draw_fn, colour))
        return img
    return [
        frame(FACE, FACE_LOW, EDGE, GLYPH_HOT),
        frame(FACE_HOT, FACE_HOT_LOW, ACCENT, WHITE),
        frame(ACCENT_DOWN, ACCENT_DOWN_LOW, ACCENT_DOWN, WHITE),
        frame(OFF_FACE, OFF_FACE, OFF_EDGE, OFF_GLYPH),
    ]


def _poly(points, size):
    """A glyph of polygons given in a 30-unit square, scaled to size."""
    k = size / 30

    def draw_fn(draw, s):
        for shape in points:
            draw.polygon([(x * k * s, y * k * s) for x, y in shape], fill=255)
    return draw_fn


_PLAY = [[(12, 8), (23, 15), (12, 22)]]
_PAUSE = [[(10, 8), (13.5, 8), (13.5, 22), (10, 22)], [(16.5, 8), (20, 8), (20, 22), (16.5, 22)]]
_STOP = [[(10, 10), (20, 10), (20, 20), (10, 20)]]
_FORWARD = [[(7, 9), (15, 15), (7, 21)], [(15, 9), (23, 15), (15, 21)]]
_CHAPTER_NEXT = [[(7, 9), (14, 15), (7, 21)], [(14, 9), (21, 15), (14, 21)], [(21, 9), (23.5, 9), (23.5, 21), (21, 21)]]
_CHAPTER_PREV = [[(30 - x, y) for x, y in shape] for shape in _CHAPTER_NEXT]


# Common\playbackbtn\Btn_Play.png and Btn_Pause.PNG: the big round transport button, four
# 52 x 52 frames; Btn_Stop.PNG and the bar's other buttons four 30 x 30 frames.
def playbar_round(points):
    return strip(_playbar_frames(52, 52, 0, _poly(points, 52), disc=True))


def playbar_button(points):
    return strip(_playbar_frames(30, 30, 5, _poly(points, 30)))


def _set_thumb_glyph(draw, s):
    # A picture: a frame with a hill and a sun.
    draw.rounded_rectangle((7 * s, 8.5 * s, 23 * s, 21.5 * s), 1.5 * s, outline=255, width=int(1.6 * s))
    draw.polygon([(9 * s, 20 * s), (14 * s, 14 * s), (17 * s, 17 * s), (19 * s, 15.5 * s), (21.5 * s, 20 * s)],
                 fill=255)
    draw.ellipse((17.2 * s, 10.8 * s, 19.8 * s, 13.4 * s), fill=255)


def _close_glyph(draw, s):
    width = int(2.0 * s)
    draw.line((10 * s, 10 * s, 20 * s, 20 * s), fill=255, width=width)
    draw.line((20 * s, 10 * s, 10 * s, 20 * s), fill=255, width=width)


def _speaker(draw, s):
    draw.polygon([(7 * s, 12 * s), (11 * s, 12 * s), (16 * s, 7.5 * s), (16 * s, 22.5 * s), (11 * s, 18 * s),
                  (7 * s, 18 * s)], fill=255)


def _speaker_on(draw, s):
    _speaker(draw, s)
    width = int(1.5 * s)
    draw.arc((14 * s, 11 * s, 21 * s, 19 * s), 300, 60, fill=255, width=width)
    draw.arc((14 * s, 8 * s, 25 * s, 22 * s), 300, 60, fill=255, width=width)


def _speaker_off(draw, s):
    _speaker(draw, s)
    width = int(1.6 * s)
    draw.line((18.5 * s, 12 * s, 24.5 * s, 18 * s), fill=255, width=width)
    draw.line((24.5 * s, 12 * s, 18.5 * s, 18 * s), fill=255, width=width)


# FullScreenPreview\Btn_Volume.png: the volume (mute) box, eight 30 x 30 frames: four with the
# sounding speaker, then four muted.
def playbar_volume_box():
    return strip(_playbar_frames(30, 30, 5, _speaker_on)[:4] + _playbar_frames(30, 30, 5, _speaker_off)[:4])


# Common\selthumb.PNG: the seek slider's thumb, four 14 x 6 frames: a capsule lying on the
# groove (the slider draws it from the track's top, centred on the position).
def seek_thumb():
    return strip([
        rounded_face(14, 6, 3, GLYPH_HOT, GLYPH, GLYPH),
        rounded_face(14, 6, 3, WHITE, GLYPH_HOT, ACCENT_HOT),
        rounded_face(14, 6, 3, ACCENT_HOT, ACCENT, ACCENT_DOWN),
        rounded_face(14, 6, 3, OFF_GLYPH, OFF_GLYPH, OFF_EDGE),
    ])


# Common\selslider_sel_2.PNG: the played part of the seek groove, 494 x 6 (cut at the position).
def seek_fill():
    return rounded_face(494, 6, 3, ACCENT_HOT, ACCENT, ACCENT_DOWN)


AMBER = (0xE0, 0xB0, 0x48)


# FullScreenPreview\slider_marker.png (chapters) and slider_marker_setthumb.png (the title's
# thumbnail): 7 x 13, a pennant on a pole in the last column (the mark's right edge stands at its
# position) whose foot is the groove's lower edge.
def slider_mark(colour):
    w, h = 7, 13
    s = SCALE
    big = blank(w * s, h * s)
    draw = ImageDraw.Draw(big)
    draw.rectangle(((w - 1) * s, 0, w * s - 1, h * s - 1), fill=rgba(colour))
    draw.polygon([((w - 1) * s, 0), ((w - 1) * s, 5 * s), (0, 2.5 * s)], fill=rgba(colour))
    return reduce(big)


# FullScreenPreview\fullsreen_vol_bg.PNG and fullsreen_vol_unit.PNG: the volume slider's wedge,
# 82 x 24 both (the slider's track); the unit is cut at the position.
def volume_wedge(colour):
    w, h = 82, 24
    s = SCALE
    big = blank(w * s, h * s)
    ImageDraw.Draw(big).polygon([(1 * s, 19 * s), (81 * s, 19 * s), (81 * s, 5 * s)], fill=rgba(colour))
    return reduce(big)
# The disc-settings page. Its format buttons carry the format's name as a logo (the page gives
# them no caption): a small stroke font of the letters they need, in units of a 6 x 10 cell
# (the cap height is 10 units), each letter a list of strokes: ("l", points) a polyline,
# ("a", box, start, end) an arc (degrees, clockwise from three o'clock), ("d", x, y) a dot.
_LETTERS = {
    "V": (6, [("l", [(0, 0), (3, 10), (6, 0)])]),
    "C": (6, [("a", (0, 0, 6.4, 10), 42, 318)]),
    "D": (6, [("l", [(1, 0), (0, 0), (0, 10), (1, 10)]), ("a", (-4, 0, 6, 10), 270, 90)]),
    "B": (5.6, [("l", [(1, 0), (0, 0), (0, 10), (1, 10)]), ("l", [(0, 4.8), (1, 4.8)]),
                ("a", (-2.6, 0, 4.6, 4.8), 270, 90), ("a", (-3.4, 4.8, 5.4, 10), 270, 90)]),
    "A": (6.4, [("l", [(0, 10), (3.2, 0), (6.4, 10)]), ("l", [(1.2, 6.6), (5.2, 6.6)])]),
    "H": (6, [("l", [(0, 0), (0, 10)]), ("l", [(6, 0), (6, 10)]), ("l", [(0, 5), (6, 5)])]),
    "R": (5.8, [("l", [(1, 0), (0, 0), (0, 10)]), ("l", [(0, 5.4), (1, 5.4)]),
                ("a", (-3, 0, 5, 5.4), 270, 90), ("l", [(1.8, 5.4), (5.8, 10)])]),
    "E": (5.2, [("l", [(5.2, 0), (0, 0), (0, 10), (5.2, 10)]), ("l", [(0, 5), (4.4, 5)])]),
    "i": (0, [("l", [(0, 4), (0, 10)]), ("d", 0, 1.3)]),
    "v": (5, [("l", [(0, 4), (2.5, 10), (5, 4)])]),
    "X": (6, [("l", [(0, 0), (6, 10)]), ("l", [(6, 0), (0, 10)])]),
}
_LETTER_GAP = 2.4


def _logo(width, height, text, unit=1.4, stroke=2.0):
    """The text in the stroke font, centred in a width x height mask."""
    s = SCALE
    mask = Image.new("L", (width * s, height * s), 0)
    draw = ImageDraw.Draw(mask)
    advance = sum(_LETTERS[c][0] for c in text) + _LETTER_GAP * (len(text) - 1)
    x0 = (width - advance * unit) / 2
    y0 = (height - 10 * unit) / 2
    w = max(1, round(stroke * s))

    def at(x, y):
        return ((x0 + x * unit) * s, (y0 + y * unit) * s)

    pen = 0.0
    for c in text:
        cell, strokes = _LETTERS[c]
        for st in strokes:
            if st[0] == "l":
                draw.line([at(pen + x, y) for x, y in st[1]], fill=255, width=w, joint="curve")
                for x, y in (st[1][0], st[1][-1]):
                    cx, cy = at(pen + x, y)
                    draw.ellipse((cx - w / 2, cy - w / 2, cx + w / 2, cy + w / 2), fill=255)
            elif st[0] == "a":
                l, t, r, b = st[1]
                (bl, bt), (br, bb) = at(pen + l, t), at(pen + r, b)
                draw.arc((bl, bt, br, bb), st[2], st[3], fill=255, width=w)
            else:
                cx, cy = at(pen + st[1], st[2])
                r = w * 0.65
                draw.ellipse((cx - r, cy - r, cx + r, cy + r), fill=255)
        pen += cell + _LETTER_GAP
    return reduce(mask.convert("RGBA")).getchannel("R")


def _labelled(face, colour, mask):
    img = face.copy()
    img.paste(Image.new("RGBA", img.size, rgba(colour)), (0, 0), mask)
    return img


# DiscSetting\format_<name>.png: the six format buttons, eight 100 x 40 frames (normal, hover,
# pressed, disabled; then the same checked), the format's name drawn on the face.
def format_button(text):
    w, h, r = 100, 40, 5
    mask = _logo(w, h, text)
    return strip([
        _labelled(rounded_face(w, h, r, FACE, FACE_LOW, EDGE), GLYPH_HOT, mask),
        _labelled(rounded_face(w, h, r, FACE_HOT, FACE_HOT_LOW, ACCENT), WHITE, mask),
        _labelled(rounded_face(w, h, r, ACCENT_DOWN, ACCENT_DOWN_LOW, ACCENT_DOWN), WHITE, mask),
        _labelled(rounded_face(w, h, r, OFF_FACE, OFF_FACE, OFF_EDGE), OFF_GLYPH, mask),
        _labelled(rounded_face(w, h, r, ACCENT, ACCENT_DOWN, ACCENT_HOT), WHITE, mask),
        _labelled(rounded_face(w, h, r, ACCENT_HOT, ACCENT, WHITE), WHITE, mask),
        _labelled(rounded_face(w, h, r, ACCENT_DOWN, ACCENT_DOWN_LOW, ACCENT_DOWN), WHITE, mask),
        _labelled(rounded_face(w, h, r, OFF_EDGE, OFF_FACE, OFF_EDGE), GLYPH, mask),
    ])


# DiscSetting\radio.png: the room choices, eight 16 x 16 frames (four unchecked, four checked): a
# ring, with a dot when checked.
def radio_button():
    def frame(ring, face, dot=None):
        s = SCALE
        big = blank(16 * s, 16 * s)
        draw = ImageDraw.Draw(big)
        draw.ellipse((s, s, 15 * s - 1, 15 * s - 1), fill=rgba(ring))
        draw.ellipse((2 * s, 2 * s, 14 * s - 1, 14 * s - 1), fill=rgba(face))
        if dot is not None:
            draw.ellipse((5 * s, 5 * s, 11 * s - 1, 11 * s - 1), fill=rgba(dot))
        return reduce(big)
    return strip([
        frame(EDGE, BK_TOP),
        frame(ACCENT, FACE_LOW),
        frame(ACCENT_DOWN, FACE_LOW),
        frame(OFF_EDGE, OFF_FACE),
        frame(ACCENT, BK_TOP, ACCENT_HOT),
        frame(ACCENT_HOT, FACE_LOW, WHITE),
        frame(ACCENT_DOWN, FACE_LOW, ACCENT_DOWN),
        frame(OFF_EDGE, OFF_FACE, OFF_GLYPH),
    ])


# DiscSetting\separator.png: the line under a section heading, 16 x 2 stretched across: the
# separator colour over a faint highlight.
def section_separator():
    img = Image.new("RGBA", (16, 2), rgba(SEPARATOR))
    px = img.load()
    for x in range(16):
        px[x, 1] = rgba((0x27, 0x2B, 0x32))
    return img


# DiscSetting\room_<name>.png: the listening rooms of the virtual speaker, 240 x 136, opaque on
# white (the page stretches them onto white): a listener before two speakers in a living room, a
# cinema's screen over rows of seats, a stadium's stands around its field.
ROOM_INK = (0x3A, 0x40, 0x4B)
ROOM_SOFT = (0xD5, 0xDC, 0xE5)
ROOM_WAVE = (0x5B, 0x8D, 0xB8)


def _room(draw_fn):
    s = SCALE
    big = Image.new("RGBA", (240 * s, 136 * s), rgba(WHITE))
    draw_fn(ImageDraw.Draw(big), s)
    return reduce(big)


def _room_speaker(draw, s, x, y):
    draw.rounded_rectangle((x * s, y * s, (x + 16) * s, (y + 30) * s), 2 * s, fill=rgba(ROOM_INK))
    draw.ellipse(((x + 4) * s, (y + 15) * s, (x + 12) * s, (y + 23) * s), fill=rgba(ROOM_SOFT))
    draw.ellipse(((x + 6) * s, (y + 5) * s, (x + 10) * s, (y + 9) * s), fill=rgba(ROOM_SOFT))


def _waves(draw, s, cx, cy, radii, start, end):
    for r in radii:
        draw.arc(((cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s), start, end, fill=rgba(ROOM_WAVE),
                 width=int(1.6 * s))


def _living_room(draw, s):
    draw.rectangle((0, 104 * s, 240 * s, 136 * s), fill=rgba(ROOM_SOFT))
    draw.rounded_rectangle((88 * s, 28 * s, 152 * s, 66 * s), 3 * s, fill=rgba(ROOM_INK))
    draw.rectangle((92 * s, 32 * s, 148 * s, 62 * s), fill=rgba((0x6F, 0xA0, 0xCA)))
    _room_speaker(draw, s, 40, 36)
    _room_speaker(draw, s, 184, 36)
    draw.rounded_rectangle((84 * s, 92 * s, 156 * s, 112 * s), 5 * s, fill=rgba(ROOM_INK))
    draw.rounded_rectangle((78 * s, 86 * s, 92 * s, 116 * s), 4 * s, fill=rgba(ROOM_INK))
    draw.rounded_rectangle((148 * s, 86 * s, 162 * s, 116 * s), 4 * s, fill=rgba(ROOM_INK))
    _waves(draw, s, 56, 51, (24, 34), 300, 60)
    _waves(draw, s, 184, 51, (24, 34), 120, 240)


def _theater(draw, s):
    draw.rectangle((36 * s, 12 * s, 204 * s, 56 * s), fill=rgba((0x6F, 0xA0, 0xCA)))
    draw.rectangle((36 * s, 12 * s, 204 * s, 15 * s), fill=rgba(ROOM_INK))
    for row, y in enumerate((74, 92, 110)):
        inset = 12 - row * 6
        for i in range(9):
            x = 30 + inset + i * (20 + row * 0.6)
            draw.rounded_rectangle((x * s, y * s, (x + 14) * s, (y + 12) * s), 3 * s, fill=rgba(ROOM_INK))
    _room_speaker(draw, s, 8, 20)
    _room_speaker(draw, s, 216, 20)


def _stadium(draw, s):
    draw.ellipse((10 * s, 14 * s, 230 * s, 130 * s), fill=rgba(ROOM_INK))
    draw.ellipse((30 * s, 30 * s, 210 * s, 114 * s), fill=rgba(ROOM_SOFT))
    draw.ellipse((50 * s, 44 * s, 190 * s, 100 * s), fill=rgba((0x7C, 0xB3, 0x7E)))
    draw.line((120 * s, 44 * s, 120 * s, 100 * s), fill=rgba(WHITE), width=int(1.6 * s))
    draw.ellipse((108 * s, 60 * s, 132 * s, 84 * s), outline=rgba(WHITE), width=int(1.6 * s))
    for i in range(12):
        a = math.radians(i * 30 + 15)
        x, y = 120 + 100 * math.cos(a), 72 + 50 * math.sin(a)
        draw.ellipse(((x - 3) * s, (y - 3) * s, (x + 3) * s, (y + 3) * s), fill=rgba(ROOM_SOFT))


# The menu-structure view (CMenuTreeView). MenuTree\menu structure_bg.png: the view's background,
# 500 x 577, stretched over the whole view: the page gradient with a header band above the tree
# area (which starts at (4, 27)) and a one-pixel edge.
def menu_tree_background():
    w, h = 500, 577
    img = gradient(w, h, PANEL_TOP, PANEL_BOTTOM)
    draw = ImageDraw.Draw(img)
    header = gradient(w, 24, TABBAR_BOTTOM, (0x1F, 0x22, 0x28))
    img.paste(header, (0, 0))
    draw.line((0, 24, w - 1, 24), fill=rgba(SEPARATOR))
    draw.rectangle((0, 0, w - 1, h - 1), outline=rgba(OFF_EDGE))
    draw.rectangle((1, 1, 60, 2), fill=rgba(ACCENT))
    return img


# MenuTree\btn_select.png: the rows, eight 458 x 40 frames (normal, hover, pressed, unused; then the
# same for the selected row). A normal row is the background with a separator line at its foot;
# the selected row has an accent edge and an accent bar at its left.
def _tree_row(face=None, edge=None, bar=None):
    img = blank(458, 40)
    if face is not None:
        img.alpha_composite(rounded_face(456, 38, 4, face[0], face[1], edge), (1, 1))
    else:
        px = img.load()
        for x in range(8, 450):
            px[x, 39] = rgba(SEPARATOR)
    if bar is not None:
        img.alpha_composite(rounded_face(3, 30, 1, bar, bar, bar), (3, 5))
    return img


def tree_rows():
    return strip([
        _tree_row(),
        _tree_row((FACE_HOT, FACE_HOT_LOW), EDGE),
        _tree_row((ACCENT_DOWN, ACCENT_DOWN_LOW), ACCENT_DOWN),
        _tree_row(),
        _tree_row((FACE, FACE_LOW), ACCENT, ACCENT),
        _tree_row((FACE_HOT, FACE_HOT_LOW), ACCENT_HOT, ACCENT_HOT),
        _tree_row((ACCENT_DOWN, ACCENT_DOWN_LOW), ACCENT_DOWN, WHITE),
        _tree_row((FACE, FACE_LOW), ACCENT, ACCENT),
    ])


# The connecting lines, 16 x 16 each, two pixels wide through the middle (columns or rows 7 and 8):
# MenuTree\line_v.png runs down, MenuTree\line_h.png across, MenuTree\line_lb.PNG turns from the
# top to the right. The view stretches rows 7 and 8 of the first and columns 7 and 8 of the second.
TREE_LINE = (0x55, 0x5C, 0x69)


def tree_line(kind):
    img = blank(16, 16)
    draw = ImageDraw.Draw(img)
    if kind in ("v", "lb"):
        draw.rectangle((7, 0, 8, 15 if kind == "v" else 8), fill=rgba(TREE_LINE))
    if kind in ("h", "lb"):
        draw.rectangle((0 if kind == "h" else 7, 7, 15, 8), fill=rgba(TREE_LINE))
    return img


def _minus(draw, s):
    draw.rectangle((5 * s, 7.25 * s, 11 * s, 8.75 * s), fill=255)


def _plus(draw, s):
    _minus(draw, s)
    draw.rectangle((7.25 * s, 5 * s, 8.75 * s, 11 * s), fill=255)


# MenuTree\btn_+-.png: the expand box, eight 16 x 16 frames: the minus of an expanded node
# (normal, hover, pressed, disabled), then the plus of a collapsed one; the view draws the frames
# at x 0 and x 64. An opaque box, so the corner line under it does not show through.
def expand_boxes():
    def box(sign, face, edge, colour):
        img = blank(16, 16)
        img.alpha_composite(rounded_face(12, 12, 2, face, face, edge), (2, 2))
        img.alpha_composite(glyph(16, 16, sign, colour))
        return img
    frames = []
    for sign in (_minus, _plus):
        frames += [box(sign, BK_TOP, TREE_LINE, GLYPH), box(sign, FACE_HOT, ACCENT, GLYPH_HOT),
                   box(sign, ACCENT_DOWN, ACCENT_DOWN, WHITE), box(sign, OFF_FACE, OFF_EDGE, OFF_GLYPH)]
    return strip(frames)


# MenuTree\thumb_menu.png: the frame of a menu page's picture, 42 x 32; the picture (38 x 28, or
# 38 x 21 three pixels lower) lies at (1, 1) and covers the dark well.
def menu_frame():
    img = rounded_face(42, 32, 2, BK_DEEP, BK_DEEP, EDGE)
    return img


# MenuTree\thumb_video.png: the frame of a title or chapter button, 48 x 32, a strip of film whose
# window (38 x 20 at (7, 5)) the picture covers; MenuTree\thumb_video_film.png: the film's
# sprocket holes along the top and bottom, drawn over the frame.
FILM = (0x0E, 0x10, 0x14)


def video_frame():
    img = rounded_face(48, 32, 2, FILM, FILM, EDGE)
    img.alpha_composite(rounded_face(40, 22, 1, BK_DEEP, BK_DEEP, GROOVE), (6, 4))
    return img


def film_overlay():
    s = SCALE
    big = blank(48 * s, 32 * s)
    draw = ImageDraw.Draw(big)
    for x in range(4, 44, 6):
        for y in (1.2, 27.6):
            draw.rounded_rectangle((x * s, y * s, (x + 3) * s - 1, (y + 2.2) * s - 1), 0.6 * s,
                                   fill=rgba(GLYPH, 200))
    return reduce(big)


# The menu page (menu_panel.xml). Its icon buttons are four 24 x 24 frames of a glyph on the button
# face, as the erase dialog's; MenuPanel\btn_share.png adds the four checked frames (the upload is
# checked while the community room is shown). The new-menu and menu-structure buttons are four
# 120 x 44 frames with a glyph in their top third: the page draws the caption below it.
def _import_glyph(draw, s):
    # An arrow down into an open tray.
    width = int(1.8 * s)
    draw.line((12 * s, 5 * s, 12 * s, 13 * s), fill=255, width=width)
    draw.polygon([(8 * s, 10.5 * s), (16 * s, 10.5 * s), (12 * s, 15 * s)], fill=255)
    draw.line([(6 * s, 13 * s), (6 * s, 18.5 * s), (18 * s, 18.5 * s), (18 * s, 13 * s)], fill=255, width=width)


def _share_glyph(draw, s):
    # An arrow up out of an open tray.
    width = int(1.8 * s)
    draw.line((12 * s, 8 * s, 12 * s, 16 * s), fill=255, width=width)
    draw.polygon([(8 * s, 9.5 * s), (16 * s, 9.5 * s), (12 * s, 4.5 * s)], fill=255)
    draw.line([(6 * s, 13 * s), (6 * s, 18.5 * s), (18 * s, 18.5 * s), (18 * s, 13 * s)], fill=255, width=width)


def _globe_glyph(draw, s):
    width = max(1, int(1.3 * s))
    draw.ellipse((5.5 * s, 5.5 * s, 18.5 * s, 18.5 * s), outline=255, width=width)
    draw.ellipse((9.2 * s, 5.5 * s, 14.8 * s, 18.5 * s), outline=255, width=width)
    draw.line((5.5 * s, 12 * s, 18.5 * s, 12 * s), fill=255, width=width)
    draw.line((7 * s, 8.6 * s, 17 * s, 8.6 * s), fill=255, width=width)
    draw.line((7 * s, 15.4 * s, 17 * s, 15.4 * s), fill=255, width=width)


def _back_glyph(draw, s):
    # An arrow to the left: back to the library.
    width = int(1.8 * s)
    draw.line((9 * s, 12 * s, 18 * s, 12 * s), fill=255, width=width)
    draw.polygon([(5 * s, 12 * s), (10.5 * s, 7 * s), (10.5 * s, 17 * s)], fill=255)


def _checked_icon_button(draw_fn):
    def frame(top, bottom, edge, colour):
        img = rounded_face(24, 24, 4, top, bottom, edge)
        img.alpha_composite(glyph(24, 24, draw_fn, colour))
        return img
    return strip([
        frame(FACE, FACE_LOW, EDGE, GLYPH),
        frame(FACE_HOT, FACE_HOT_LOW, ACCENT, GLYPH_HOT),
        frame(ACCENT_DOWN, ACCENT_DOWN_LOW, ACCENT_DOWN, WHITE),
        frame(OFF_FACE, OFF_FACE, OFF_EDGE, OFF_GLYPH),
        frame(ACCENT, ACCENT_DOWN, ACCENT_HOT, WHITE),
        frame(ACCENT_HOT, ACCENT, WHITE, WHITE),
        frame(ACCENT_DOWN, ACCENT_DOWN_LOW, ACCENT_DOWN, WHITE),
        frame(OFF_EDGE, OFF_FACE, OFF_EDGE, GLYPH),
    ])


def _new_menu_glyph(draw, s):
    # A menu page with a plus beside it, above the caption.
    width = max(1, int(1.2 * s))
    draw.rounded_rectangle((51 * s, 3.5 * s, 65 * s, 13.5 * s), 1.2 * s, outline=255, width=width)
    draw.rectangle((53.5 * s, 6 * s, 58 * s, 8 * s), fill=255)
    draw.rectangle((53.5 * s, 9.5 * s, 62.5 * s, 10.5 * s), fill=255)
    draw.rectangle((67 * s, 7.8 * s, 73 * s, 9.2 * s), fill=255)
    draw.rectangle((69.3 * s, 5.5 * s, 70.7 * s, 11.5 * s), fill=255)


def _menu_structure_glyph(draw, s):
    # A small tree: a root box and two child boxes hanging from its line.
    width = max(1, int(1.2 * s))
    draw.rectangle((52 * s, 3 * s, 58 * s, 6.5 * s), fill=255)
    draw.line([(55 * s, 6.5 * s), (55 * s, 12 * s), (61 * s, 12 * s)], fill=255, width=width)
    draw.line([(55 * s, 8 * s), (61 * s, 8 * s)], fill=255, width=width)
    draw.rectangle((61 * s, 6.5 * s, 68 * s, 9.5 * s), fill=255)
    draw.rectangle((61 * s, 10.5 * s, 68 * s, 13.5 * s), fill=255)


def caption_button(draw_fn):
    w, h = 120, 44
    colours = {NORMAL: GLYPH_HOT, HOVER: WHITE, PRESSED: WHITE, DISABLED: OFF_GLYPH}
    frames = []
    for state in (NORMAL, HOVER, PRESSED, DISABLED):
        face = _button_face(w, h, state)
        face.alpha_composite(glyph(w, h, draw_fn, colours[state]))
        frames.append(face)
    return strip(frames)


# MenuPanel\thumbnail_quillshare.png: the online-service tile's picture, 80 x 60: a globe over a
# row of template tiles on the accent.
def quillshare_thumbnail():
    w, h = 80, 60
    img = gradient(w, h, ACCENT, ACCENT_DOWN_LOW)
    draw = ImageDraw.Draw(img)
    for i, x in enumerate((8, 30, 52)):
        draw.rounded_rectangle((x, 40, x + 19, 53), 2, fill=rgba(FACE_HOT if i == 1 else FACE))
    img.alpha_composite(glyph(w, h, lambda d, s: _globe_glyph_at(d, s, 40, 20, 15), WHITE))
    return img


def _globe_glyph_at(draw, s, cx, cy, r):
    width = max(1, int(1.6 * s))
    draw.ellipse(((cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s), outline=255, width=width)
    draw.ellipse(((cx - r * 0.45) * s, (cy - r) * s, (cx + r * 0.45) * s, (cy + r) * s), outline=255, width=width)
    draw.line(((cx - r) * s, cy * s, (cx + r) * s, cy * s), fill=255, width=width)
    for dy in (-0.5, 0.5):
        half = r * math.sqrt(1 - dy * dy)
        draw.line(((cx - half) * s, (cy + dy * r) * s, (cx + half) * s, (cy + dy * r) * s), fill=255, width=width)
# Room\ploomcomposer_thumbnail.png, Room\smartsound_thumbnail.png: the composer room's tile
# pictures (96 x 72, opaque, stretched into the tile's poster rectangle). A variation the agent
# fitted to the music length shows notes on a staff above a bar with both ends marked, on the
# accent; any other song a waveform on the button face.
THUMB_W, THUMB_H = 96, 72


def _notes(draw, s, x, y, colour):
    # Two eighth notes joined by a beam; (x, y) the top of the first stem.
    draw.ellipse(((x - 7) * s, (y + 17) * s, (x + 0.5) * s, (y + 23) * s), fill=colour)
    draw.ellipse(((x + 9) * s, (y + 15) * s, (x + 16.5) * s, (y + 21) * s), fill=colour)
    draw.rectangle(((x - 1) * s, y * s, (x + 0.5) * s, (y + 20) * s), fill=colour)
    draw.rectangle(((x + 15) * s, (y - 2) * s, (x + 16.5) * s, (y + 18) * s), fill=colour)
    draw.polygon([((x - 1) * s, y * s), ((x + 16.5) * s, (y - 2) * s), ((x + 16.5) * s, (y + 2.5) * s),
                  ((x - 1) * s, (y + 4.5) * s)], fill=colour)


def composer_thumbnail():
    s = SCALE
    big = gradient(THUMB_W * s, THUMB_H * s, ACCENT_HOT, ACCENT_DOWN)
    draw = ImageDraw.Draw(big)
    staff = rgba(ACCENT_HOT)
    for i in range(5):
        y = (16 + i * 6) * s
        draw.rectangle((10 * s, y, (THUMB_W - 10) * s - 1, y + s - 1), fill=staff)
    _notes(draw, s, 42, 14, rgba(WHITE))
    # The length the variation was fitted to: a bar between two end marks.
    bar = rgba(GLYPH_HOT)
    draw.rectangle((18 * s, 56 * s, 20 * s - 1, 64 * s - 1), fill=bar)
    draw.rectangle(((THUMB_W - 20) * s, 56 * s, (THUMB_W - 18) * s - 1, 64 * s - 1), fill=bar)
    draw.rectangle((20 * s, 59 * s, (THUMB_W - 20) * s - 1, 61 * s - 1), fill=bar)
    return reduce(big)


def smartsound_thumbnail():
    s = SCALE
    big = gradient(THUMB_W * s, THUMB_H * s, FACE_HOT, FACE_LOW)
    draw = ImageDraw.Draw(big)
    wave = rgba(GLYPH)
    for i in range(15):
        x = 10 + i * 4
        h = 3 + 15 * abs(math.sin(i * 0.62)) * (0.55 + 0.45 * math.cos(i * 0.21))
        draw.rounded_rectangle((x * s, (38 - h) * s, (x + 2) * s - 1, (38 + h) * s - 1), s, fill=wave)
    _notes(draw, s, 78, 24, rgba(ACCENT_HOT))
    return reduce(big)


# The menu background-music dialog ("menu_music_dlg.xml", 520 x 296). MenuMusic\menu_music_bk.png:
# the dialog background with the path's well beside the import button, a separator below the
# transport row and the wells of the four time read-outs (each read-out lies 4 pixels inside its
# well's left side and 3 below its top).
MENU_MUSIC_PATH_WELL = (58, 20, 442, 28)
MENU_MUSIC_READOUT_WELLS = tuple((380, y, 120, 24) for y in (132, 160, 188, 216))


def menu_music_background():
    w, h = 520, 296
    img = dialog_background(w, h, h - 58)
    draw = ImageDraw.Draw(img)
    draw.line((16, 124, w - 17, 124), fill=rgba(SEPARATOR))
    for x, y, ww, hh in (MENU_MUSIC_PATH_WELL,) + MENU_MUSIC_READOUT_WELLS:
        img.alpha_composite(rounded_face(ww, hh, 3, BK_DEEP, BK_DEEP, GROOVE), (x, y))
    return img


def _music_import_glyph(draw, s):
    # A folder with a note in front of it: an audio file to import.
    draw.polygon([(4 * s, 8 * s), (10 * s, 8 * s), (12 * s, 10 * s), (22 * s, 10 * s), (22 * s, 22 * s),
                  (4 * s, 22 * s)], fill=255)
    draw.rectangle((5.4 * s, 12 * s, 20.6 * s, 20.6 * s), fill=0)
    draw.ellipse((17 * s, 20 * s, 22.5 * s, 24.5 * s), fill=255)
    draw.rectangle((21 * s, 12 * s, 22.5 * s, 22.5 * s), fill=255)
    draw.polygon([(21 * s, 12 * s), (27 * s, 14 * s), (27 * s, 16.5 * s), (22.5 * s, 15 * s)], fill=255)


# MenuMusic\btn_import.png: the import button, four 30 x 30 frames. MenuMusic\btn_play.png and
# btn_pause.png: the preview's play and pause, four 30 x 30 frames like the full-screen bar's stop
# (Common\playbackbtn\Btn_Stop.PNG), which the dialog shares with the volume box
# (FullScreenPreview\Btn_Volume.png).
def music_import_button():
    return strip(_playbar_frames(30, 30, 5, _music_import_glyph))
# The import page. ImportTitle\button_bar.png: the strip behind its buttons (55 pixels high,
# stretched across), its last row a separator over the title list.
def import_button_bar():
    img = gradient(64, 55, BK_TOP, BK_VIEW)
    px = img.load()
    for x in range(64):
        px[x, 54] = rgba(SEPARATOR)
    return img


def _film_plus_glyph(draw, s):
    # A film frame with sprocket holes, a plus at its lower right.
    draw.rounded_rectangle((9 * s, 12 * s, 31 * s, 32 * s), 2 * s, fill=255)
    for y in (14, 19, 24, 29):
        for x in (10.5, 27.5):
            draw.rectangle((x * s, y * s, (x + 2) * s, (y + 1.6) * s), fill=0)
    draw.rectangle((14.5 * s, 14 * s, 25.5 * s, 30 * s), fill=0)
    draw.rectangle((16 * s, 15.5 * s, 24 * s, 28.5 * s), fill=255)
    _plus_badge(draw, s, 33, 32)


def _project_plus_glyph(draw, s):
    # A folder, a plus at its lower right.
    draw.polygon([(8 * s, 13 * s), (17 * s, 13 * s), (19.5 * s, 16 * s), (32 * s, 16 * s), (32 * s, 32 * s),
                  (8 * s, 32 * s)], fill=255)
    draw.rectangle((10 * s, 19 * s, 30 * s, 30 * s), fill=0)
    draw.rectangle((11.5 * s, 20.5 * s, 28.5 * s, 28.5 * s), fill=255)
    _plus_badge(draw, s, 33, 32)


def _plus_badge(draw, s, cx, cy):
    draw.ellipse(((cx - 6.5) * s, (cy - 6.5) * s, (cx + 6.5) * s, (cy + 6.5) * s), fill=0)
    draw.ellipse(((cx - 5.5) * s, (cy - 5.5) * s, (cx + 5.5) * s, (cy + 5.5) * s), fill=255)
    draw.rectangle(((cx - 3.2) * s, (cy - 0.8) * s, (cx + 3.2) * s, (cy + 0.8) * s), fill=0)
    draw.rectangle(((cx - 0.8) * s, (cy - 3.2) * s, (cx + 0.8) * s, (cy + 3.2) * s), fill=0)


# ImportTitle\btn_import_videos.png, ImportTitle\btn_import_projects.png: the import buttons,
# four 46 x 46 frames each, glyph only (their tooltips name them).
def import_button(draw_fn):
    return icon_button(draw_fn, 46, 46)

# The automatic-music dialog ("ploom_music_dlg.xml", PloomMusic\). ploom_music_bk.png (800 x 462):
# the dialog background with a groove framing the title list (20, 96)-(280, 392) and the room
# (300, 36)-(780, 392), the separator 58 pixels from the bottom above the buttons.
PLOOM_W, PLOOM_H = 800, 462


def ploom_music_background():
    img = dialog_background(PLOOM_W, PLOOM_H, PLOOM_H - 58)
    draw = ImageDraw.Draw(img)
    for left, top, right, bottom in ((20, 96, 280, 392), (300, 36, 780, 392)):
        draw.rectangle((left - 1, top - 1, right, bottom), outline=rgba(GROOVE))
    return img


# list_bk.png: the title list's background ("ROOM_BK" of the dialog), stretched: the row colour.
def ploom_list_background():
    return Image.new("RGBA", (16, 16), rgba(ROW))


# tile_base.png, tile_shine.png, tile_select.png: the room's variation tiles (normal, hover,
# selected), 120 x 116 like the tile (the icon box 120 x 96 and the 20-pixel name row): a card on
# the list's row colour (the tile is copied as it stands, so it is opaque), a dark well around the
# poster (12, 8)-(108, 80) and room for the name from y 82 to 98.
def _room_tile(size, card, well, top, bottom, edge, thick=False):
    """A room's tile: size (w, h) on the row colour, a card (x, y, w, h) and a well (x, y, w, h)."""
    img = Image.new("RGBA", size, rgba(ROW))
    cx, cy, cw, ch = card
    if thick:
        face = rounded_face(cw, ch, 5, edge, edge, edge)
        face.alpha_composite(rounded_face(cw - 2, ch - 2, 4, top, bottom, edge), (1, 1))
    else:
        face = rounded_face(cw, ch, 5, top, bottom, edge)
    img.alpha_composite(face, (cx, cy))
    wx, wy, ww, wh = well
    img.alpha_composite(rounded_face(ww, wh, 2, BK_DEEP, BK_DEEP, GROOVE), (wx, wy))
    return img


def _composer_tile(top, bottom, edge, thick=False):
    return _room_tile((120, 116), (4, 2, 112, 102), (10, 6, 100, 76), top, bottom, edge, thick)


# shadow_4x3.png, shadow_16x9.png: soft shadows the size of a 4:3 and a 16:9 poster plus the
# 4-pixel overhang at the right and the bottom.
def _poster_shadow(w, h):
    s = SCALE
    mask = Image.new("L", ((w + 4) * s, (h + 4) * s), 0)
    ImageDraw.Draw(mask).rectangle((4 * s, 4 * s, (w + 4) * s - 1, (h + 4) * s - 1), fill=150)
    mask = reduce(mask.convert("RGBA")).getchannel("R").filter(ImageFilter.GaussianBlur(1.5))
    img = Image.new("RGBA", (w + 4, h + 4), (0, 0, 0, 0))
    img.putalpha(mask)
    return img


def _stop_glyph(draw, s):
    draw.rounded_rectangle((16.5 * s, 8.5 * s, 25.5 * s, 17.5 * s), 1.2 * s, fill=255)


def _info_glyph(draw, s):
    # An "i": a dot over a stem with a foot.
    draw.ellipse((19.6 * s, 6.2 * s, 22.4 * s, 9 * s), fill=255)
    draw.rectangle((19.8 * s, 10.6 * s, 22.2 * s, 19.4 * s), fill=255)
    draw.rectangle((18 * s, 10.6 * s, 22.2 * s, 12 * s), fill=255)
    draw.rectangle((18 * s, 18 * s, 24 * s, 19.4 * s), fill=255)


IMAGES = {
    "Common/btn_text.png": button_text,
    "Common/close.png": close_button,
    "Common/checkbox.png": check_box,
    "Common/Default_Slider_SPIN_U.png": lambda: spin("up"),
    "Common/Default_Slider_SPIN_D.png": lambda: spin("down"),
    "Common/Default_Slider_SPIN_L.png": lambda: spin("left"),
    "Common/Default_Slider_SPIN_R.png": lambda: spin("right"),
    "Common/Default_Slider_BK_V.png": lambda: track(True),
    "Common/Default_Slider_BK_H.png": lambda: track(False),
    "Common/Default_Slider_Thumb_V.png": lambda: thumb(True),
    "Common/Default_Slider_Thumb_H.png": lambda: thumb(False),
    "Common/main_bk.png": main_background,
    "Common/shadow.png": shadow,
    "ImportTitle/chapter_lc_bk.png": chapter_list_background,
    # The progress bar.
    "Common/progress_bg.png": progress_background,
    "Common/progress_unit.png": progress_unit,
    # The rooms.
    "Room/room_bk.png": room_background,
    # The composer room's tile pictures.
    "Room/ploomcomposer_thumbnail.png": composer_thumbnail,
    "Room/smartsound_thumbnail.png": smartsound_thumbnail,
    # The automatic-music dialog.
    "PloomMusic/ploom_music_bk.png": ploom_music_background,
    "PloomMusic/list_bk.png": ploom_list_background,
    "PloomMusic/tile_base.png": lambda: _composer_tile(BK_TOP, GROOVE, EDGE),
    "PloomMusic/tile_shine.png": lambda: _composer_tile(FACE_LOW, BK_TOP, ACCENT),
    "PloomMusic/tile_select.png": lambda: _composer_tile(ACCENT_DOWN_LOW, FACE_LOW, ACCENT_HOT, True),
    "PloomMusic/shadow_4x3.png": lambda: _poster_shadow(96, 72),
    "PloomMusic/shadow_16x9.png": lambda: _poster_shadow(128, 72),
    "PloomMusic/btn_play.png": lambda: icon_button(_play_glyph),
    "PloomMusic/btn_stop.png": lambda: icon_button(_stop_glyph),
    "PloomMusic/btn_properties.png": lambda: icon_button(_info_glyph),
    # The selection slider.
    "Common/Default_Slider_SEL_H.png": selection_bar,
    "Common/Default_Slider_Index.png": index_thumb,
    "Common/Default_Slider_MarkIn.png": lambda: mark(False),
    "Common/Default_Slider_MarkOut.png": lambda: mark(True),
    # The yes/no question.
    "ConfirmDlg/confirm_bk.png": confirm_background,
    "ConfirmDlg/confirm_icon.png": confirm_icon,
    # The authoring panel.
    "Common/panel_bk.png": panel_background,
    "Common/tabbar_bk.png": tabbar_background,
    "Common/edge_v.png": panel_edge,
    "Common/tab_page.png": page_tab,
    # The menu page's template library.
    "MenuPanel/btn_folder_content_s.png": topic_rows,
    "Common/template thumbnail.png": template_tiles,
    # The library view's folder column and splitter.
    "MenuPanel/btn_folder_add.png": lambda: folder_button("+"),
    "MenuPanel/btn_folder_del.png": lambda: folder_button("-"),
    "MenuPanel/btn_folder_content.png": all_templates_box,
    "MenuPanel/folder_icon_all media.png": all_templates_icon,
    "MenuPanel/Folderbar.png": folder_bar,
    # The progress dialogs, the burn progress dialogs and the shut-down countdown.
    "Common/add photo_progress_bg.png": progress_dialog_background,
    "BurnProgress/burn_progress_bk.png": lambda: dialog_background(460, 176, None),
    "BurnProgress/burn_progress_2pass_bk.png": lambda: dialog_background(460, 232, None),
    "BurnProgress/separator.png": separator,
    "BurnProgress/shutdown_off.png": lambda: shutdown_image(False),
    "BurnProgress/shutdown_on.png": lambda: shutdown_image(True),
    "ShutDown/shutdown_bk.png": lambda: dialog_background(380, 210, 158),
    # The burn dialogs: recorder configuration and erasing.
    "Burn/cfg_bk.png": burn_config_background,
    "Burn/erase_bk.png": burn_erase_background,
    "Burn/combo_260.png": lambda: combo_face(260),
    "Burn/combo_196.png": lambda: combo_face(196),
    "Burn/combo_120.png": lambda: combo_face(120),
    "Burn/btn_refresh.png": lambda: _icon_button(_refresh_glyph),
    "Burn/btn_eject.png": lambda: _icon_button(_eject_glyph),
    # The burn dialog.
    "Burn/burn_bk.png": burn_dialog_background,
    "Burn/btn_config.png": lambda: _icon_button(_config_glyph),
    "Burn/btn_erase.png": lambda: _icon_button(_erase_glyph),
    "Burn/btn_browse.png": lambda: _icon_button(_browse_glyph),
    # The disc-settings page.
    "DiscSetting/format_vcd.png": lambda: format_button("VCD"),
    "DiscSetting/format_dvd.png": lambda: format_button("DVD"),
    "DiscSetting/format_bd.png": lambda: format_button("BD"),
    "DiscSetting/format_avchd.png": lambda: format_button("AVCHD"),
    "DiscSetting/format_avcrec.png": lambda: format_button("AVCREC"),
    "DiscSetting/format_divx.png": lambda: format_button("DivX"),
    "DiscSetting/combo_100.png": lambda: combo_face(100),
    "DiscSetting/combo_200.png": lambda: combo_face(200),
    "DiscSetting/radio.png": radio_button,
    "DiscSetting/separator.png": section_separator,
    "DiscSetting/room_living.png": lambda: _room(_living_room),
    "DiscSetting/room_theater.png": lambda: _room(_theater),
    "DiscSetting/room_stadium.png": lambda: _room(_stadium),
    # The menu-structure view.
    "MenuTree/menu structure_bg.png": menu_tree_background,
    "MenuTree/btn_select.png": tree_rows,
    "MenuTree/line_v.png": lambda: tree_line("v"),
    "MenuTree/line_h.png": lambda: tree_line("h"),
    "MenuTree/line_lb.PNG": lambda: tree_line("lb"),
    "MenuTree/btn_+-.png": expand_boxes,
    "MenuTree/thumb_menu.png": menu_frame,
    "MenuTree/thumb_video.png": video_frame,
    "MenuTree/thumb_video_film.png": film_overlay,
    # The title list and its chapter strip.
    "ImportTitle/content_nf.png": title_content,
    "ImportTitle/show chapter_bg.PNG": chapter_strip_background,
    "ImportTitle/show chapter_arrow.png": chapter_arrow,
    "ImportTitle/icon_video.png": lambda: kind_icon(_video_glyph),
    "ImportTitle/icon_photo.png": lambda: kind_icon(_photo_glyph),
    "ImportTitle/btn_clipplay.png": lambda: icon_button(_play_glyph),
    "ImportTitle/btn_del.png": lambda: icon_button(_delete_glyph),
    "ImportTitle/btn_edit.png": lambda: icon_button(_edit_glyph),
    "ImportTitle/btn_chapter.png": lambda: icon_button(_chapter_glyph),
    "ImportTitle/btn_first.png": lambda: icon_button(_first_glyph),
    "ImportTitle/btn_prev.png": lambda: icon_button(_previous_glyph),
    "ImportTitle/btn_next.png": lambda: icon_button(_next_glyph),
    "ImportTitle/btn_last.png": lambda: icon_button(_last_glyph),
    "ImportTitle/btn_switch.png": lambda: icon_button(_switch_glyph),
    # The volume pop-up.
    "Common/volumectrl_bk.png": volume_background,
    "Common/volumectrl_adjust.png": volume_fill,
    "Common/volumectrl_thumb.png": volume_thumb,
    "Common/volumectrl_btn.png": volume_button,
    # The full-screen previews' control bar.
    "FullScreenPreview/bg_full_play.png": playbar_background,
    "Common/playbackbtn/Btn_Play.png": lambda: playbar_round(_PLAY),
    "Common/playbackbtn/Btn_Pause.PNG": lambda: playbar_round(_PAUSE),
    "Common/playbackbtn/Btn_Stop.PNG": lambda: playbar_button(_STOP),
    "FullScreenPreview/btn_seek_chapterL.png": lambda: playbar_button(_CHAPTER_PREV),
    "FullScreenPreview/btn_seek_chapterR.png": lambda: playbar_button(_CHAPTER_NEXT),
    "FullScreenPreview/Btn_FF.PNG": lambda: playbar_button(_FORWARD),
    "FullScreenPreview/AuthorBtnSetThumb.png": lambda: strip(_playbar_frames(30, 30, 5, _set_thumb_glyph)),
    "FullScreenPreview/btn_close.png": lambda: strip(_playbar_frames(30, 30, 5, _close_glyph)),
    "FullScreenPreview/Btn_Volume.png": playbar_volume_box,
    "Common/selthumb.PNG": seek_thumb,
    "Common/selslider_sel_2.PNG": seek_fill,
    "FullScreenPreview/slider_marker.png": lambda: slider_mark(GLYPH_HOT),
    "FullScreenPreview/slider_marker_setthumb.png": lambda: slider_mark(AMBER),
    "FullScreenPreview/fullsreen_vol_bg.PNG": lambda: volume_wedge(GROOVE),
    "FullScreenPreview/fullsreen_vol_unit.PNG": lambda: volume_wedge(ACCENT),
    # The menu page.
    "MenuPanel/btn_reset.png": lambda: _icon_button(_refresh_glyph),
    "MenuPanel/btn_import.png": lambda: _icon_button(_import_glyph),
    "MenuPanel/btn_share.png": lambda: _checked_icon_button(_share_glyph),
    "MenuPanel/btn_goweb.png": lambda: _icon_button(_globe_glyph),
    "MenuPanel/btn_qsroom_back.png": lambda: _icon_button(_back_glyph),
    "MenuPanel/btn_new_menu.png": lambda: caption_button(_new_menu_glyph),
    "MenuPanel/btn_menu_structure.png": lambda: caption_button(_menu_structure_glyph),
    "MenuPanel/thumbnail_quillshare.png": quillshare_thumbnail,
    # The menu background-music dialog.
    "MenuMusic/menu_music_bk.png": menu_music_background,
    "MenuMusic/btn_import.png": music_import_button,
    "MenuMusic/btn_play.png": lambda: playbar_button(_PLAY),
    "MenuMusic/btn_pause.png": lambda: playbar_button(_PAUSE),
    # The import page's buttons.
    "ImportTitle/button_bar.png": import_button_bar,
    "ImportTitle/btn_import_videos.png": lambda: import_button(_film_plus_glyph),
    "ImportTitle/btn_import_projects.png": lambda: import_button(_project_plus_glyph),
}


# The template lists and the preview dialog. MenuPanel\menuless.png: the menuless tile's picture,
# 80 x 60: an empty dark page with a crossed-out menu bar. MenuPreview\select mwnu_16v9_bg.png:
# the preview dialog's background, 452 x 297: the page wells at the 16:9 places, a caption band and
# a button band on the dialog face.
def menuless_thumbnail():
    s = SCALE
    w, h = 80, 60
    big = gradient(w * s, h * s, FACE_HOT, FACE_LOW)
    draw = ImageDraw.Draw(big)
    draw.rounded_rectangle((14 * s, 20 * s, 66 * s - 1, 32 * s - 1), 2 * s, fill=rgba(GLYPH))
    draw.line((12 * s, 44 * s, 68 * s, 10 * s), fill=rgba(ACCENT_HOT), width=3 * s)
    return reduce(big)


def menu_preview_background():
    w, h = 452, 297
    img = gradient(w, h, (0x3A, 0x35, 0x32), (0x2A, 0x26, 0x24))
    draw = ImageDraw.Draw(img)
    for x in (27, 231):
        draw.rectangle((x - 3, 13, x + 192 + 2, 162), fill=rgba((0x20, 0x1D, 0x1B)))
    draw.line((16, 240, w - 17, 240), fill=rgba((0x55, 0x50, 0x4C)))
    draw.rectangle((0, 0, w - 1, h - 1), outline=rgba((0x55, 0x50, 0x4C)))
    return img


IMAGES.update({
    "MenuPanel/menuless.png": menuless_thumbnail,
    "MenuPreview/select mwnu_16v9_bg.png": menu_preview_background,
})


# The display panel ("display_panel.xml", DisplayPanel\). The remote control's and the options'
# buttons are the 24 x 24 icon buttons of the erase dialog (four frames; eight with the checked
# look for the check buttons and radios); the mute button shows the sounding speaker, then the
# muted one. Glyphs of the 30-unit playbar shapes are scaled to 24.
def _scaled(draw_fn, k):
    return lambda draw, s: draw_fn(draw, s * k)


def _side_by_side(*strips):
    out = blank(sum(img.size[0] for img in strips), strips[0].size[1])
    x = 0
    for img in strips:
        out.paste(img, (x, 0))
        x += img.size[0]
    return out


_FIRST_PAGE = [[(8, 8), (10.5, 8), (10.5, 22), (8, 22)], [(22, 8), (22, 22), (11.5, 15)]]
_PREV_PAGE = [[(20, 8), (20, 22), (9, 15)]]
_NEXT_PAGE = [[(10, 8), (10, 22), (21, 15)]]


def _enter_glyph(draw, s):
    width = int(1.8 * s)
    draw.line((17 * s, 6 * s, 17 * s, 14 * s, 9 * s, 14 * s), fill=255, width=width, joint="curve")
    draw.polygon([(5.5 * s, 14 * s), (10 * s, 10 * s), (10 * s, 18 * s)], fill=255)


def _safezone_glyph(draw, s):
    draw.rectangle((4.5 * s, 6 * s, 19.5 * s, 18 * s), outline=255, width=int(1.4 * s))
    for x in range(8, 17, 3):
        draw.rectangle((x * s, 9 * s, (x + 1.5) * s, 10.2 * s), fill=255)
        draw.rectangle((x * s, 13.8 * s, (x + 1.5) * s, 15 * s), fill=255)


def _bold_glyph(draw, s):
    width = int(2.2 * s)
    draw.rectangle((7.5 * s, 5.5 * s, 10 * s, 18.5 * s), fill=255)
    draw.arc((5 * s, 5.5 * s, 15.5 * s, 12.2 * s), 270, 90, fill=255, width=width)
    draw.arc((5 * s, 11.2 * s, 17 * s, 18.5 * s), 270, 90, fill=255, width=width)
    draw.line((8 * s, 6.6 * s, 11 * s, 6.6 * s), fill=255, width=width)
    draw.line((8 * s, 17.4 * s, 11 * s, 17.4 * s), fill=255, width=width)


def _italic_glyph(draw, s):
    draw.polygon([(12.6 * s, 6 * s), (15 * s, 6 * s), (11.4 * s, 18 * s), (9 * s, 18 * s)], fill=255)
    draw.rectangle((11 * s, 5.5 * s, 17 * s, 6.8 * s), fill=255)
    draw.rectangle((7 * s, 17.2 * s, 13 * s, 18.5 * s), fill=255)


def _align_glyph(where):
    def draw_fn(draw, s):
        for y, length in ((6.5, 14), (10, 9), (13.5, 14), (17, 9)):
            left = {"left": 5, "center": 12 - length / 2, "right": 19 - length}[where]
            draw.rectangle((left * s, y * s, (left + length) * s, (y + 1.4) * s), fill=255)
    return draw_fn


def _align_all_glyph(draw, s):
    for x in (6, 13):
        for y in (6, 13):
            draw.rectangle((x * s, y * s, (x + 5) * s, (y + 5) * s), fill=255)


def _note(draw, s, x, y, size=1.0):
    draw.ellipse((x * s, y * s, (x + 4.4 * size) * s, (y + 3.4 * size) * s), fill=255)
    stem = x + 4.4 * size - 1.4
    draw.rectangle((stem * s, (y - 9 * size + 1.7) * s, (stem + 1.4) * s, (y + 1.7) * s), fill=255)
    return stem


def _music_glyph(draw, s):
    stem = _note(draw, s, 7, 15)
    draw.polygon([(stem * s, 6.7 * s), (stem * s, 9.5 * s), ((stem + 5) * s, 11.5 * s), ((stem + 5) * s, 8.5 * s)],
                 fill=255)


def _ploom_music_glyph(draw, s):
    _note(draw, s, 5, 15, 0.9)
    _note(draw, s, 11, 13, 0.9)
    draw.line((9.4 * s, 7.5 * s, 15.4 * s, 5.5 * s), fill=255, width=int(1.6 * s))
    for cx, cy in ((18.5, 14.5),):
        draw.polygon([(cx * s, (cy - 3) * s), ((cx + 0.9) * s, (cy - 0.9) * s), ((cx + 3) * s, cy * s),
                      ((cx + 0.9) * s, (cy + 0.9) * s), (cx * s, (cy + 3) * s), ((cx - 0.9) * s, (cy + 0.9) * s),
                      ((cx - 3) * s, cy * s), ((cx - 0.9) * s, (cy - 0.9) * s)], fill=255)


def _remove_glyph(draw, s):
    width = int(1.8 * s)
    draw.line((7.5 * s, 7.5 * s, 16.5 * s, 16.5 * s), fill=255, width=width)
    draw.line((16.5 * s, 7.5 * s, 7.5 * s, 16.5 * s), fill=255, width=width)


def _first_play_glyph(draw, s):
    draw.rectangle((4.5 * s, 6.5 * s, 19.5 * s, 17.5 * s), outline=255, width=int(1.4 * s))
    draw.polygon([(10 * s, 9 * s), (10 * s, 15 * s), (15 * s, 12 * s)], fill=255)


def _playback_mode_glyph(draw, s):
    for y in (7, 11, 15):
        draw.rectangle((5 * s, y * s, 13 * s, (y + 1.6) * s), fill=255)
    draw.polygon([(15 * s, 7.5 * s), (15 * s, 16.5 * s), (20 * s, 12 * s)], fill=255)


# DisplayPanel\btn_nav_volume.png: eight frames, the speaker sounding then muted (checked).
def nav_volume_button():
    return _side_by_side(_icon_button(_scaled(_speaker_on, 0.8)), _icon_button(_scaled(_speaker_off, 0.8)))


# DisplayPanel\preview_well.png (488 x 518, stretched to the preview's place), remote_bk.png
# (496 x 32, under the remote control) and readout_well.png (270 x 24, under a read-out).
def preview_well():
    return rounded_face(488, 518, 6, BK_DEEP, BK_DEEP, GROOVE)


def remote_background():
    return rounded_face(496, 32, 6, BK_TOP, BK_DEEP, EDGE)


def readout_well():
    return rounded_face(270, 24, 4, BK_DEEP, BK_DEEP, GROOVE)


# DisplayPanel\Videowindow.PNG: the volume slider's background picture, 321 x 467; the slider
# shows its part at (239, 443), 82 x 24: a groove on the remote control's face.
def volume_slider_background():
    img = Image.new("RGBA", (321, 467), rgba(BK_VIEW))
    img.alpha_composite(gradient(82, 24, BK_TOP, BK_DEEP), (239, 443))
    return img


# Common\Default_Volume_Thumb2.PNG: the volume slider's thumb, four 8 x 16 frames (the slider
# draws the first, centred on the position).
def volume_slider_thumb():
    return strip([
        rounded_face(8, 16, 3, GLYPH_HOT, GLYPH, EDGE),
        rounded_face(8, 16, 3, WHITE, GLYPH_HOT, ACCENT),
        rounded_face(8, 16, 3, ACCENT_HOT, ACCENT, ACCENT_DOWN),
        rounded_face(8, 16, 3, OFF_GLYPH, OFF_GLYPH, OFF_EDGE),
    ])


IMAGES.update({
    "DisplayPanel/combo_font.png": lambda: combo_face(180),
    "DisplayPanel/combo_size.png": lambda: combo_face(64),
    "DisplayPanel/btn_bold.png": lambda: _checked_icon_button(_bold_glyph),
    "DisplayPanel/btn_italic.png": lambda: _checked_icon_button(_italic_glyph),
    "DisplayPanel/btn_align_left.png": lambda: _checked_icon_button(_align_glyph("left")),
    "DisplayPanel/btn_align_center.png": lambda: _checked_icon_button(_align_glyph("center")),
    "DisplayPanel/btn_align_right.png": lambda: _checked_icon_button(_align_glyph("right")),
    "DisplayPanel/btn_align_all.png": lambda: _icon_button(_align_all_glyph),
    "DisplayPanel/btn_nav_enter.png": lambda: _icon_button(_enter_glyph),
    "DisplayPanel/btn_nav_play.png": lambda: _icon_button(_poly(_PLAY, 24)),
    "DisplayPanel/btn_nav_pause.png": lambda: _icon_button(_poly(_PAUSE, 24)),
    "DisplayPanel/btn_nav_stop.png": lambda: _icon_button(_poly(_STOP, 24)),
    "DisplayPanel/btn_nav_prev_chapter.png": lambda: _icon_button(_poly(_CHAPTER_PREV, 24)),
    "DisplayPanel/btn_nav_next_chapter.png": lambda: _icon_button(_poly(_CHAPTER_NEXT, 24)),
    "DisplayPanel/btn_nav_ff.png": lambda: _icon_button(_poly(_FORWARD, 24)),
    "DisplayPanel/btn_nav_first_page.png": lambda: _icon_button(_poly(_FIRST_PAGE, 24)),
    "DisplayPanel/btn_nav_prev_page.png": lambda: _icon_button(_poly(_PREV_PAGE, 24)),
    "DisplayPanel/btn_nav_next_page.png": lambda: _icon_button(_poly(_NEXT_PAGE, 24)),
    "DisplayPanel/btn_nav_volume.png": nav_volume_button,
    "DisplayPanel/btn_safezone.png": lambda: _checked_icon_button(_safezone_glyph),
    "DisplayPanel/btn_music.png": lambda: _icon_button(_music_glyph),
    "DisplayPanel/btn_remove.png": lambda: _icon_button(_remove_glyph),
    "DisplayPanel/btn_ploom_music.png": lambda: _icon_button(_ploom_music_glyph),
    "DisplayPanel/btn_first_play.png": lambda: _icon_button(_first_play_glyph),
    "DisplayPanel/btn_playback_mode.png": lambda: _icon_button(_playback_mode_glyph),
    "DisplayPanel/preview_well.png": preview_well,
    "DisplayPanel/remote_bk.png": remote_background,
    "DisplayPanel/readout_well.png": readout_well,
    "DisplayPanel/Videowindow.PNG": volume_slider_background,
    "DisplayPanel/fullsreen_vol_bg.PNG": lambda: volume_wedge(GROOVE),
    "DisplayPanel/fullsreen_vol_unit.PNG": lambda: volume_wedge(ACCENT),
    "Common/Default_Volume_Thumb2.PNG": volume_slider_thumb,
})
# The community room's template tooltip (Community\): the face, 240 x 100, the view's gradient in
# a rounded rectangle with an edge and the accent line along the top; outside the corners fully
# transparent, where the window's black key shows through. The stars, 14 x 14: an outline on
# the groove colour (empty), the left half filled (half), all filled (full) in amber.
def tooltip_background():
    w, h, r = 240, 100, 6
    s = SCALE
    mask = Image.new("L", (w * s, h * s), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w * s - 1, h * s - 1), r * s, fill=255)
    inner = Image.new("L", (w * s, h * s), 0)
    ImageDraw.Draw(inner).rounded_rectangle((s, s, w * s - 1 - s, h * s - 1 - s), (r - 1) * s, fill=255)
    big = blank(w * s, h * s)
    big.paste(Image.new("RGBA", big.size, rgba(EDGE)), (0, 0), mask)
    big.paste(gradient(w * s, h * s, BK_TOP, BK_DEEP), (0, 0), inner)
    accent = Image.new("L", (w * s, h * s), 0)
    ImageDraw.Draw(accent).rectangle((r * s, s, (w - r) * s - 1, 3 * s - 1), fill=255)
    big.paste(Image.new("RGBA", big.size, rgba(ACCENT)), (0, 0), accent)
    img = reduce(big)
    # No pixel may be the key colour (pure black) inside the face.
    px = img.load()
    for y in range(h):
        for x in range(w):
            c = px[x, y]
            if c[3] == 255 and c[:3] == (0, 0, 0):
                px[x, y] = (1, 1, 1, 255)
    return img


def _star_points(s, size):
    cx = cy = size * s / 2
    outer, inner = size * s * 0.48, size * s * 0.2
    points = []
    for i in range(10):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((cx + radius * math.cos(angle), cy + 0.6 * s + radius * math.sin(angle)))
    return points


def star(fill):
    """fill: 0 empty, 1 the left half, 2 whole."""
    size = 14
    s = SCALE
    points = _star_points(s, size)
    shape = Image.new("L", (size * s, size * s), 0)
    ImageDraw.Draw(shape).polygon(points, fill=255)
    big = blank(size * s, size * s)
    big.paste(Image.new("RGBA", big.size, rgba(GROOVE)), (0, 0), shape)
    if fill:
        part = Image.new("L", big.size, 0)
        ImageDraw.Draw(part).rectangle((0, 0, (size * s if fill == 2 else size * s // 2) - 1, size * s - 1),
                                       fill=255)
        filled = Image.new("L", big.size, 0)
        filled.paste(shape, (0, 0), part)
        big.paste(Image.new("RGBA", big.size, rgba(AMBER)), (0, 0), filled)
    outline = Image.new("L", big.size, 0)
    ImageDraw.Draw(outline).polygon(points, outline=255, width=s)
    big.paste(Image.new("RGBA", big.size, rgba(AMBER if fill == 2 else GLYPH)), (0, 0), outline)
    return reduce(big)


# Community\wait_01.png to wait_12.png: the wait animation's frames, 48 x 48, opaque: twelve dots
# on a ring, the bright one at step N (clockwise from the top) with a fading tail behind it, each
# dot anti-aliased against the view colour inside a small disc of it, magenta (the key) around.
MAGENTA = (0xFF, 0x00, 0xFF)


def wait_frame(step):
    size, s = 48, SCALE
    img = Image.new("RGBA", (size, size), rgba(MAGENTA))
    for dot in range(12):
        angle = -math.pi / 2 + dot * math.pi / 6
        cx = size / 2 + 17 * math.cos(angle)
        cy = size / 2 + 17 * math.sin(angle)
        behind = (step - dot) % 12
        level = max(0.0, 1.0 - behind / 4.0)
        colour = tuple(round(GLYPH[i] * (1 - level) * 0.5 + GLYPH_HOT[i] * level + BK_VIEW[i] * (1 - level) * 0.5)
                       for i in range(3))
        radius = 3.2 if behind == 0 else 2.6
        box = 6
        big = Image.new("RGBA", (box * 2 * s, box * 2 * s), rgba(BK_VIEW))
        ImageDraw.Draw(big).ellipse(((box - radius) * s, (box - radius) * s, (box + radius) * s - 1,
                                     (box + radius) * s - 1), fill=rgba(colour))
        disc = Image.new("L", big.size, 0)
        ImageDraw.Draw(disc).ellipse((0, 0, box * 2 * s - 1, box * 2 * s - 1), fill=255)
        small = reduce(big)
        small_disc = reduce(disc).point(lambda v: 255 if v >= 128 else 0)
        img.paste(small, (round(cx) - box, round(cy) - box), small_disc)
    return img


# The upload wizard. Upload\sheet_bk.png: the sheet's background (600 x 400), the confirm
# background's look with the separator above the button row at y 342; the pages lie over its top
# 342 rows and take them as their own background ("src"). Upload\login_bk.png: the sign-in page's
# background, those rows with the wells of the e-mail and password edits.
UPLOAD_SHEET_SIZE = (600, 400)
UPLOAD_PAGE_HEIGHT = 342
UPLOAD_LOGIN_WELLS = ((156, 106, 288, 30), (156, 144, 288, 30))


def upload_sheet_background():
    w, h = UPLOAD_SHEET_SIZE
    return dialog_background(w, h, UPLOAD_PAGE_HEIGHT)


def upload_login_background():
    img = upload_sheet_background().crop((0, 0, UPLOAD_SHEET_SIZE[0], UPLOAD_PAGE_HEIGHT))
    for x, y, ww, hh in UPLOAD_LOGIN_WELLS:
        img.alpha_composite(rounded_face(ww, hh, 3, BK_DEEP, BK_DEEP, GROOVE), (x, y))
    return img


IMAGES.update({
    "Community/tooltip_bk.png": tooltip_background,
    "Community/star_empty.png": lambda: star(0),
    "Community/star_half.png": lambda: star(1),
    "Community/star_full.png": lambda: star(2),
})
IMAGES.update({f"Community/wait_{n:02d}.png": (lambda n=n: wait_frame(n - 1)) for n in range(1, 13)})

# The community room ("quillshare_panel.xml", Community\). room_tile_base.png, room_tile_shine.png,
# room_tile_select.png: the template tiles (normal, under the cursor, selected), 132 x 126 like
# the tile (the icon box 132 x 106 and the 20-pixel name row): a card on the list's row colour
# (copied as it stands, so opaque) with a dark well around the poster (6, 6)-(126, 96).
def _community_tile(top, bottom, edge, thick=False):
    return _room_tile((132, 126), (1, 1, 130, 124), (4, 4, 124, 94), top, bottom, edge, thick)


# room_tabline.png, room_tab_accent.png: the tab line (the groove, 4 x 2) and the tab underlines
# (the accent, 4 x 3), stretched across by their picture statics.
def community_tab_line(colour, height):
    return Image.new("RGBA", (4, height), rgba(colour))


IMAGES.update({
    "Community/room_tile_base.png": lambda: _community_tile(BK_TOP, GROOVE, EDGE),
    "Community/room_tile_shine.png": lambda: _community_tile(FACE_LOW, BK_TOP, ACCENT),
    "Community/room_tile_select.png": lambda: _community_tile(ACCENT_DOWN_LOW, FACE_LOW, ACCENT_HOT, True),
    "Community/room_shadow_4x3.png": lambda: _poster_shadow(120, 90),
    "Community/room_shadow_16x9.png": lambda: _poster_shadow(160, 90),
    "Community/room_tabline.png": lambda: community_tab_line(GROOVE, 2),
    "Community/room_tab_accent.png": lambda: community_tab_line(ACCENT, 3),
})

IMAGES.update({
    "Upload/sheet_bk.png": upload_sheet_background,
    "Upload/login_bk.png": upload_login_background,
})

# The community's sign-in dialog ("skin_QSLoginPage.xml"). Community\login_bk.png: its background
# (540 x 430), the dialog look with the separator above OK and Cancel at y 380 and the wells of
# the e-mail and password edits.
QSLOGIN_SIZE = (540, 430)
QSLOGIN_SEPARATOR_Y = 380
QSLOGIN_WELLS = ((134, 96, 374, 30), (134, 134, 374, 30))


def qslogin_background():
    img = dialog_background(*QSLOGIN_SIZE, QSLOGIN_SEPARATOR_Y)
    for x, y, ww, hh in QSLOGIN_WELLS:
        img.alpha_composite(rounded_face(ww, hh, 3, BK_DEEP, BK_DEEP, GROOVE), (x, y))
    return img


IMAGES.update({
    "Community/login_bk.png": qslogin_background,
})

# Upload\progress_bg.png and Upload\progress_unit.png: the uploading page's bar, the progress
# bar's look at the page's bar size (334 x 24), since the bar draws its images unscaled.
IMAGES.update({
    "Upload/progress_bg.png": lambda: progress_background(334),
    "Upload/progress_unit.png": lambda: progress_unit(334),
})

# Template application. MenuPanel\MenulessPrvw.PNG: the menuless tile's picture in the preview
# dialog, 320 x 180 (16:9, both pages): the empty dark page of the tile with its crossed-out menu
# bar, drawn at the preview's size.
def menuless_preview():
    s = SCALE
    w, h = 320, 180
    big = gradient(w * s, h * s, FACE_HOT, FACE_LOW)
    draw = ImageDraw.Draw(big)
    draw.rounded_rectangle((72 * s, 66 * s, 248 * s - 1, 102 * s - 1), 6 * s, fill=rgba(GLYPH))
    draw.line((64 * s, 140 * s, 256 * s, 30 * s), fill=rgba(ACCENT_HOT), width=8 * s)
    return reduce(big)


IMAGES.update({
    "MenuPanel/MenulessPrvw.PNG": menuless_preview,
})


def write(folder):
    for rel, make in IMAGES.items():
        path = os.path.join(folder, *rel.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        make().save(path, "PNG", optimize=True)
    print(f"make_skin: {len(IMAGES)} images in {folder}")


def check(folder):
    problems = []
    for rel, make in IMAGES.items():
        path = os.path.join(folder, *rel.split("/"))
        if not os.path.exists(path):
            problems.append(f"{rel}: missing")
            continue
        want = make()
        with Image.open(path) as img:
            have = img.convert("RGBA") if img.mode != "RGBA" else img.copy()
        if have.size != want.size:
            problems.append(f"{rel}: {have.size[0]}x{have.size[1]}, drawn {want.size[0]}x{want.size[1]}")
        elif have.tobytes() != want.tobytes():
            problems.append(f"{rel}: pixels differ from what make_skin.py draws")
    known = {os.path.normcase(os.path.join(folder, *rel.split("/"))) for rel in IMAGES}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            if name.lower().endswith(".png") and os.path.normcase(path) not in known:
                problems.append(f"{os.path.relpath(path, folder)}: not drawn by make_skin.py")
    for p in problems:
        print("make_skin: " + p, file=sys.stderr)
    if problems:
        print("make_skin: run data/Skinpack/tools/make_skin.py and commit the images", file=sys.stderr)
        return 1
    print(f"make_skin: {len(IMAGES)} images current")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=SKINPACK)
    parser.add_argument("--check", nargs="?", const=SKINPACK, metavar="FOLDER")
    args = parser.parse_args()
    if args.check:
        return check(args.check)
    write(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())

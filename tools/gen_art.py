#!/usr/bin/env python3
"""Draws the pictures of ml_kestrune.dll and writes them to src/resources/art/.

Tree bitmaps (24-bit BMP), icons (PNG images in ICO), the logo and the
drop cursor (a 1-bit CUR). Standard library only; every run writes the same
bytes.

Shapes are signed distance functions on a 16-unit grid (negative inside), so
one set of coordinates serves every size. At 16x16 a unit is one pixel; put
outlined edges on .5 so the 1-pixel stroke lands on whole pixels.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                   '..', 'src', 'resources', 'art')
SS = 4  # supersamples per pixel side on edge pixels

WHITE, BLACK, INK = (255, 255, 255), (0, 0, 0), (60, 64, 72)
FOLDER_BACK, FOLDER_FRONT, FOLDER_EDGE = (232, 178, 52), (255, 214, 102), (160, 110, 20)
DRIVE_TOP, DRIVE_FRONT, DRIVE_EDGE = (222, 224, 230), (176, 180, 190), (84, 88, 98)
LED = (30, 200, 60)
BLUE, BLUE_EDGE, NAVY = (50, 120, 215), (25, 60, 130), (30, 50, 120)
SILVER, SILVER_EDGE, PAPER_EDGE = (214, 218, 226), (112, 118, 130), (120, 124, 132)
RUFOUS, RUFOUS_EDGE = (200, 96, 38), (150, 64, 22)


# --- shapes: (distance function, bounding box) ---

def circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def ellipse(cx, cy, rx, ry):
    m = min(rx, ry)  # keeps the function 1-Lipschitz, which _cover relies on
    return ((lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * m),
            (cx - rx, cy - ry, cx + rx, cy + ry))


def rect(x0, y0, x1, y1, r=0.0):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

    def f(x, y):
        qx, qy = abs(x - cx) - hx + r, abs(y - cy) - hy + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f, (x0, y0, x1, y1)


def _segdist(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll)) if ll else 0.0
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def line(ax, ay, bx, by, w):
    h = w / 2
    return ((lambda x, y: _segdist(x, y, ax, ay, bx, by) - h),
            (min(ax, bx) - h, min(ay, by) - h, max(ax, bx) + h, max(ay, by) + h))


def poly(pts):
    edges = list(zip(pts, pts[1:] + pts[:1]))

    def f(x, y):
        d, inside = 1e9, False
        for (ax, ay), (bx, by) in edges:
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
            d = min(d, _segdist(x, y, ax, ay, bx, by))
        return -d if inside else d
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return f, (min(xs), min(ys), max(xs), max(ys))


def union(*shapes):
    fs, bs = [s[0] for s in shapes], list(zip(*[s[1] for s in shapes]))
    return (lambda x, y: min(g(x, y) for g in fs)), (min(bs[0]), min(bs[1]), max(bs[2]), max(bs[3]))


def cut(a, b):
    fa, fb = a[0], b[0]
    return (lambda x, y: max(fa(x, y), -fb(x, y))), a[1]


def both(a, b):
    fa, fb = a[0], b[0]
    return (lambda x, y: max(fa(x, y), fb(x, y))), a[1]


class Canvas:
    """Straight (not premultiplied) RGBA pixels, alpha 0..1."""

    def __init__(self, size, bg=None, unit=16.0, stroke_px=None, aa=True):
        self.n = size
        self.aa = aa
        self.k = size / unit
        self.t = (stroke_px or (1 if size <= 24 else 2)) / self.k
        c = [float(bg[0]), float(bg[1]), float(bg[2]), 1.0] if bg else [0.0, 0.0, 0.0, 0.0]
        self.px = [list(c) for _ in range(size * size)]

    def draw(self, shape, fill=None, edge=None, grow=0.0, width=None):
        f, (x0, y0, x1, y1) = shape
        if fill is not None:
            g = grow
            self._cover(lambda x, y: f(x, y) - g, (x0 - g, y0 - g, x1 + g, y1 + g), fill)
        if edge is not None:
            h = (self.t if width is None else width) / 2
            g = grow + h
            self._cover(lambda x, y: abs(f(x, y) - grow) - h,
                        (x0 - g, y0 - g, x1 + g, y1 + g), edge)

    def _cover(self, g, box, col):
        k, n = self.k, self.n
        near = 0.7072 / k  # half a pixel diagonal, in units
        px0, py0 = max(0, int(math.floor(box[0] * k)) - 1), max(0, int(math.floor(box[1] * k)) - 1)
        px1, py1 = min(n, int(math.ceil(box[2] * k)) + 1), min(n, int(math.ceil(box[3] * k)) + 1)
        offs = [(i + 0.5) / SS for i in range(SS)]
        for py in range(py0, py1):
            for px in range(px0, px1):
                d = g((px + 0.5) / k, (py + 0.5) / k)
                if not self.aa or abs(d) > near:  # clearly in or out: no sampling
                    cov = 1.0 if d <= 0 else 0.0
                else:
                    cov = sum(1 for oy in offs for ox in offs
                              if g((px + ox) / k, (py + oy) / k) <= 0) / (SS * SS)
                if cov:
                    self._blend(py * n + px, cov, col)

    def _blend(self, i, cov, col):
        p = self.px[i]
        sa = cov * (col[3] / 255 if len(col) > 3 else 1.0)
        da = p[3] * (1 - sa)
        a = sa + da
        if a > 0:
            for j in range(3):
                p[j] = (col[j] * sa + p[j] * da) / a
        p[3] = a

    def rgba(self, x, y):
        p = self.px[y * self.n + x]
        return (int(round(p[0])), int(round(p[1])), int(round(p[2])), int(round(p[3] * 255)))


# --- file formats ---

def bmp24(c):
    data = bytearray()
    for y in range(c.n - 1, -1, -1):  # bottom-up
        row = b''.join(bytes(c.rgba(x, y)[2::-1]) for x in range(c.n))
        data += row + bytes(-len(row) % 4)
    head = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack('<IiiHHIIiiII', 40, c.n, c.n, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return head + info + bytes(data)


def dib1(c):
    """Cursor image of black, white and clear pixels only: a 1-bit image
    (palette black, white) with doubled height, then the AND mask."""
    n = c.n
    stride = (n + 31) // 32 * 4
    xor, mask = bytearray(), bytearray()
    for y in range(n - 1, -1, -1):
        bits, clear = bytearray(stride), bytearray(stride)
        for x in range(n):
            r, g, b, a = c.rgba(x, y)
            if a == 0:
                clear[x >> 3] |= 0x80 >> (x & 7)
                continue
            assert (r, g, b) in (BLACK, WHITE) and a == 255, 'a 1-bit cursor holds black and white only'
            if (r, g, b) == WHITE:
                bits[x >> 3] |= 0x80 >> (x & 7)
        xor += bits
        mask += clear
    info = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    return info + palette + bytes(xor) + bytes(mask)


def _png_chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def _filtered(kind, row, prev, bpp):
    out = bytearray(len(row))
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        pred = (0, a, b, (a + b) >> 1, _paeth(a, b, c))[kind]
        out[i] = (x - pred) & 0xFF
    return out


def png(c):
    """8-bit RGBA PNG, straight alpha as the icon's DIB holds it (colour of
    a fully transparent pixel zeroed). Each row takes the filter whose
    output has the smallest sum of magnitudes, the usual cheap choice."""
    n, bpp = c.n, 4
    raw, prev = bytearray(), bytearray(n * bpp)
    for y in range(n):
        row = bytearray()
        for x in range(n):
            r, g, b, a = c.rgba(x, y)
            row += bytes((r, g, b, a) if a else (0, 0, 0, 0))
        choices = [_filtered(k, row, prev, bpp) for k in range(5)]
        kind = min(range(5), key=lambda k: sum(v if v < 128 else 256 - v for v in choices[k]))
        raw += bytes((kind,)) + choices[kind]
        prev = row
    head = struct.pack('>IIBBBBB', n, n, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + _png_chunk(b'IHDR', head) +
            _png_chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + _png_chunk(b'IEND', b''))


# Every icon image is stored as PNG, which Windows (since Vista) and Wine
# read in icon resources at any size: a fraction of a DIB's bytes. The
# cursor stays a 1-bit DIB.


def icon_file(canvases, hotspot=None):
    """ICO, or CUR when a hotspot is given (planes/bitcount then hold x/y)."""
    blobs = [dib1(c) if hotspot else png(c) for c in canvases]
    out = struct.pack('<HHH', 0, 2 if hotspot else 1, len(blobs))
    off = 6 + 16 * len(blobs)
    for c, b in zip(canvases, blobs):
        f1, f2 = hotspot if hotspot else (1, 32)
        side = c.n if c.n < 256 else 0
        out += struct.pack('<BBBBHHII', side, side, 0, 0, f1, f2, len(b), off)
        off += len(b)
    return out + b''.join(blobs)


# --- shared parts ---

def folder(c):
    c.draw(poly([(1.5, 2.5), (5.5, 2.5), (7, 4.5), (14.5, 4.5), (14.5, 13.5), (1.5, 13.5)]),
           FOLDER_BACK, FOLDER_EDGE)
    c.draw(poly([(1.5, 13.5), (2.5, 6.5), (15.5, 6.5), (14.5, 13.5)]), FOLDER_FRONT, FOLDER_EDGE)


def drive3d(c, y0):
    """Drive box seen slightly from above; y0 is its top edge, 7 units tall."""
    c.draw(poly([(3.5, y0), (12.5, y0), (14.5, y0 + 3), (1.5, y0 + 3)]), DRIVE_TOP, DRIVE_EDGE)
    c.draw(rect(1.5, y0 + 3, 14.5, y0 + 7), DRIVE_FRONT, DRIVE_EDGE)
    c.draw(line(3.5, y0 + 5, 8.5, y0 + 5, 1), (120, 124, 134))
    c.draw(rect(11, y0 + 4.5, 13, y0 + 5.5), LED)


def note(cx, cy, s=1.0):
    """Eighth note; (cx, cy) is the centre of the head."""
    head = ellipse(cx, cy, 2.0 * s, 1.5 * s)
    sx = cx + 1.5 * s
    stem = rect(sx, cy - 7 * s, sx + 1.1 * s, cy)
    flag = poly([(sx, cy - 7 * s), (sx + 1.1 * s, cy - 7 * s), (sx + 3.6 * s, cy - 4.6 * s),
                 (sx + 3.6 * s, cy - 3.2 * s), (sx + 1.1 * s, cy - 5.2 * s)])
    return union(head, stem, flag)


def page(c):
    c.draw(poly([(3.5, 1.5), (9.5, 1.5), (12.5, 4.5), (12.5, 14.5), (3.5, 14.5)]), WHITE, PAPER_EDGE)
    c.draw(poly([(9.5, 1.5), (9.5, 4.5), (12.5, 4.5)]), (220, 222, 228), PAPER_EDGE)


# --- tree bitmaps (16x16, white background) ---

def bmp_mapped(c):
    folder(c)
    c.draw(rect(0.5, 8.5, 7.5, 15.5), WHITE, INK)
    c.draw(line(2.5, 13.5, 5, 11, 1.3), BLUE)
    c.draw(poly([(3, 9.5), (6.5, 9.5), (6.5, 13)]), BLUE)


def disc(c, cx, cy, r):
    c.draw(circle(cx, cy, r), SILVER, SILVER_EDGE, grow=-c.t / 2)
    c.draw(cut(circle(cx, cy, r - 1.5), circle(cx, cy, r - 3)), (186, 212, 240))
    c.draw(circle(cx, cy, 1.7), WHITE, SILVER_EDGE)


def bmp_audio_cd(c):
    disc(c, 7, 7, 7)
    n = note(9.8, 12.4, 1.0)
    c.draw(n, WHITE, grow=1)
    c.draw(n, NAVY)


def bmp_cd_drive(c):
    disc(c, 8, 6.5, 6.5)
    c.draw(rect(1.5, 9.5, 14.5, 14.5), DRIVE_FRONT, DRIVE_EDGE)
    c.draw(rect(3, 11.5, 10, 12.5), (96, 100, 110))
    c.draw(rect(11, 11.5, 13, 12.5), LED)


def bmp_network_drive(c):
    drive3d(c, 1.5)
    c.draw(rect(7, 9, 9, 13), INK)
    c.draw(rect(1, 13, 15, 15), INK)
    c.draw(rect(6, 12, 10, 15), (90, 150, 230), INK)


QUESTION = ['.###.', '#...#', '....#', '...#.', '..#..', '.....', '..#..']


def pixels(c, rows, x0, y0, colours):
    """Pixel art: one character a unit, '.' left as it is."""
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if ch in colours:
                c.draw(rect(x0 + i, y0 + j, x0 + i + 1, y0 + j + 1), colours[ch])


def bmp_other_drive(c):
    c.draw(rect(1.5, 3.5, 14.5, 13.5, 1), (72, 78, 92), (40, 44, 52))
    pixels(c, QUESTION, 6, 5, {'#': WHITE})


def bmp_removable(c):
    c.draw(rect(10.5, 6.5, 15.5, 10.5), SILVER, SILVER_EDGE)
    c.draw(rect(12, 7.5, 13, 8.5), SILVER_EDGE)
    c.draw(rect(14, 7.5, 15, 8.5), SILVER_EDGE)
    c.draw(rect(0.5, 5.5, 11.5, 11.5, 1.5), BLUE, BLUE_EDGE)
    c.draw(rect(3, 8, 8, 9), (200, 220, 250))


# --- icons (transparent background) ---

def ico_clock(c):
    c.draw(circle(8, 8, 7.5), BLUE, BLUE_EDGE, grow=-c.t / 2)
    c.draw(circle(8, 8, 5.6), WHITE)
    if c.n >= 24:
        for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)):
            c.draw(line(8 + dx * 4.1, 8 + dy * 4.1, 8 + dx * 5, 8 + dy * 5, c.t), INK)
    c.draw(line(8, 8, 8, 3.8, 1.2), INK)
    c.draw(line(8, 8, 11, 9.8, 1.2), INK)
    c.draw(circle(8, 8, 1.0), (210, 40, 40))


def ico_pin(c):
    c.draw(line(8, 9, 8, 15.2, 1.2), (110, 114, 124))
    c.draw(circle(8, 5.5, 4.6), (222, 52, 52), (140, 20, 20), grow=-c.t / 2)
    c.draw(circle(6.5, 4.0, 1.3), (255, 200, 200))


def ico_playing(c):
    c.draw(poly([(4.5, 2), (13.5, 8), (4.5, 14)]), (50, 190, 70), (20, 110, 35))


def ico_file(c):
    page(c)
    for y in (7.5, 9.5, 11.5):
        c.draw(line(5.5, y, 10.5, y, c.t), (150, 170, 200))


def ico_song(c):
    page(c)
    c.draw(note(6.8, 11.6, 0.8), NAVY)


def ico_diamond(c):
    c.draw(poly([(8, 2), (14, 8), (8, 14), (2, 8)]), (240, 150, 30), (160, 85, 10))


# Two arrows chasing each other round a circle, drawn pixel by pixel: at ten
# pixels across, smooth strokes blur into a ring. Turned half a turn, the
# picture is itself.
REFRESH = ['..###.....',
           '.#..#####.',
           '#....###..',
           '#.....#...',
           '#........#',
           '...#.....#',
           '..###....#',
           '.#####..#.',
           '.....###..']

# The one-list view stretches the refresh icon over its control (21 x 20
# dialog units), whose right third lies under the "Search:" label and whose
# lower two fifths under the list: the arrows keep to the top-left 10 x 9
# pixels of the 16 x 16 image, and the rest is transparent in every view.
REFRESH_BOX = (10, 9)


def ico_refresh(c):
    pixels(c, REFRESH, 0, 0, {'#': (36, 100, 190)})


def logo(c):
    tile = rect(0.4, 0.4, 15.6, 15.6, 3.2)
    c.draw(tile, RUFOUS)
    c.draw(both(tile, poly([(0, 10.5), (16, 5.9), (16, 16), (0, 16)])), (182, 82, 30))
    c.draw(tile, edge=RUFOUS_EDGE)
    k = union(rect(3.9, 3.2, 6.7, 12.8, 0.25),
              poly([(6.4, 6.6), (10.3, 3.2), (13.6, 3.2), (6.4, 9.9)]),
              poly([(8.1, 7.3), (13.8, 12.8), (10.4, 12.8), (6.6, 9.0)]))
    c.draw(k, (110, 40, 10, 90), grow=0.35)  # soft shadow under the letter
    c.draw(k, WHITE)


# --- drop cursor (32x32, drawn in pixels) ---

ARROW = ['B', 'BB', 'BWB', 'BWWB', 'BWWWB', 'BWWWWB', 'BWWWWWB', 'BWWWWWWB', 'BWWWWWWWB',
         'BWWWWWWWWB', 'BWWWWWWWWWB', 'BWWWWWWBBBBB', 'BWWWBWWB', 'BWWB.BWWB', 'BWB..BWWB',
         'BB....BWWB', 'B.....BWWB', '.......BWWB', '.......BWWB', '........BB']


def cursor_drop(c):
    pixels(c, ARROW, 0, 0, {'B': BLACK, 'W': WHITE})
    c.draw(rect(14.5, 19.5, 25.5, 30.5), WHITE, BLACK)
    c.draw(rect(17, 24, 23, 26), BLACK)
    c.draw(rect(19, 22, 21, 28), BLACK)


BITMAPS = {'bmp3': bmp_mapped, 'bmp123': bmp_audio_cd, 'bmp125': bmp_cd_drive,
           'bmp131': lambda c: drive3d(c, 4.5), 'bmp132': bmp_network_drive,
           'bmp133': bmp_other_drive, 'bmp134': bmp_removable}
ICONS = {'icon148': ico_clock, 'icon161': ico_pin, 'icon149': ico_playing, 'icon150': ico_file,
         'icon151': folder, 'icon152': ico_song, 'icon155': ico_diamond,
         # The options page shows each position-icon choice by the mark it
         # picks: 154, 160 and 162 are 148, 155 and 161.
         'icon154': ico_clock, 'icon160': ico_diamond, 'icon162': ico_pin,
         'icon165': ico_refresh}
MULTI_SIZE = {'icon148', 'icon161'}  # position marks also show in larger lists


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {}
    for name, fn in BITMAPS.items():
        c = Canvas(16, bg=WHITE)
        fn(c)
        files[name + '.bmp'] = bmp24(c)
    for name, fn in ICONS.items():
        cs = [Canvas(s) for s in ((32, 24, 16) if name in MULTI_SIZE else (16,))]
        for c in cs:
            fn(c)
        if name == 'icon165':
            bw, bh = REFRESH_BOX
            assert all(c.rgba(x, y)[3] == 0 for c in cs for y in range(c.n) for x in range(c.n)
                       if x >= bw or y >= bh), 'the refresh arrows leave their box'
        files[name + '.ico'] = icon_file(cs)
    for name, size, stroke in (('icon113', 207, 3), ('icon114', 103, 2)):
        c = Canvas(size, stroke_px=stroke)
        logo(c)
        files[name + '.ico'] = icon_file([c])
    c = Canvas(32, unit=32, stroke_px=1, aa=False)  # a cursor wants hard pixels
    cursor_drop(c)
    files['cursor140.cur'] = icon_file([c], hotspot=(0, 0))
    for fname in sorted(files):
        with open(os.path.join(OUT, fname), 'wb') as fh:
            fh.write(files[fname])
        print('wrote', os.path.join('src', 'resources', 'art', fname))


if __name__ == '__main__':
    main()

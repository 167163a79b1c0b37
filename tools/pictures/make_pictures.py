#!/usr/bin/env python3
"""Makes every picture, icon and cursor of the CD menu, and the three picture files a CD carries.

All 8-bit pictures share one designed 256-colour table (TABLE below), so that the palette the menu
builds from picture 107 serves every picture on a 256-colour display. Run it from anywhere; it writes
into mirabe/pictures/ (and mirabe/pictures/cd/) beside this repository's tools folder. The output is
committed; the build does not run this script.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "mirabe", "pictures")
CD_OUT = os.path.join(OUT, "cd")

# ---------------------------------------------------------------------------------------------
# The shared colour table: the 20 static colours of a palette display at both ends (so that the
# palette never fights the system colours), the menu's own colours next, a colour cube for the rest.
STATIC_LOW = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
              (0, 128, 128), (192, 192, 192), (192, 220, 192), (166, 202, 240)]
STATIC_HIGH = [(255, 251, 240), (160, 160, 164), (128, 128, 128), (255, 0, 0), (0, 255, 0),
               (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BODY_TOP = (0, 13, 207)        # top of the window body
BODY_BOTTOM = (0, 240, 202)    # bottom of the window body
AMBER = (255, 190, 0)          # highlighted label colour
MENU_OWN = [BODY_TOP, BODY_BOTTOM, AMBER, (0, 0, 96), (0, 0, 160), (200, 140, 0), (255, 230, 150)]
MENU_OWN += [tuple(BODY_TOP[c] + (BODY_BOTTOM[c] - BODY_TOP[c]) * k // 9 for c in range(3)) for k in range(1, 9)]
MENU_OWN += [(g, g, g) for g in (24, 48, 72, 96, 112, 144, 176, 208, 224, 240)]
CUBE = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]


def build_table():
    table = list(STATIC_LOW) + list(MENU_OWN)
    free = 256 - len(STATIC_HIGH) - len(table)
    for colour in CUBE:  # the cube entries not yet present, as many as fit
        if len(table) - len(STATIC_LOW) - len(MENU_OWN) >= free:
            break
        if colour not in table and colour not in STATIC_HIGH:
            table.append(colour)
    while len(table) < 256 - len(STATIC_HIGH):
        table.append((0, 0, 0))
    return table + STATIC_HIGH


TABLE = build_table()
assert len(TABLE) == 256


def nearest(rgb):
    r, g, b = rgb
    return min(range(256), key=lambda i: (TABLE[i][0] - r) ** 2 + (TABLE[i][1] - g) ** 2 + (TABLE[i][2] - b) ** 2)


_cache = {}


def ix(rgb):
    """The table index nearest to a colour."""
    if rgb not in _cache:
        _cache[rgb] = nearest(rgb)
    return _cache[rgb]


# ---------------------------------------------------------------------------------------------
# A canvas of colours with a coverage flag per pixel (the outline a mask is made from).
class Canvas:
    # The backdrop behind every drawing is a light grey, as artwork drawn on a button face; the masks
    # keep it off the screen.
    def __init__(self, w, h, fill=(192, 192, 192)):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]
        self.on = [[False] * w for _ in range(h)]

    def put(self, x, y, rgb):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = rgb
            self.on[y][x] = True

    def rect(self, x0, y0, x1, y1, rgb):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, rgb)

    def ellipse(self, cx, cy, rx, ry, rgb):
        for y in range(self.h):
            for x in range(self.w):
                if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0:
                    self.put(x, y, rgb)

    def round_rect(self, x0, y0, x1, y1, r, rgb):
        for y in range(y0, y1):
            for x in range(x0, x1):
                dx = max(x0 + r - x - 0.5, 0, x + 0.5 - (x1 - r))
                dy = max(y0 + r - y - 0.5, 0, y + 0.5 - (y1 - r))
                if dx * dx + dy * dy <= r * r:
                    self.put(x, y, rgb)

    def polygon(self, points, rgb):
        for y in range(self.h):
            for x in range(self.w):
                if inside(points, x + 0.5, y + 0.5):
                    self.put(x, y, rgb)

    def line(self, x0, y0, x1, y1, rgb, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dy in range(width):
                for dx in range(width):
                    self.put(int(x) + dx - width // 2, int(y) + dy - width // 2, rgb)

    def indexes(self):
        return [[ix(c) for c in row] for row in self.px]

    def mask(self):
        """1 (black: picture shows) where the drawing covers, 0 (white: background shows) elsewhere."""
        return [[1 if v else 0 for v in row] for row in self.on]


def inside(points, x, y):
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        (xi, yi), (xj, yj) = points[i], points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


# ---------------------------------------------------------------------------------------------
# Writers. Rows are given top row first; files store them bottom-up.
def pack_rows(rows, width, bits):
    stride = (width * bits + 31) // 32 * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        if bits == 8:
            line += bytes(row)
        elif bits == 4:
            for k in range(0, width, 2):
                hi = row[k]
                lo = row[k + 1] if k + 1 < width else 0
                line.append(hi << 4 | lo)
        elif bits == 1:
            for k in range(0, width, 8):
                byte = 0
                for i in range(8):
                    if k + i < width and row[k + i]:
                        byte |= 0x80 >> i
                line.append(byte)
        data += line + b"\0" * (stride - len(line))
    return bytes(data)


def rle8(rows, width):
    """BI_RLE8 stream: encoded runs, absolute stretches of 3 or more bytes, end of line, end of bitmap."""
    out = bytearray()
    for row in reversed(rows):
        i = 0
        while i < width:
            run = 1
            while i + run < width and run < 255 and row[i + run] == row[i]:
                run += 1
            if run >= 2:
                out += bytes((run, row[i]))
                i += run
                continue
            # A literal stretch ends where a run of two or more starts.
            j = i
            while j < width and j - i < 255 and not (j + 1 < width and row[j + 1] == row[j]):
                j += 1
            count = j - i
            if count >= 3:
                out += bytes((0, count)) + bytes(row[i:j])
                if count % 2:
                    out.append(0)  # absolute stretches end on a 16-bit boundary
            else:
                for k in range(i, j):
                    out += bytes((1, row[k]))
            i = j
        out += b"\0\0"  # end of line
    out[-2:] = b"\0\1"  # the last end of line becomes end of bitmap
    return bytes(out)


def write_bmp(name, rows, width, height, bits, table, compression=0, folder=OUT):
    if compression == 1:
        data = rle8(rows, width)
    else:
        data = pack_rows(rows, width, bits)
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
    used = len(table) if len(table) != (1 << bits) else 0
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(data), 2835, 2835, used, 0)
    offset = 14 + len(header) + len(colours)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + header + colours + data)


MASK_TABLE = [(255, 255, 255), (0, 0, 0)]  # entry 0 white (background), entry 1 black (picture)


def write_picture(name, canvas, mask_name=None, compression=0, folder=OUT):
    write_bmp(name, canvas.indexes(), canvas.w, canvas.h, 8, TABLE, compression, folder)
    if mask_name:
        write_bmp(mask_name, canvas.mask(), canvas.w, canvas.h, 1, MASK_TABLE, folder=folder)


def write_compact_picture(name, canvas):
    """An 8-bit picture whose colour table holds only the entries its pixels use (biClrUsed)."""
    full = canvas.indexes()
    used = sorted({v for row in full for v in row})
    remap = {v: k for k, v in enumerate(used)}
    rows = [[remap[v] for v in row] for row in full]
    write_bmp(name, rows, canvas.w, canvas.h, 8, [TABLE[v] for v in used])


# Icons and cursors: a 16-colour (or 2-colour) image with its AND mask, in an .ico/.cur container.
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
         (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
         (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def write_icon_file(name, kind, pixels, transparent, bits, table, hotspot=(0, 0)):
    w = h = 32
    xor = pack_rows(pixels, w, bits)
    andmask = pack_rows([[1 if t else 0 for t in row] for row in transparent], w, 1)
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, bits, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
    image = header + colours + xor + andmask
    if kind == 1:
        entry = struct.pack("<BBBBHHII", w, h, len(table) % 256, 0, 1, bits, len(image), 22)
    else:
        entry = struct.pack("<BBBBHHII", w, h, len(table) % 256, 0, hotspot[0], hotspot[1], len(image), 22)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(struct.pack("<HHH", 0, kind, 1) + entry + image)


# ---------------------------------------------------------------------------------------------
# A 5 x 7 pixel font for the logo, just the letters it needs.
FONT = {
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "n": ["00000", "00000", "10110", "11001", "10001", "10001", "10001"],
    "k": ["10000", "10000", "10010", "10100", "11000", "10100", "10010"],
    "o": ["00000", "00000", "01110", "10001", "10001", "10001", "01110"],
    "r": ["00000", "00000", "10110", "11001", "10000", "10000", "10000"],
    "a": ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    " ": ["000", "000", "000", "000", "000", "000", "000"],
}


def draw_text(c, text, x, y, sx, sy, colours):
    for n, ch in enumerate(text):
        glyph = FONT[ch]
        colour = colours[n] if isinstance(colours, list) else colours
        for gy, bits in enumerate(glyph):
            for gx, bit in enumerate(bits):
                if bit == "1":
                    c.rect(x + gx * sx, y + gy * sy, x + (gx + 1) * sx, y + (gy + 1) * sy, colour)
        x += (len(glyph[0]) + 1) * sx
    return x


def outline(c, rgb):
    """Rings the drawing with one pixel of a colour (so it reads on any background)."""
    ring = [(x, y) for y in range(c.h) for x in range(c.w) if not c.on[y][x] and any(
        0 <= x + dx < c.w and 0 <= y + dy < c.h and c.on[y + dy][x + dx]
        for dx in (-1, 0, 1) for dy in (-1, 0, 1))]
    for x, y in ring:
        c.put(x, y, rgb)


# ---------------------------------------------------------------------------------------------
# The pictures.
WHITE, BLACK, NAVY = (255, 255, 255), (0, 0, 0), (0, 0, 128)
GREY, LIGHT, DARK = (192, 192, 192), (224, 224, 224), (96, 96, 96)


def slot_tile():
    """The common outline of every slot picture (mask 118): a rounded tile with a soft face."""
    c = Canvas(57, 51)
    c.round_rect(1, 1, 56, 50, 9, (0, 0, 96))
    c.round_rect(3, 3, 54, 48, 7, (240, 240, 240))
    for y in range(3, 48):
        for x in range(3, 54):
            if c.px[y][x] == (240, 240, 240) and y > 30:
                c.px[y][x] = (224, 224, 224)
    return c


def slot_install():
    c = slot_tile()
    c.ellipse(28.5, 25.5, 20, 20, (176, 176, 176))
    c.ellipse(28.5, 25.5, 19, 19, (208, 208, 208))
    for k, rgb in enumerate([(166, 202, 240), (0, 255, 255), (255, 230, 150), (255, 0, 255)]):
        c.ellipse(28.5, 25.5, 17 - k * 2.5, 17 - k * 2.5, rgb)
    c.ellipse(28.5, 25.5, 6, 6, (144, 144, 144))
    c.ellipse(28.5, 25.5, 3, 3, (240, 240, 240))
    return c


def slot_bonus():
    c = slot_tile()
    c.polygon([(10, 20), (28, 12), (47, 20), (28, 28)], (255, 230, 150))
    c.polygon([(10, 20), (28, 28), (28, 46), (10, 38)], (200, 140, 0))
    c.polygon([(28, 28), (47, 20), (47, 38), (28, 46)], AMBER)
    c.line(19, 16, 37, 24, (255, 0, 0), 3)
    c.line(19, 24, 19, 42, (255, 0, 0), 3)
    c.line(38, 24, 38, 42, (255, 0, 0), 3)
    return c


def slot_uninstall():
    c = slot_tile()
    c.rect(14, 14, 43, 18, (96, 96, 96))
    c.rect(24, 10, 33, 14, (96, 96, 96))
    c.polygon([(16, 19), (41, 19), (38, 45), (19, 45)], (144, 144, 144))
    for x in (22, 28, 34):
        c.line(x, 22, x, 42, (72, 72, 72), 2)
    return c


def slot_register():
    c = slot_tile()
    c.rect(10, 10, 38, 44, WHITE)
    for y in (16, 22, 28, 34):
        c.line(13, y, 34, y, (128, 128, 128))
    c.polygon([(30, 40), (46, 12), (51, 15), (35, 43)], (0, 0, 160))
    c.polygon([(30, 40), (35, 43), (29, 46)], (255, 230, 150))
    c.line(46, 12, 51, 15, AMBER, 2)
    return c


def slot_makedisk():
    c = slot_tile()
    for ox, oy, body in ((8, 8, (0, 0, 160)), (20, 18, (0, 0, 96))):
        c.rect(ox, oy, ox + 28, oy + 28, body)
        c.rect(ox + 6, oy, ox + 22, oy + 10, (192, 192, 192))
        c.rect(ox + 16, oy + 2, ox + 20, oy + 8, (96, 96, 96))
        c.rect(ox + 4, oy + 15, ox + 24, oy + 28, WHITE)
    return c


def slot_docs():
    c = slot_tile()
    c.polygon([(8, 12), (28, 16), (28, 46), (8, 42)], (0, 0, 160))
    c.polygon([(28, 16), (48, 12), (48, 42), (28, 46)], (0, 0, 160))
    c.polygon([(10, 12), (28, 15), (28, 43), (10, 39)], WHITE)
    c.polygon([(28, 15), (46, 12), (46, 39), (28, 43)], (240, 240, 240))
    for k in range(4):
        c.line(13, 19 + k * 5, 25, 21 + k * 5, (128, 128, 128))
        c.line(31, 21 + k * 5, 43, 19 + k * 5, (128, 128, 128))
    return c


def closing_button(ring, cross, shift):
    c = Canvas(59, 43)
    c.ellipse(29.5 + shift, 21.5 + shift, 19, 19, (0, 0, 96))
    c.ellipse(29.5 + shift, 21.5 + shift, 17, 17, ring)
    c.ellipse(29.5 + shift, 21.5 + shift, 14, 14, (0, 0, 160))
    for d in (-1, 1):
        c.line(22 + shift, 21.5 - 7.5 * d + shift, 37 + shift, 21.5 + 7.5 * d + shift, cross, 3)
    return c


def logo():
    c = Canvas(117, 41)
    x = draw_text(c, "MV", 3, 3, 3, 4, AMBER)
    draw_text(c, "Inkora", x + 3, 3, 2, 4, WHITE)
    c.rect(3, 34, 113, 37, BODY_BOTTOM)
    outline(c, (0, 0, 0))
    return c


def oval_mask():
    c = Canvas(159, 96)
    c.ellipse(79.5, 48, 79.5, 48, WHITE)
    return c


def oval_picture():
    """The picture shown in the oval: a sky, a sun and hills, with a printed page in front."""
    c = Canvas(159, 96)
    for y in range(96):
        t = y / 95
        rgb = (int(166 + 80 * t), int(202 + 40 * t), 240)
        c.rect(0, y, 159, y + 1, rgb)
    c.ellipse(118, 28, 14, 14, (255, 230, 150))
    c.ellipse(118, 28, 11, 11, (255, 255, 0))
    c.ellipse(40, 110, 90, 45, (0, 128, 0))
    c.ellipse(130, 118, 80, 45, (51, 153, 51))
    c.polygon([(58, 20), (100, 26), (94, 86), (52, 80)], WHITE)
    c.polygon([(62, 28), (94, 33), (91, 58), (59, 53)], (0, 153, 204))
    c.ellipse(70, 44, 6, 5, (255, 190, 0))
    for k in range(3):
        c.line(58, 62 + k * 6, 90, 67 + k * 6, (128, 128, 128))
    return c


def printer_picture():
    c = Canvas(140, 84)
    c.polygon([(40, 4), (100, 4), (104, 30), (36, 30)], WHITE)  # paper in the feeder
    for k in range(3):
        c.line(48, 10 + k * 6, 92, 10 + k * 6, (176, 176, 176))
    c.round_rect(6, 28, 134, 70, 8, (224, 224, 224))  # body
    c.round_rect(6, 28, 134, 38, 4, (240, 240, 240))
    c.rect(12, 60, 128, 70, (176, 176, 176))
    c.rect(30, 44, 110, 50, (48, 48, 48))  # output slot
    c.rect(100, 34, 126, 40, (96, 96, 96))  # panel
    c.ellipse(118, 37, 2, 2, (0, 255, 0))
    c.polygon([(34, 50), (106, 50), (116, 82), (24, 82)], WHITE)  # printed page
    c.polygon([(44, 56), (96, 56), (100, 70), (40, 70)], (0, 153, 204))
    c.ellipse(62, 63, 6, 4, AMBER)
    c.rect(14, 68, 30, 72, (72, 72, 72))
    c.rect(110, 68, 126, 72, (72, 72, 72))
    return c


# Icons: 4-bit pictures over the 16 standard colours.
def vga(rgb):
    return min(range(16), key=lambda i: sum((VGA16[i][k] - rgb[k]) ** 2 for k in range(3)))


def icon_from(c):
    return [[vga(p) for p in row] for row in c.px], [[not v for v in row] for row in c.on]


def menu_icon():
    c = Canvas(32, 32)
    c.ellipse(16, 16, 15, 15, (128, 128, 128))
    c.ellipse(16, 16, 14, 14, (192, 192, 192))
    c.ellipse(16, 16, 11, 11, (0, 255, 255))
    c.ellipse(16, 16, 8, 8, (255, 255, 0))
    c.ellipse(16, 16, 4, 4, (128, 128, 128))
    c.ellipse(16, 16, 2, 2, (255, 255, 255))
    return icon_from(c)


def exclamation_icon():
    c = Canvas(32, 32)
    c.polygon([(16, 1), (31, 29), (1, 29)], (0, 0, 0))
    c.polygon([(16, 4), (28.5, 27.5), (3.5, 27.5)], (255, 255, 0))
    c.rect(14, 10, 18, 21, (0, 0, 0))
    c.rect(14, 23, 18, 26, (0, 0, 0))
    return icon_from(c)


HAND = [  # the pointing hand, fingertip at (6, 0); X outline, o inside
    "     XX",
    "    XooX",
    "    XooX",
    "    XooX",
    "    XooX",
    "    XooXXX",
    "    XooXooXXX",
    "    XooXooXooXX",
    " XX XooXooXooXoX",
    "XooXXooooooooXooX",
    "XoooXooooooooooX",
    " XooXoooooooooooX",
    "  XoXoooooooooooX",
    "  XooooooooooooX",
    "   XoooooooooooX",
    "   XooooooooooX",
    "    XoooooooooX",
    "    XooooooooX",
    "     XoooooooX",
    "     XXXXXXXXX",
]


def hand_cursor():
    """Monochrome: XOR 0 with AND 0 is black, XOR 1 with AND 0 white, AND 1 with XOR 0 transparent."""
    pixels = [[0] * 32 for _ in range(32)]
    transparent = [[True] * 32 for _ in range(32)]
    for y, line in enumerate(HAND):
        for x, ch in enumerate(line):
            if ch in "Xo":
                transparent[y][x + 1] = False
                pixels[y][x + 1] = 1 if ch == "o" else 0
    return pixels, transparent


def main():
    os.makedirs(CD_OUT, exist_ok=True)
    write_picture("slot107.bmp", slot_install(), "mask118.bmp")
    write_picture("slot105.bmp", slot_bonus())
    write_picture("slot106.bmp", slot_uninstall())
    write_picture("slot121.bmp", slot_register())
    write_picture("slot127.bmp", slot_makedisk())
    write_picture("slot103.bmp", slot_docs())
    write_picture("close128.bmp", closing_button((0, 13, 207), WHITE, 0), "mask129.bmp")
    write_picture("close132.bmp", closing_button(AMBER, AMBER, 0), "mask133.bmp")
    pressed = closing_button(AMBER, (255, 230, 150), 1)
    write_compact_picture("close130.bmp", pressed)
    write_bmp("mask131.bmp", pressed.mask(), 59, 43, 1, MASK_TABLE)
    write_picture("logo114.bmp", logo(), "mask115.bmp", compression=1)
    write_bmp("mask117.bmp", oval_mask().mask(), 159, 96, 1, MASK_TABLE)
    pixels, transparent = menu_icon()
    write_icon_file("menu113.ico", 1, pixels, transparent, 4, VGA16)
    pixels, transparent = exclamation_icon()
    write_icon_file("notice141.ico", 1, pixels, transparent, 4, VGA16)
    pixels, transparent = hand_cursor()
    write_icon_file("hand1617.cur", 2, pixels, transparent, 1, [BLACK, WHITE], hotspot=(6, 0))
    write_picture("oval.bmp", oval_picture(), folder=CD_OUT)
    printer = printer_picture()
    write_picture("printer.bmp", printer, "printmsk.bmp", folder=CD_OUT)


if __name__ == "__main__":
    main()

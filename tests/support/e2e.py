"""Shared pieces of the end-to-end test scripts: collecting failures, reading a run's trace,
writing the files of a CD tree, and reading PNG snapshots."""
import json
import os
import struct
import zlib

failures = []


def check(condition, message):
    """Records a failure instead of stopping, so one run reports everything that went wrong."""
    if not condition:
        failures.append(message)


def outcome(name):
    """Prints every failure and the verdict ("NAME: passed"); the script's exit status."""
    for failure in failures:
        print("FAIL:", failure)
    print("%s: %s" % (name, "failed" if failures else "passed"))
    return 1 if failures else 0


def read_trace(path):
    """The events of a trace file (none when the run wrote no trace); every line must carry the
    fields that all events have."""
    if not os.path.exists(path):
        return []
    events = []
    with open(path, encoding="utf-8") as trace:
        for line in trace:
            if not line.strip():
                continue
            event = json.loads(line)
            for key in ("t", "pid", "prog", "ev"):
                check(key in event, "trace line without %s: %s" % (key, line.strip()))
            events.append(event)
    return events


def write(path, data, date=None):
    """Writes bytes or text (kept byte for byte, line ends included), making the folders; date, when
    given, becomes the file's modification time."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data.encode() if isinstance(data, str) else data)
    if date is not None:
        os.utime(path, (date, date))


def png_size(path):
    """(width, height) of a PNG file, or None when it is not one."""
    with open(path, "rb") as png:
        head = png.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def read_png(path):
    """Width, height and rows of (r, g, b) tuples of an 8-bit RGB or RGBA PNG without interlace."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "unexpected PNG format"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, previous = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows

#!/usr/bin/env python3
# Checks a race run of the headless runner: the dump's bindings and position lines, the player's
# flight, the pilots closing in, and the screenshot (the player's jet at the center, not a black
# frame). Usage: race_check.py DUMP PNG FRAMES AIRCRAFT
import re
import struct
import sys
import zlib


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def read_png(path):
    """The picture as rows of (r, g, b) tuples; 8-bit RGB or RGBA, no interlace."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is no PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            if depth != 8 or colour not in (2, 6):
                fail("unexpected PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(row[x * channels:x * channels + 3]) for x in range(width)])
        previous = row
    return rows


def check_dump(path, frames, aircraft):
    lines = open(path, encoding="utf-8", errors="replace").read().splitlines()
    bindings = ["LOG> --- Key bindings ---"] + [
        'LOG> Action "%s" binded to "%s"' % pair for pair in [
            ("Forward", "W"), ("Up", "Up Arrow"), ("Down", "Down Arrow"), ("YawLeft", "A"),
            ("YawRight", "D"), ("Left", "Left Arrow"), ("Right", "Right Arrow"),
            ("Fire", "Space")]] + ["LOG> Total of 8 bindings!", "LOG> --- End bindings ---"]
    if bindings[0] not in lines:
        fail("no bindings in the dump")
    start = lines.index(bindings[0])
    if lines[start:start + len(bindings)] != bindings:
        fail("the bindings differ: %s" % lines[start:start + len(bindings)])
    for wanted in ("LOG> Map file loaded: Maps\\Menu.map", "LOG> Map file loaded: Maps\\TestMap.map"):
        if wanted not in lines:
            fail("missing: " + wanted)
    for line in lines:
        if "No checkpoints in this map" in line or " dropped: " in line:
            fail("the race map's track: " + line)
    position = re.compile(r"^LOG> (-?[0-9.]+(?:E-?[0-9]+)?), (-?[0-9.]+(?:E-?[0-9]+)?)$")
    points = [tuple(map(float, m.groups())) for m in map(position.match, lines) if m]
    if len(points) != frames * aircraft:
        fail("%d position lines, not %d frames x %d aircraft" % (len(points), frames, aircraft))
    # Each frame writes the aircraft from the last to the first: the player's line comes first.
    per_frame = [points[f * aircraft:(f + 1) * aircraft] for f in range(frames)]
    return per_frame


def distance(a, b):
    return ((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2) ** 0.5


def check_flight(per_frame):
    frames = len(per_frame)
    player = [frame[0] for frame in per_frame]
    late = distance(player[-101], player[-1]) / 100
    if late < 8:
        fail("the player's aircraft covers %.1f units per frame at the end" % late)
    if player[-1][1] < player[10][1] + 20:
        fail("the player's aircraft did not climb: y %.1f at frame 10, %.1f at the end"
             % (player[10][1], player[-1][1]))
    # The pilots go for the player. It is on the ground at first, and they dive at it: by frame
    # 240 they are below 2500, where aircraft left without controls would still be gliding down
    # near 4000. Later, once the player is 3000 units from the start, several of
    # them come within 2000 units of it.
    # Start places are random, so now and then two pilots start close enough to tangle and one
    # is held up: one of them may still be above 2500, but no one is near the glide height.
    dive = min(240, frames - 1)
    heights = [per_frame[dive][i][1] for i in range(1, len(per_frame[0]))]
    high = [y for y in heights if y > 2500]
    if len(high) > 1 or max(heights) > 3500:
        fail("%d pilots did not dive at the player by frame %d (highest at %.0f)"
             % (len(high), dive, max(heights)))
    away = next((f for f in range(frames) if distance(player[f], (0, 0)) > 3000), None)
    if away is None:
        fail("the player's aircraft never got 3000 units from the start")
    near = [i for i in range(1, len(per_frame[0]))
            if min(distance(per_frame[f][i], per_frame[f][0]) for f in range(away, frames)) < 2000]
    if len(near) < 4:
        fail("only %d pilots came near the player after frame %d" % (len(near), away))


def check_picture(path):
    rows = read_png(path)
    height, width = len(rows), len(rows[0])
    brightness = sum(sum(p) for row in rows for p in row) / (3 * width * height)
    if brightness < 20:
        fail("a black frame (mean brightness %.1f)" % brightness)
    # The jet, seen from behind a little below the center, is a small object: its pixels differ
    # from the scene 70 pixels to their left, to their right and 35 pixels above them, which
    # neither the ground, the sky, the horizon nor a runway crossing the view does.
    def differ(a, b):
        return sum(abs(u - v) for u, v in zip(a, b)) > 120
    reach = 70
    jet = 0
    for y in range(height * 3 // 8, height * 3 // 4):
        for x in range(width * 3 // 8, width * 5 // 8):
            p = rows[y][x]
            if differ(p, rows[y][x - reach]) and differ(p, rows[y][x + reach]) and \
                    differ(p, rows[y - reach // 2][x]):
                jet += 1
    if jet < 200:
        fail("no jet near the centre (%d pixels stand out)" % jet)


def main():
    dump, png, frames, aircraft = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    check_flight(check_dump(dump, frames, aircraft))
    check_picture(png)


if __name__ == "__main__":
    main()

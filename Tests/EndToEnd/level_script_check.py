#!/usr/bin/env python3
# Checks the two runs of the script demonstration map: the level script's lines in the dump of
# the run with option 11 on, in order, none after RUN returned 0 and none in the run with the
# option off; and the tower moved to the right between the two last frames.
# Usage: level_script_check.py DUMP_ON DUMP_OFF PNG_ON PNG_OFF
import sys

from race_check import fail, read_png

PREFIX = "LOG> (Script ScriptDemo): "


def script_lines(path):
    return [line.rstrip("\r\n") for line in open(path, encoding="latin-1")]


def check_dump_on(lines):
    own = [line[len(PREFIX):] for line in lines if line.startswith(PREFIX)]
    expected = ["main block", "tower 0, marker 0"]
    for call in range(1, 31):
        expected.append("RUN %d: tower at %d" % (call, -150 + 10 * call))
        if call in (6, 7, 8):
            expected.append("boost down")
    expected.append("RUN returns 0 with the marker at 40")
    if own != expected:
        fail("the script's lines are\n  " + "\n  ".join(own))
    main_at = lines.index(PREFIX + "main block")
    binding = 'LOG> Action "Boost" binded to "B"'
    if binding not in lines[main_at:]:
        fail("the bindings dump after the main block has no Boost")
    if any("Runtime error" in line or "Error in script" in line for line in lines):
        fail("the script failed")


def column_difference(on, off, x0, x1):
    total = 0
    for row_on, row_off in zip(on, off):
        for x in range(x0, x1):
            total += sum(abs(a - b) for a, b in zip(row_on[x], row_off[x])) > 60
    return total


def main():
    dump_on, dump_off, png_on, png_off = sys.argv[1:5]
    check_dump_on(script_lines(dump_on))
    if any(line.startswith(PREFIX) for line in script_lines(dump_off)):
        fail("the script ran with option 11 off")
    on, off = read_png(png_on), read_png(png_off)
    width = len(on[0])
    # With the option off the tower stands left of the center; the script moved it right of it.
    left = column_difference(on, off, 0, width // 2)
    right = column_difference(on, off, width // 2, width)
    if left < 500 or right < 500:
        fail("the tower did not move from the left half to the right (%d and %d pixels changed)" % (left, right))


main()

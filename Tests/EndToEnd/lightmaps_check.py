#!/usr/bin/env python3
# Checks the baked race map against the same view without baking: brightness as a ratio of the
# two pictures, so that the ground's texture cancels out. Usage: lightmaps_check.py DUMP BAKED PLAIN
import sys

from race_check import fail, read_png

# Regions of the 800 x 600 view from 2200 units above the airfield (x0, y0, x1, y1 in pixels).
NEAR_LAMP = (320, 260, 400, 300)     # the apron's edge, under the lamp
FAR_FIELD = (100, 200, 160, 260)     # ground some 1500 units away
TOWER_SHADOW = (462, 402, 478, 438)  # behind the control tower, seen from the lamp
BESIDE_SHADOW = [(425, 402, 445, 438), (495, 402, 515, 438)]


def luminance(rows, region):
    x0, y0, x1, y1 = region
    total = sum(0.3 * r + 0.59 * g + 0.11 * b for y in range(y0, y1) for (r, g, b) in rows[y][x0:x1])
    return total / ((x1 - x0) * (y1 - y0))


def main():
    dump, baked_png, plain_png = sys.argv[1:4]
    lines = open(dump, encoding="utf-8", errors="replace").read().splitlines()
    if "LOG> Map file loaded: Maps\\TestMap.map" not in lines:
        fail("the dump does not show the race map loaded")
    errors = [line for line in lines if line.startswith("ERROR>") or "Shadow rays" in line]
    if errors:
        fail("the bake logged: " + errors[0])

    baked, plain = read_png(baked_png), read_png(plain_png)

    def ratio(region):
        return luminance(baked, region) / max(luminance(plain, region), 1.0)

    near, far = ratio(NEAR_LAMP), ratio(FAR_FIELD)
    if near < 1.35 or far > 1.2 or near < far * 1.25:
        fail(f"no pool of light under the lamp (ratio {near:.2f} near it, {far:.2f} away)")
    shadow = ratio(TOWER_SHADOW)
    beside = min(ratio(region) for region in BESIDE_SHADOW)
    if shadow > beside * 0.92:
        fail(f"no shadow behind the tower (ratio {shadow:.2f} in it, {beside:.2f} beside it)")
    print(f"pool {near:.2f} / {far:.2f}, tower shadow {shadow:.2f} / {beside:.2f}")


if __name__ == "__main__":
    main()

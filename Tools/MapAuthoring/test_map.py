#!/usr/bin/env python3
"""Writes the race map, Data/Maps/TestMap.map, and the meshes it places.

An airfield at the origin with its runway along +x, where the player's aircraft starts; rolling
hills with two towns, towers and rocks over the whole flying area; mountains beyond it; a closed
track of checkpoint rings, each ring standing on its checkpoint dummy; the sky, fog and lights.
The files are text and live in the repository; run this again after changing the layout here."""

import math

from authoring import DATA, SHADE_RAMP, Section, hash01, vec, write
import lightmap_scenery
import race_screens
import scenery
from billboard import billboard
from hills_terrain import ground_height, hills_sections
from scenery import (RING_MESH, RING_RADIUS, add_box, checkpoint_dummy, fog, grid_lines, light,
                     map_header, mesh_item, section_of, sky_lines, smoke_emitter, strip, sun, terrain,
                     tower_item)

SEED = 7
# The static ground's grid: the square around the airfield and the towns; the height-grid
# terrain carries the hills and mountains beyond it.
GROUND_LINES = grid_lines(8000, 1000, 8000, 4000)


def hill_height(x, z):
    return scenery.hills(x, z, SEED, flat_radius=4000, hill_height=1800, mountain_from=16000)


def height(x, z):
    """The ground as drawn, static ground and terrain, for placing things on it."""
    return ground_height(hill_height, GROUND_LINES, x, z)


# The track, in flying order: (x, z, height above sea level). It leaves the runway eastwards,
# loops clockwise seen from above and comes back over the airfield.
TRACK = [(3200, 0, 450), (7500, -2500, 900), (9500, -7000, 1600), (5000, -10000, 2400),
         (-2000, -9500, 1800), (-8000, -7000, 700), (-10000, -1000, 1300), (-8000, 5500, 2200),
         (-2500, 9500, 1500), (4000, 8500, 800), (6500, 4000, 1100), (2000, 1500, 600)]
CLEARANCE = 450


def checkpoints():
    """Positions of the checkpoints, lifted where the ground comes too close, and the yaw that
    turns each ring's opening along the track (from the previous checkpoint to the next)."""
    placed = [(x, max(y, height(x, z) + CLEARANCE), z) for x, z, y in TRACK]
    result = []
    for index, position in enumerate(placed):
        before, after = placed[index - 1], placed[(index + 1) % len(placed)]
        yaw = math.atan2(after[0] - before[0], after[2] - before[2])
        result.append((position, yaw))
    return result


def airfield():
    objects = [strip("Runway", "Textures\\Runway.png", -400, 2800, -45, 45, -1.7, 90),
               strip("Apron", "Textures\\Tarmac.png", -400, 400, 140, 460, -1.7, 100)]
    hangars = Section("{?OBJECT", "Hangars", "Textures\\Hangar.png", SHADE_RAMP)
    for x in (-220, 40, 300):
        add_box(hangars, x, 560, 180, 130, 60, base=-2, wall_repeat=60)
    tower = Section("{?OBJECT", "ControlTower", "Textures\\Building.png", SHADE_RAMP)
    add_box(tower, 600, -300, 40, 40, 110, base=-2, wall_repeat=55)
    add_box(tower, 600, -300, 60, 60, 22, base=108, wall_repeat=30)
    return objects + [hangars, tower]


def town(name, cx, cz, columns, rows, seed):
    """Blocks of buildings on a street grid, each of its own height."""
    section = Section("{?OBJECT", name, "Textures\\Building.png", SHADE_RAMP)
    for i in range(columns):
        for j in range(rows):
            k = i * rows + j
            x, z = cx + (i - columns / 2) * 320, cz + (j - rows / 2) * 320
            tall = 120 + 420 * hash01(i, j, seed) ** 2
            width = 140 + 100 * hash01(j, i, seed + 1)
            base = min(height(x + dx, z + dz) for dx in (-150, 150) for dz in (-150, 150)) - 5
            add_box(section, x, z, width, 180, tall, base=base,
                    yaw=0.15 * (hash01(k, 3, seed) - 0.5))
    return [section]


# A factory chimney at a street crossing of the first town, smoking.
CHIMNEY = (-5480, 5540)
CHIMNEY_HEIGHT = 420


def add_chimney(sections):
    """The chimney joins the town's own object, drawn with its buildings."""
    x, z = CHIMNEY
    add_box(sections[0], x, z, 44, 44, CHIMNEY_HEIGHT, base=height(x, z) - 5, taper=0.8)
    return sections


def emitters():
    x, z = CHIMNEY
    return section_of("{?EMITTERS", [
        smoke_emitter("ChimneySmoke", (x, height(x, z) - 5 + CHIMNEY_HEIGHT + 5, z))])


def rocks():
    places = [(-2800, -5200, 300), (2700, -3500, 420), (-1200, 6900, 260), (600, -6500, 180),
              (9100, 2900, 380), (-9800, 8200, 520), (11000, -2000, 450), (-11500, -6000, 600),
              (3500, 11500, 500), (-6000, -11000, 480), (8000, 9500, 340), (-4500, 1500, 220)]
    section = Section("{?OBJECT", "Rocks", "Textures\\Rock.png", SHADE_RAMP)
    for index, (x, z, s) in enumerate(places):
        add_box(section, x, z, s * 1.4, s, s * 0.9, base=height(x, z) - s * 0.2, taper=0.45,
                yaw=index * 0.9)
    return [section]


def mesh_items():
    lines = []
    # Towers spread over the flying area, away from the runway.
    for index in range(18):
        a = 2 * math.pi * hash01(index, 1, SEED)
        r = 2500 + 9500 * hash01(index, 2, SEED)
        x, z = r * math.cos(a), r * math.sin(a)
        scale = 1 + 1.5 * hash01(index, 4, SEED)
        lines.append(tower_item(f"Tower{index + 1}", (x, height(x, z) - 10, z), index * 0.7, scale))
    for index, (position, yaw) in enumerate(checkpoints()):
        lines.append(mesh_item(f"Gate{index}", RING_MESH, "Textures\\Checkpoint.png", position,
                               (yaw, 0, 0)))
    sky_item, _ = sky_lines()
    lines.append(sky_item)
    return section_of("{?MESHLIST", lines)


def dummies():
    lines = [checkpoint_dummy(index, position, RING_RADIUS)
             for index, (position, _) in enumerate(checkpoints())]
    _, sky_dummy = sky_lines()
    return section_of("{?DUMMYS", lines + [sky_dummy])


def lights():
    return section_of("{?LIGHTS", [
        # Over the towns, above their tallest roofs.
        light("Amber", (-5000, height(-5000, 6500) + 600, 6500), (255, 180, 90), 2500,
              brightness=lightmap_scenery.LAMP_BRIGHTNESS),
        light("Blue", (5500, height(5500, -6500) + 600, -6500), (120, 160, 255), 2500,
              brightness=lightmap_scenery.LAMP_BRIGHTNESS),
        light("White", (300, 300, 300), (255, 255, 240), 1800,
              brightness=lightmap_scenery.LAMP_BRIGHTNESS),
        sun(200000, brightness=lightmap_scenery.SUN_BRIGHTNESS), lightmap_scenery.sky_fill()])


def sounds():
    """A looped hum at the foot of the control tower."""
    return section_of("{?SOUNDS", [
        f"Sound=TowerHum;Pos={vec(600, 20, -300)};Rot={vec(0, 0, 0)};Scale={vec(1, 1, 1)};"
        f"Vol=60;File=Sounds\\Hum.wav;"])


def test_map():
    lines = map_header("Zindar Circuit", "An airfield among hills, two towns and a ring of "
                       "checkpoints%nto race through, lap after lap.")
    objects = terrain(height, GROUND_LINES, 500, rock_above=2000,
                      leave_out=lightmap_scenery.in_airfield_field)
    objects += lightmap_scenery.airfield_field(height, 500)
    objects += airfield() + add_chimney(town("TownA", -5000, 6500, 4, 5, 21)) + town("TownB", 5500, -6500, 4, 4, 22)
    objects += rocks()
    objects += billboard(height)
    for section in objects:
        lines += section.text()
    lines += mesh_items() + lights() + emitters() + sounds() + dummies()
    lines += hills_sections(hill_height, GROUND_LINES)
    lines += race_screens.sections()
    lines += fog(3000, 28000, (0.5, 0.5, 0.55))
    return lines


if __name__ == "__main__":
    scenery.write_meshes()
    write(DATA / "Maps" / "TestMap.map", test_map())

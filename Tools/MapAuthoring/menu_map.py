#!/usr/bin/env python3
"""Writes the menu's map, Data/Maps/Menu.map, and the meshes it places.

The demonstration aircraft stands on an apron at the origin, nose along +x. The menu camera
settles behind it (60 back, 20 up) turned 20 radians (about 66 degrees) from +z towards +x, so
it looks past the aircraft over the apron at hangars, a runway, towers and hills.
The files are text and live in the repository; run this again after changing the layout here."""

from authoring import DATA, SHADE_RAMP, Section, write
import scenery
from scenery import (add_box, fog, grid_lines, light, map_header, section_of, sky_lines, strip,
                     sun, terrain, tower_item)

SEED = 3


def height(x, z):
    return scenery.hills(x, z, SEED, flat_radius=2500, hill_height=700, mountain_from=8000)


def objects():
    result = terrain(height, grid_lines(9000, 750, 24000, 3000), 500, rock_above=1200)
    result += [strip("Apron", "Textures\\Tarmac.png", -150, 250, -160, 160, -1.7, 100),
               strip("Runway", "Textures\\Runway.png", -600, 3400, 260, 350, -1.7, 90)]
    # Hangars in front of the camera.
    hangars = Section("{?OBJECT", "Hangars", "Textures\\Hangar.png", SHADE_RAMP)
    for x, z in [(230, 170), (420, 40), (140, 420)]:
        add_box(hangars, x, z, 170, 120, 55, base=-2, yaw=0.4, wall_repeat=55)
    tower = Section("{?OBJECT", "ControlTower", "Textures\\Building.png", SHADE_RAMP)
    add_box(tower, 700, 520, 40, 40, 120, base=-2, wall_repeat=60)
    add_box(tower, 700, 520, 62, 62, 24, base=118, wall_repeat=31)
    rocks = Section("{?OBJECT", "Rocks", "Textures\\Rock.png", SHADE_RAMP)
    for index, (x, z, s) in enumerate([(1600, 1500, 420), (2600, 300, 300), (900, 2600, 520),
                                       (3400, 2400, 640)]):
        add_box(rocks, x, z, s * 1.4, s, s * 0.9, base=height(x, z) - s * 0.2, taper=0.45,
                yaw=index * 1.1)
    return result + [hangars, tower, rocks]


def mesh_items():
    towers = [(1200, 900), (2000, 2100), (500, 1700), (3000, 1200), (-400, 2600)]
    lines = [tower_item(f"Tower{index + 1}", (x, height(x, z) - 10, z), index * 0.8,
                        1 + 0.3 * index) for index, (x, z) in enumerate(towers)]
    sky_item, _ = sky_lines()
    return section_of("{?MESHLIST", lines + [sky_item])


def menu_map():
    lines = map_header("Zindar Airfield", "The airfield where the race begins.")
    for section in objects():
        lines += section.text()
    lines += mesh_items()
    lines += section_of("{?LIGHTS", [light("Apron", (-40, 120, -60), (255, 240, 220), 600),
                                     sun(100000)])
    _, sky_dummy = sky_lines()
    lines += section_of("{?DUMMYS", [sky_dummy])
    lines += fog(2500, 20000, (0.5, 0.5, 0.55))
    return lines


if __name__ == "__main__":
    scenery.write_meshes()
    write(DATA / "Maps" / "Menu.map", menu_map())

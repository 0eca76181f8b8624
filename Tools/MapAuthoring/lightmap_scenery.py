"""What the race map needs for the lightmapper's bake (engine option 12): its lights' strengths,
a light for the sky, and fine ground around the airfield.

The bake adds each light's colour times Brightness / 256, falling off linearly to its radius, and
the device doubles a lightmap over its texture; it knows no surface angles and leaves black what
no light reaches. So the sun bakes at about half strength, and a dim light high over the whole
map, casting no shadows, stands for the sky, so that shadowed ground keeps about the brightness
that the sun ramp gives surfaces turned away from the sun. Brightness and shadows are the
lightmapper's alone; the sky light's device attenuation keeps it off the meshes.

Every triangle gets a cell of 16 x 16 lumels whatever its size, so the ground's cells of 1000
units would blur away the shadows of the airfield's buildings; the flat ground around the
airfield is made of cells of 100 units instead, in place of the ground's own."""

from authoring import SHADE_RAMP, Section
from scenery import light

SUN_BRIGHTNESS = 90
# The lamps over the towns and the airfield tint their pools without washing them out.
LAMP_BRIGHTNESS = 128


def sky_fill():
    return light("SkyFill", (0, 100000, 0), (215, 225, 255), 400000, brightness=80,
                 shadows=False, att0=1000)


# The ground's grid cells that the fine field replaces (all on the flat ground at the airfield).
FIELD_X = (-1000, 2000)
FIELD_Z = (-1000, 1000)
FIELD_CELL = 100


def in_airfield_field(x0, z0, x1, z1):
    return FIELD_X[0] <= x0 and x1 <= FIELD_X[1] and FIELD_Z[0] <= z0 and z1 <= FIELD_Z[1]


def airfield_field(height, texture_size):
    """The flat ground of the airfield in cells of FIELD_CELL, textured as the ground is."""
    section = Section("{?OBJECT", "AirfieldGround", "Textures\\Ground.png", SHADE_RAMP)
    xs = range(FIELD_X[0], FIELD_X[1] + 1, FIELD_CELL)
    zs = range(FIELD_Z[0], FIELD_Z[1] + 1, FIELD_CELL)
    index = {(x, z): section.point(x, height(x, z), z) for x in xs for z in zs}
    step = FIELD_CELL / texture_size
    for x in xs[:-1]:
        for z in zs[:-1]:
            corners = [(x, z), (x + FIELD_CELL, z), (x + FIELD_CELL, z + FIELD_CELL),
                       (x, z + FIELD_CELL)]
            section.quad(*(index[c] for c in corners), uv=(step, step),
                         uv0=(x / texture_size, z / texture_size))
    return [section]

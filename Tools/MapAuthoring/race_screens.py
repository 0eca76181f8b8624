"""The race map's two screens beside the runway, facing the start: a billboard whose ".rtx" script
scrolls bands of color and turning stars over them (the stars turn in a script of their own), and
a screen that shows the race as a fixed camera beside the runway sees it. Both hang on a dark
board on two posts.

sections() answers the map sections (the camera's dummy before the mesh list, so the screen's
texture is the camera's render target when the mesh item asks for it) and writes the files they
name: the panel mesh and the two render-target scripts. Depends on authoring.py and scenery.py."""

import math

from authoring import DATA, SHADE_RAMP, Section, mesh_file, num, vec, write
from scenery import add_box, mesh_item, section_of

PANEL_MESH = "Meshes\\Panel.mesh"
BILLBOARD = "Textures\\Billboard\\Billboard.rtx"
STARS = "Textures\\Billboard\\Stars.rtx"
CAMERA_TEXTURE = "RaceCamera"

# Center, width and height of each screen; both face -x, towards the start at the origin.
BILLBOARD_AT = ((700, 95, 430), 160, 120)
SCREEN_AT = ((700, 95, 650), 160, 120)
# The camera stands beside the runway in front of the screens, looking back at the start and the
# sky above it, where the computer-flown aircraft come down; the screens stay behind it.
CAMERA_POSITION = (450, 60, 540)
CAMERA_LOOKS_AT = (-150, 140, 0)


def panel_mesh():
    """A unit square in the x-y plane seeing -z, the picture upright for a viewer there; its back
    is culled."""
    section = Section("{?MESH", "Panel", "Textures\\Billboard\\Star.png", cull=3)
    top_left, bottom_left = section.point(-0.5, 0.5, 0), section.point(-0.5, -0.5, 0)
    bottom_right, top_right = section.point(0.5, -0.5, 0), section.point(0.5, 0.5, 0)
    section.triangle([(top_left, 0, 0), (bottom_left, 0, 1), (bottom_right, 1, 1)])
    section.triangle([(top_left, 0, 0), (bottom_right, 1, 1), (top_right, 1, 0)])
    return mesh_file([(0, section)], ["collisiontype=none"])


def stars_script():
    """Stars turning on a clear ground (the turn swings the picture's scale through its center,
    mirrored past zero)."""
    return ["width=256", "height=256", "clear=r=0;g=0;b=0;a=0;",
            "texture=Textures\\Billboard\\Star.png", "blend=-1", f"rotate=Speed={num(0.6)};",
            "render=True"]


def billboard_script():
    """Bands of color scrolling sideways and slowly up, the turning stars over them scrolled with
    the same texture coordinates (one quad serves the whole script)."""
    return ["width=256", "height=256", "clear=r=0;g=0;b=0;a=" + num(1) + ";",
            "texture=Textures\\Billboard\\Bands.png", "blend=-1",
            f"pan=U={num(0.25)};V={num(0.05)};", "render=True",
            "texture=" + STARS, "blend=0", "render=True"]


def boards():
    """A dark board behind each screen, on two posts."""
    section = Section("{?OBJECT", "Hoardings", "Textures\\Rock.png", SHADE_RAMP)
    for (x, y, z), width, height in (BILLBOARD_AT, SCREEN_AT):
        bottom = y - height / 2 - 8
        add_box(section, x + 6, z, 8, width + 16, height + 16, base=bottom, wall_repeat=80)
        for side in (-1, 1):
            add_box(section, x + 6, z + side * width * 0.35, 6, 6, bottom + 2, base=-2)
    return section.text()


def yaw_pitch_towards(source, target):
    """The camera angles that look from source at target."""
    dx, dy, dz = (t - s for s, t in zip(source, target))
    yaw = math.pi / 2 - math.atan2(dz, dx)
    pitch = math.atan2(math.hypot(dx, dz), dy) - math.pi / 2
    return yaw, pitch


def camera_dummy():
    yaw, pitch = yaw_pitch_towards(CAMERA_POSITION, CAMERA_LOOKS_AT)
    vars_text = (f"Engine.Class=RenderTargetCamera||Texture={CAMERA_TEXTURE}||Width=320||"
                 f"Height=240||")
    return (f"Dummy=RaceCamera;Pos={vec(*CAMERA_POSITION)};Rot={vec(yaw, pitch, 0)};"
            f"Scale={vec(25, 25, 25)};Type=0;r=255;g=255;b=255;Texture=;Vars={vars_text};")


def screen_items():
    items = []
    for name, texture, ((x, y, z), width, height) in (("Billboard", BILLBOARD, BILLBOARD_AT),
                                                      ("RaceScreen", CAMERA_TEXTURE, SCREEN_AT)):
        items.append(mesh_item(name, PANEL_MESH, texture, (x, y, z), (math.pi / 2, 0, 0),
                               (width, height, 1)))
    return items


def sections():
    write(DATA / "Meshes" / "Panel.mesh", panel_mesh())
    write(DATA / STARS.replace("\\", "/"), stars_script())
    write(DATA / BILLBOARD.replace("\\", "/"), billboard_script())
    return (section_of("{?DUMMYS", [camera_dummy()]) + boards() +
            section_of("{?MESHLIST", screen_items()))

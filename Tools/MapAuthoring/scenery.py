"""Scenery shared by the game's maps: the meshes they place (tower, checkpoint ring, sky dome)
and the builders of their sections (terrain, boxes, flat strips, mesh items, dummies, lights,
fog). test_map.py and menu_map.py compose maps from these; write_meshes() writes the meshes.
Depends on authoring.py."""

import math

from authoring import (DATA, SHADE_RAMP, SUN_DIRECTION, Section, fractal_noise, mesh_file, num, vec,
                       write)

TOWER_MESH = "Meshes\\Tower.mesh"
RING_MESH = "Meshes\\Ring.mesh"
SKY_MESH = "Meshes\\SkyDome.mesh"
RING_RADIUS = 400

# The sky dome stands around the sky dummy, far beyond the far plane of any camera over the maps,
# so only the sky pass draws it.
SKY_CENTRE = (0, 400000, 0)
SKY_RADIUS = 20000

# Fog and the sky's horizon share one color, so distant ground fades into the sky.
HAZE = (0.70, 0.78, 0.88)


# ---------------------------------------------------------------------------------------------
# Meshes

def tower_level(sides, radius, height):
    """A tapered tower with a pointed top, in the mesh's own coordinates."""
    section = Section("{?MESH", "Tower", "Textures\\Rock.png", cull=1)
    ring_low, ring_high = [], []
    for k in range(sides):
        a = 2 * math.pi * k / sides
        ring_low.append(section.point(radius * math.cos(a), 0, radius * math.sin(a)))
        ring_high.append(section.point(0.6 * radius * math.cos(a), height, 0.6 * radius * math.sin(a)))
    top = section.point(0, height * 1.25, 0)
    for k in range(sides):
        n = (k + 1) % sides
        section.quad(ring_low[k], ring_low[n], ring_high[n], ring_high[k], uv=(1, 2))
        section.triangle([(ring_high[k], 0, 0), (ring_high[n], 1, 0), (top, 0.5, 1)])
    return section


def tower_mesh():
    return mesh_file([(0, tower_level(12, 60, 400)), (2500, tower_level(5, 60, 400))],
                     ["collisiontype=Cylinder", "physicsradius=" + num(60),
                      "physicsheight=" + num(500), "physicsmass=0"])


def ring_level(segments, sides, tube):
    """A torus around the mesh's z axis (its opening faces along z), striped along its length."""
    section = Section("{?MESH", "Ring", "Textures\\Checkpoint.png", cull=1)
    grid = []
    for i in range(segments):
        a = 2 * math.pi * i / segments
        row = []
        for j in range(sides):
            b = 2 * math.pi * j / sides
            r = RING_RADIUS + tube * math.cos(b)
            row.append(section.point(r * math.cos(a), r * math.sin(a), tube * math.sin(b)))
        grid.append(row)
    stripes = segments / 8
    for i in range(segments):
        a = 2 * math.pi * (i + 0.5) / segments
        tube_centre = (RING_RADIUS * math.cos(a), RING_RADIUS * math.sin(a), 0)
        for j in range(sides):
            u0, u1 = stripes * i / segments, stripes * (i + 1) / segments
            v0, v1 = j / sides, (j + 1) / sides
            i1, j1 = (i + 1) % segments, (j + 1) % sides
            section.facing_quad([(grid[i][j], u0, v0), (grid[i1][j], u1, v0),
                                 (grid[i1][j1], u1, v1), (grid[i][j1], u0, v1)], tube_centre)
    return section


def ring_mesh():
    return mesh_file([(0, ring_level(32, 6, 36)), (4000, ring_level(16, 4, 36))],
                     ["collisiontype=none"])


def sky_level(segments, rings):
    """A sphere seen from inside: v runs from the zenith (0) to the nadir (1) of the sky image."""
    section = Section("{?MESH", "Sky", "Textures\\Sky.png", cull=1)
    grid = []
    for i in range(rings + 1):
        polar = math.pi * i / rings
        row = []
        for j in range(segments + 1):
            a = 2 * math.pi * j / segments
            row.append(section.point(SKY_RADIUS * math.sin(polar) * math.cos(a),
                                     SKY_RADIUS * math.cos(polar),
                                     SKY_RADIUS * math.sin(polar) * math.sin(a)))
        grid.append(row)
    for i in range(rings):
        for j in range(segments):
            # Wound for a viewer inside the sphere.
            section.quad(grid[i][j], grid[i][j + 1], grid[i + 1][j + 1], grid[i + 1][j],
                         uv=(1 / segments, 1 / rings), uv0=(j / segments, i / rings))
    return section


def sky_mesh():
    return mesh_file([(0, sky_level(24, 16))], ["collisiontype=none"])


def write_meshes():
    write(DATA / "Meshes" / "Tower.mesh", tower_mesh())
    write(DATA / "Meshes" / "Ring.mesh", ring_mesh())
    write(DATA / "Meshes" / "SkyDome.mesh", sky_mesh())


# ---------------------------------------------------------------------------------------------
# Static objects

def grid_lines(inner, inner_step, outer, outer_step):
    """Coordinates from -outer to outer: fine steps within inner, coarse ones outside."""
    fine = [-inner + k * inner_step for k in range(int(2 * inner / inner_step) + 1)]
    coarse = [inner + k * outer_step for k in range(1, int((outer - inner) / outer_step) + 1)]
    return [-c for c in reversed(coarse)] + fine + coarse


def terrain(height, lines, texture_size, rock_above, leave_out=None):
    """Ground over the grid of lines, heights from height(x, z): cells reaching above rock_above
    form a second object with the rock texture; cells for which leave_out(x0, z0, x1, z1) holds
    are left out. Returns the objects' sections."""
    grass = Section("{?OBJECT", "Ground", "Textures\\Ground.png", SHADE_RAMP)
    rock = Section("{?OBJECT", "Mountains", "Textures\\Rock.png", SHADE_RAMP)
    indices = {}

    def corner(section, i, j):
        key = (id(section), i, j)
        if key not in indices:
            x, z = lines[i], lines[j]
            indices[key] = section.point(x, height(x, z), z)
        return indices[key]

    for i in range(len(lines) - 1):
        for j in range(len(lines) - 1):
            if leave_out and leave_out(lines[i], lines[j], lines[i + 1], lines[j + 1]):
                continue
            cell = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
            peak = max(height(lines[a], lines[b]) for a, b in cell)
            section = rock if peak > rock_above else grass
            u0, v0 = lines[i] / texture_size, lines[j] / texture_size
            du, dv = (lines[i + 1] - lines[i]) / texture_size, (lines[j + 1] - lines[j]) / texture_size
            section.quad(*(corner(section, a, b) for a, b in cell), uv=(du, dv), uv0=(u0, v0))
    return [s for s in (grass, rock) if s.triangles]


def add_box(section, x, z, width, depth, height, base=0.0, taper=1.0, yaw=0.0, wall_repeat=200):
    """A box standing at height base (no bottom face), turned by yaw about its centre; taper < 1
    narrows its top, like a rock. Boxes of one texture share an object, so one draw shows them
    all."""
    c, s = math.cos(yaw), math.sin(yaw)

    def at(dx, dz, y):
        return section.point(x + dx * c + dz * s, y, z - dx * s + dz * c)

    hw, hd = width / 2, depth / 2
    signs = ((-1, -1), (1, -1), (1, 1), (-1, 1))
    low = [at(sx * hw, sz * hd, base) for sx, sz in signs]
    high = [at(sx * hw * taper, sz * hd * taper, base + height) for sx, sz in signs]
    repeat = max(1, round(height / wall_repeat))
    for k in range(4):
        n = (k + 1) % 4
        side = width if k % 2 == 0 else depth
        section.quad(low[k], low[n], high[n], high[k], uv=(max(1, round(side / wall_repeat)), repeat))
    section.quad(high[0], high[1], high[2], high[3])


def strip(name, texture, x0, x1, z0, z1, y, repeat_length):
    """A flat rectangle facing up, its texture repeated every repeat_length along x."""
    section = Section("{?OBJECT", name, texture, SHADE_RAMP)
    corners = [section.point(x0, y, z0), section.point(x1, y, z0), section.point(x1, y, z1),
               section.point(x0, y, z1)]
    section.quad(*corners, uv=((x1 - x0) / repeat_length, 1))
    return section


# ---------------------------------------------------------------------------------------------
# Item lines

def mesh_item(name, mesh, texture, pos, rot=(0, 0, 0), scale=1.0):
    """scale is one number for all three axes or a triple."""
    scales = scale if isinstance(scale, tuple) else (scale, scale, scale)
    return (f"Mesh={name};MeshFile={mesh};Texture={texture};Pos={vec(*pos)};Rot={vec(*rot)};"
            f"Scale={vec(*scales)};Mass=0;HasCol=False;FixedPos=True;"
            f"PyXYZ={vec(0, 0, 0)};PyParam={vec(0, 0, 0)};ColType=0;Freeze=False;")


def tower_item(name, pos, yaw, scale):
    return mesh_item(name, TOWER_MESH, "Textures\\Rock.png", pos, (yaw, 0, 0), scale)


def sky_lines():
    """The sky dome's mesh item and the dummy that makes it the sky pass's centre."""
    item = mesh_item("Sky", SKY_MESH, "Textures\\Sky.png", SKY_CENTRE)
    dummy = (f"Dummy=Sky;Pos={vec(*SKY_CENTRE)};Rot={vec(0, 0, 0)};Scale={vec(25, 25, 25)};"
             f"Type=0;r=255;g=255;b=255;Texture=;Vars=Engine.Class=SkyboxInfo||"
             f"Radius={2 * SKY_RADIUS}||;")
    return item, dummy


def checkpoint_dummy(index, pos, radius):
    vars_text = (f"Checkpoint=true||TrackID=1||Radius={radius}||CheckpointIndex={index}||")
    return (f"Dummy=Checkpoint{index};Pos={vec(*pos)};Rot={vec(0, 0, 0)};Scale={vec(25, 25, 25)};"
            f"Type=0;r=255;g=160;b=40;Texture=;Vars={vars_text};")


def light(name, pos, colour, radius, kind=0, rot=(0, -1, 0), brightness=256, shadows=True,
          att0=1):
    """brightness and shadows are the lightmapper's alone; att0 is the device's alone."""
    r, g, b = colour
    return (f"Light={name};Pos={vec(*pos)};Rot={vec(*rot)};Scale={vec(1, 1, 1)};"
            f"Radius={num(radius)};r={r};g={g};b={b};Brightness={num(brightness)};IsDynamic=0;"
            f"CastShadows={-1 if shadows else 0};Att0={num(att0)};"
            f"Att1={num(0.0005) if kind == 0 else 0};Att2=0;"
            f"Falloff={num(1)};Innercone={num(1)};Outercone={num(0.5)};lt={kind};")


def sun(radius, brightness=256):
    """A directional light whose sphere reaches the whole map."""
    return light("Sun", (0, 6000, 0), (255, 244, 220), radius, kind=2, rot=SUN_DIRECTION,
                 brightness=brightness)


def fog(begin, end, ambient):
    r, g, b = HAZE
    ar, ag, ab = ambient
    return ["{?FOG", "enabled=true", "begin=" + num(begin), "end=" + num(end),
            "density=" + num(0.5), "r=" + num(r), "g=" + num(g), "b=" + num(b),
            "ar=" + num(ar), "ag=" + num(ag), "ab=" + num(ab), "END}"]


def smoke_emitter(name, pos, particles=120, interval=0.06):
    """Sprite smoke rising from pos and drifting off with the wind, growing as it goes; blend mode 3
    lets the puffs' black rims vanish and thickens their light grey cores where they overlap."""
    return (f"Emitter={name};Pos={vec(*pos)};Rot={vec(0, 0, 0)};Scale={vec(1, 1, 1)};Enabled=-1;"
            f"Offset={vec(6, 0, 6)};MaxlifeTime={num(8)};MinlifeTime={num(5)};"
            f"MinScale={vec(40, 40, 1)};MaxScale={vec(60, 60, 1)};"
            f"MinRotation={vec(0, 0, 0)};MaxRotation={vec(0, 0, 6.28)};"
            f"MaxVelocity={vec(30, 70, 8)};MinVelocity={vec(10, 40, -8)};"
            f"MaxRotVelocity={vec(0, 0, 0.4)};MinRotVelocity={vec(0, 0, -0.4)};"
            f"MinScaleVelocity={vec(18, 18, 0)};MaxScaleVelocity={vec(30, 30, 0)};"
            f"Gravity={vec(1.5, -2, 0)};br=250;bg=250;bb=250;er=205;eg=205;eb=210;"
            f"MaxParticles={particles};TextureName=Textures\\Smoke.jpg;TextureColums=0;"
            f"TextureRows=0;Sequence=-1;BlendMode=3;MeshName=;SpawnInterval={num(interval)};PT=0;")


def section_of(marker, lines):
    return [marker] + lines + ["END}"]


MUSIC = "Music\\Theme.flac"


def map_header(name, description):
    return ["Vantor3D v0.9 (DX9.2006)", "{?MAPINFO", f"MapName={name}", "MapAuthor=Zindar",
            f"MapDescription={description}", f"MapMusic={MUSIC}", "END}"]


def hills(x, z, seed, flat_radius, hill_height, mountain_from):
    """Ground height: flat (at -2) around the origin, rolling hills further out and mountains
    rising beyond mountain_from."""
    r = math.hypot(x, z)
    ground = -2.0
    rise = min(1.0, max(0.0, (r - flat_radius) / flat_radius))
    crest = min(1.0, max(0.0, (fractal_noise(x / 5000, z / 5000, seed) - 0.35) / 0.5))
    ground += rise * hill_height * crest ** 1.3
    if r > mountain_from:
        ramp = min(1.0, (r - mountain_from) / 12000)
        ground += ramp * 5200 * (0.55 + 0.45 * fractal_noise(x / 7000, z / 7000, seed + 11))
    return ground

#!/usr/bin/env python3
"""Writes the game's jet fighter into Data/Vehicles/F16: its definition file Vehicle.txt, the
meshes of its parts and Collision.mesh. Its "Default" skin images come from zindar-datagen.

Mesh space: the nose points along +x, +y is up, +z is the left wing. The shapes below are drawn
18 units long with a span of 11 and written SCALE times larger: 27 long, 16.5 across, which
reads well from the chase camera 60 units behind. Each control surface, the afterburner flame and the muzzle flashes are
meshes of their own whose origin is their hinge (or mounting point), so the aircraft turns or
stretches them about it. The game places a part from its body-space offset through the
rotation rule that negates (world = body position - R * offset), so a part whose mesh origin
sits at mesh point h is given the offset -h.

With --preview FILE it also writes a scratch map that places every part, control surfaces
deflected, over a strip of ground, for looking at the jet with the headless runner."""

import math
import pathlib
import sys

from authoring import DATA, SHADE_RAMP, Section, mesh_file, num, vec, write

FOLDER = "Vehicles\\F16"
SCALE = 1.5
PAINT = (0.02, 0.02, 0.48, 0.48)    # quarters of the paint atlas: u0, v0, u1, v1
METAL = (0.52, 0.02, 0.98, 0.48)
GLASS = (0.02, 0.52, 0.48, 0.98)
ACCENT = (0.52, 0.52, 0.98, 0.98)

# Hinges and mounting points in mesh space.
TAIL_HINGE = (-6.9, -0.1, 0.0)
FLAP_HINGE = (-3.9, -0.05, 0.0)
RUDDER_HINGE = (-7.0, 0.0, 0.0)
NOZZLE_EXIT = (-9.0, 0.0, 0.0)
EXHAUST = (-9.4, 0.0, 0.0)
GUNS = [(2.7, 0.05, 1.12), (2.7, 0.05, -1.12)]

# Fuselage stations from the nose back: x, center height, half width, half height, atlas region.
FUSELAGE = [(9.0, 0.0, 0.0, 0.0, ACCENT), (8.0, 0.0, 0.28, 0.28, ACCENT),
            (6.8, 0.02, 0.52, 0.52, ACCENT), (5.2, 0.05, 0.78, 0.75, PAINT),
            (3.6, 0.05, 0.95, 0.88, PAINT), (2.0, 0.0, 1.05, 0.95, PAINT),
            (0.0, 0.0, 1.15, 0.95, PAINT), (-2.5, 0.0, 1.15, 0.92, PAINT),
            (-5.0, 0.0, 1.05, 0.88, PAINT), (-7.0, 0.0, 0.9, 0.8, PAINT),
            (-8.0, 0.0, 0.74, 0.74, METAL), (-9.0, 0.0, 0.62, 0.62, METAL)]


def in_region(region, s, t):
    """Texture coordinates at (s, t) in [0, 1]^2 of an atlas region."""
    u0, v0, u1, v1 = region
    return (u0 + (u1 - u0) * min(1.0, max(0.0, s)), v0 + (v1 - v0) * min(1.0, max(0.0, t)))


def loft(section, stations, sides, arc=(0.0, 2 * math.pi), closed=True, spin_region=None, z=0.0):
    """A surface through elliptic cross-sections (x, centre height, half width, half height,
    region) along x, centred on z; a section of zero size is a single point. With closed the
    ring goes all round, otherwise it spans the arc (angles from the +z side over the top);
    spin_region maps every section into one atlas region."""
    rings = []
    count = sides if closed else sides + 1
    for x, cy, w, h, _ in stations:
        if w == 0 and h == 0:
            rings.append([section.point(x, cy, z)] * count)
            continue
        ring = []
        for k in range(count):
            a = arc[0] + (arc[1] - arc[0]) * k / sides
            ring.append(section.point(x, cy + h * math.sin(a), z + w * math.cos(a)))
        rings.append(ring)
    x_front, x_back = stations[0][0], stations[-1][0]
    for i in range(len(stations) - 1):
        region = spin_region or stations[i + 1][4]  # a segment takes its rear section's region
        x0, x1 = stations[i][0], stations[i + 1][0]
        s0, s1 = (x_front - x0) / (x_front - x_back), (x_front - x1) / (x_front - x_back)
        inside = ((x0 + x1) / 2, (stations[i][1] + stations[i + 1][1]) / 2 - 0.01, z)
        for k in range(sides):
            n = (k + 1) % count
            t0, t1 = k / sides, (k + 1) / sides
            corners = [(rings[i][k], *in_region(region, s0, t0)),
                       (rings[i + 1][k], *in_region(region, s1, t0)),
                       (rings[i + 1][n], *in_region(region, s1, t1)),
                       (rings[i][n], *in_region(region, s0, t1))]
            if rings[i][k] == rings[i][n]:
                section.facing_triangle(corners[:3], inside)
            elif rings[i + 1][k] == rings[i + 1][n]:
                section.facing_triangle([corners[0], corners[1], corners[3]], inside)
            else:
                section.facing_quad(corners, inside)


def slab(section, outline, thickness_at, axis, region):
    """A flat plate: a convex outline of (a, b) points in the plane across axis ("y": the points
    are (x, z), for wings; "z": they are (x, y), for fins), thickness_at(point) thick, with
    faces of their own (flat shading) on both sides and along every edge."""
    def place(p, side):
        t = thickness_at(p) / 2 * side
        return (p[0], t, p[1]) if axis == "y" else (p[0], p[1], t)

    xs = [p[0] for p in outline]
    bs = [p[1] for p in outline]
    span_x, span_b = max(xs) - min(xs) or 1, max(bs) - min(bs) or 1

    def uv(p):
        return in_region(region, (max(xs) - p[0]) / span_x, (p[1] - min(bs)) / span_b)

    centre2 = (sum(xs) / len(xs), sum(bs) / len(bs))
    inside = place(centre2, 0)
    for side in (1, -1):
        face = [(section.point(*place(p, side)), *uv(p)) for p in outline]
        for k in range(1, len(face) - 1):
            section.facing_triangle([face[0], face[k], face[k + 1]], inside)
    for k in range(len(outline)):
        p, q = outline[k], outline[(k + 1) % len(outline)]
        edge = [place(p, 1), place(q, 1), place(q, -1), place(p, -1)]
        corners = [(section.point(*e), *uv(p if i in (0, 3) else q)) for i, e in enumerate(edge)]
        section.facing_quad(corners, inside)


def mirrored(outline):
    return [(x, -z) for x, z in reversed(outline)]


def wing_thickness(root, tip, root_b, tip_b):
    def thickness(p):
        f = min(1.0, max(0.0, (abs(p[1]) - root_b) / (tip_b - root_b)))
        return root + (tip - root) * f
    return thickness


def body_level(sides):
    section = Section("{?MESH", "Body", FOLDER + "\\Default\\Paint.jpg", cull=1)
    loft(section, FUSELAGE, sides)
    # The nozzle's dark inside, closing the fuselage's open end.
    cap = [(section.point(-8.95, 0.55 * math.sin(2 * math.pi * k / sides),
                          0.55 * math.cos(2 * math.pi * k / sides)),
            *in_region(METAL, 0.5 + 0.5 * math.cos(2 * math.pi * k / sides),
                       0.5 + 0.5 * math.sin(2 * math.pi * k / sides))) for k in range(sides)]
    for k in range(1, sides - 1):
        section.facing_triangle([cap[0], cap[k], cap[k + 1]], (0, 0, 0))
    # The canopy: a glass bubble on the fuselage's back.
    canopy = [(5.9, 0.86, 0.0, 0.0, GLASS), (5.1, 0.84, 0.34, 0.3, GLASS),
              (4.1, 0.86, 0.48, 0.5, GLASS), (3.1, 0.88, 0.5, 0.56, GLASS),
              (2.2, 0.9, 0.44, 0.46, GLASS), (1.2, 0.9, 0.0, 0.0, GLASS)]
    loft(section, canopy, max(4, sides // 2), arc=(0.0, math.pi), closed=False)
    # Swept wings with a straight trailing edge, where the flaperons hang.
    wing = [(2.2, 0.9), (-2.4, 5.2), (-3.9, 5.2), (-3.9, 0.9)]
    thickness = wing_thickness(0.22, 0.08, 0.9, 5.2)
    for outline in (wing, mirrored(wing)):
        slab(section, outline, thickness, "y", PAINT)
    # The tail fin: a swept leading edge and an upright trailing edge for the rudder, with a
    # fairing at its root behind the rudder.
    fin_thickness = lambda p: 0.16 - 0.02 * p[1]
    slab(section, [(-3.6, 0.7), (-6.4, 4.4), (-7.0, 4.4), (-7.0, 0.7)], fin_thickness, "z",
         PAINT)
    slab(section, [(-7.0, 0.7), (-7.0, 1.3), (-7.8, 1.3), (-7.8, 0.7)], fin_thickness, "z",
         ACCENT)
    # Wingtip missiles.
    for z in (5.3, -5.3):
        missile = [(0.9, 0.0, 0.0, 0.0, ACCENT), (0.3, 0.0, 0.12, 0.12, ACCENT),
                   (-3.1, 0.0, 0.12, 0.12, PAINT), (-3.1, 0.0, 0.0, 0.0, PAINT)]
        loft(section, missile, max(4, sides // 2), z=z)
    return scaled(section)


def surface_section(name, texture, build):
    section = Section("{?MESH", name, FOLDER + "\\Default\\" + texture, cull=1)
    build(section)
    return scaled(section)


def tail_flaps(section):
    """Both halves of the all-moving horizontal tail, about the hinge along z."""
    half = [(-5.6, 0.85), (-7.5, 3.7), (-8.5, 3.7), (-8.3, 0.85)]
    thickness = wing_thickness(0.14, 0.06, 0.85, 3.7)
    for outline in (half, mirrored(half)):
        local = [(x - TAIL_HINGE[0], z) for x, z in outline]
        slab(section, local, thickness, "y", PAINT)


def wing_flap(side):
    def build(section):
        outline = [(0.0, 1.3), (0.0, 4.8), (-0.8, 4.8), (-0.9, 1.3)]
        if side < 0:
            outline = mirrored(outline)
        slab(section, outline, lambda p: 0.09 + 0.04 * p[0], "y", PAINT)
    return build


def rudder(section):
    slab(section, [(0.0, 1.35), (0.0, 4.3), (-0.8, 4.3), (-1.05, 1.35)],
         lambda p: 0.12 + 0.05 * p[0], "z", PAINT)


def afterburner(section):
    """The flame from the nozzle's exit backwards; the aircraft stretches it along x with the
    throttle."""
    stations = [(0.0, 0.0, 0.56, 0.56, None), (-1.2, 0.0, 0.5, 0.5, None),
                (-3.5, 0.0, 0.34, 0.34, None), (-6.0, 0.0, 0.0, 0.0, None)]
    loft(section, stations, 12, spin_region=(0.0, 0.1, 1.0, 0.9))


def muzzle_flash(section):
    """Three crossed blades pointing forward, seen from any side."""
    for k in range(3):
        a = math.pi * k / 3
        dy, dz = 0.35 * math.cos(a), 0.35 * math.sin(a)
        section.quad(section.point(0.0, dy, dz), section.point(1.8, dy * 0.3, dz * 0.3),
                     section.point(1.8, -dy * 0.3, -dz * 0.3), section.point(0.0, -dy, -dz))


def collision_section():
    """A coarse closed hull: nose, tail, wingtips, fin top, belly."""
    section = Section("{?MESH", "Collision", "Textures\\ReplaceMe.jpg", cull=1)
    nose, tail = section.point(9.0, 0, 0), section.point(-9.0, 0, 0)
    left, right = section.point(-3.9, 0, 5.3), section.point(-3.9, 0, -5.3)
    top, belly = section.point(-6.6, 4.4, 0), section.point(0, -1.0, 0)
    inside = (-1.0, 0.2, 0)
    for end in (nose, tail):
        for side in (left, right):
            for height in (top, belly):
                section.facing_triangle([(end, 0, 0), (side, 1, 0), (height, 0, 1)], inside)
    return scaled(section)


# ---------------------------------------------------------------------------------------------

MESHES = {
    "Body": lambda: mesh_file([(0, body_level(16)), (1500, body_level(8))],
                              ["collisiontype=Mesh"]),
    "TailFlaps": lambda: mesh_file([(0, surface_section("TailFlaps", "Paint.jpg", tail_flaps))],
                                   ["collisiontype=none"]),
    "WingFlapLeft": lambda: mesh_file(
        [(0, surface_section("WingFlapLeft", "Paint.jpg", wing_flap(1)))], ["collisiontype=none"]),
    "WingFlapRight": lambda: mesh_file(
        [(0, surface_section("WingFlapRight", "Paint.jpg", wing_flap(-1)))], ["collisiontype=none"]),
    "Rudder": lambda: mesh_file([(0, surface_section("Rudder", "Paint.jpg", rudder))],
                                ["collisiontype=none"]),
    "Afterburner": lambda: mesh_file(
        [(0, surface_section("Afterburner", "Afterburner.jpg", afterburner))], ["collisiontype=none"]),
    "MuzzleFlash": lambda: mesh_file(
        [(0, surface_section("MuzzleFlash", "MuzzleFlash.jpg", muzzle_flash))], ["collisiontype=none"]),
    "Collision": lambda: mesh_file([(0, collision_section())], ["collisiontype=Mesh"]),
}


def scaled(section):
    section.positions = [tuple(SCALE * c for c in p) for p in section.positions]
    return section


def mesh_name(name):
    return f"{FOLDER}\\{name}.mesh"


def offset(point):
    return vec(*(-SCALE * c for c in point))


# Glow.png is white with its alpha falling off to the rim: blend mode 2 adds the color weighted by
# that alpha, so each puff is a soft dot rather than a square.
EXHAUST_EMITTER = (
    "Emitter=Exhaust;Pos=(0,0,0);Rot=(0,0,0);Scale=(100000,100000,100000);Enabled=-1;"
    f"Offset={vec(0.3, 0.3, 0.3)};MaxlifeTime={num(0.7)};MinlifeTime={num(0.35)};"
    f"MinScale={vec(1.5, 1.5, 0)};MaxScale={vec(2.5, 2.5, 0)};MinRotation=(0,0,0);"
    f"MaxRotation={vec(6, 6, 6)};MaxVelocity={vec(4, 4, 4)};MinVelocity={vec(-4, -4, -4)};"
    f"MaxRotVelocity=(0,0,0);MinRotVelocity=(0,0,0);MinScaleVelocity={vec(3, 3, 0)};"
    f"MaxScaleVelocity={vec(6, 6, 0)};Gravity=(0,0,0);br=255;bg=170;bb=90;er=40;eg=40;eb=50;"
    "MaxParticles=40;TextureName=Textures\\Effects\\Glow.png;TextureColums=1;TextureRows=1;"
    f"Sequence=-1;BlendMode=2;MeshName=;SpawnInterval={num(0.02)};PT=0;")


def attached(entries):
    return ["{ATTATCHED"] + [f"  {key}={value}" for key, value in entries] + ["END_ATTACHED}"]


def vehicle_file():
    surface = lambda kind, mesh, hinge, turn: attached([
        ("type", kind), ("mesh", mesh_name(mesh)), ("texture", "Paint.jpg"),
        ("offset", offset(hinge)), ("maxrotation", vec(*turn))])
    gun = lambda point: attached([
        ("type", "powerup.hardpoint"), ("mesh", mesh_name("MuzzleFlash")),
        ("texture", "MuzzleFlash.jpg"), ("offset", offset(point)), ("weapon", "0")])
    lines = ["; The jet fighter: every attached block below is one part of the aircraft.",
             "; The first part's mesh carries the physics body. Offsets are body-space",
             "; vectors in number text; maximum rotations are radians (yaw, pitch, roll).",
             "{PART", "; Airframe and control surfaces", "{UPGRADE"]
    lines += attached([("type", "visual"), ("mesh", mesh_name("Body")), ("texture", "Paint.jpg")])
    lines += ["; The horizontal tail turns with the pitch control, about the hinge along z."]
    lines += surface("visual.tailflaps", "TailFlaps", TAIL_HINGE, (0, 0, 0.35))
    lines += ["; The flaperons turn with the roll control, one against the other."]
    lines += surface("visual.wingflaps", "WingFlapLeft", FLAP_HINGE, (0, 0, 0.4))
    lines += surface("visual.wingflaps", "WingFlapRight", FLAP_HINGE, (0, 0, -0.4))
    lines += ["; The rudder turns with the yaw control, about its upright hinge."]
    lines += surface("visual.tailrudder", "Rudder", RUDDER_HINGE, (0.4, 0, 0))
    lines += ["END_UPGRADE}", "END_PART}", "{PART", "; Engine", "{UPGRADE"]
    lines += attached([("type", "visual.afterburner"), ("mesh", mesh_name("Afterburner")),
                       ("texture", "Afterburner.jpg"), ("offset", offset(NOZZLE_EXIT))])
    lines += attached([("type", "visual.emitter"), ("offset", offset(EXHAUST)),
                       ("data", EXHAUST_EMITTER)])
    lines += ["END_UPGRADE}", "END_PART}", "{PART", "; Guns in the wing roots", "{UPGRADE"]
    for point in GUNS:
        lines += gun(point)
    lines += ["END_UPGRADE}", "END_PART}"]
    return lines


def preview_map(pitch, roll, yaw, throttle):
    """Every part as a mesh item at its mesh-space place, control surfaces turned as the
    aircraft turns them at these control values."""
    skin = FOLDER + "\\Default\\"

    def item(name, mesh, texture, pos, rot=(0, 0, 0), scale=(1, 1, 1)):
        return (f"Mesh={name};MeshFile={mesh_name(mesh)};Texture={skin}{texture};"
                f"Pos={vec(*(SCALE * c for c in pos))};"
                f"Rot={vec(*rot)};Scale={vec(*scale)};Mass=0;HasCol=False;FixedPos=True;"
                f"PyXYZ=(0,0,0);PyParam=(0,0,0);ColType=0;Freeze=False;")

    items = [item("Body", "Body", "Paint.jpg", (0, 0, 0)),
             item("TailFlaps", "TailFlaps", "Paint.jpg", TAIL_HINGE, (0, 0, 0.35 * pitch)),
             item("FlapL", "WingFlapLeft", "Paint.jpg", FLAP_HINGE, (0, 0, 0.4 * roll)),
             item("FlapR", "WingFlapRight", "Paint.jpg", FLAP_HINGE, (0, 0, -0.4 * roll)),
             item("Rudder", "Rudder", "Paint.jpg", RUDDER_HINGE, (0.4 * yaw, 0, 0)),
             item("Flame", "Afterburner", "Afterburner.jpg", NOZZLE_EXIT,
                  scale=(0.01 + throttle, 1, 1))]
    items += [item(f"Gun{k}", "MuzzleFlash", "MuzzleFlash.jpg", p) for k, p in enumerate(GUNS)]
    ground = Section("{?OBJECT", "Ground", "Textures\\Ground.png", SHADE_RAMP)
    corners = [ground.point(x, -2, z) for x, z in ((-3000, -3000), (3000, -3000), (3000, 3000),
                                                   (-3000, 3000))]
    ground.quad(*corners, uv=(60, 60))
    lines = ["Vantor3D v0.9 (DX9.2006)"] + ground.text() + ["{?MESHLIST"] + items + ["END}"]
    lines += ["{?LIGHTS",
              f"Light=Sun;Pos={vec(0, 6000, 0)};Rot={vec(0.35, -1, 0.45)};Scale={vec(1, 1, 1)};"
              f"Radius={num(100000)};r=255;g=244;b=220;Brightness={num(256)};IsDynamic=0;"
              f"CastShadows=-1;Att0={num(1)};Att1=0;Att2=0;Falloff={num(1)};Innercone={num(1)};"
              f"Outercone={num(0.5)};lt=2;", "END}"]
    lines += ["{?FOG", "enabled=false", f"ar={num(0.5)}", f"ag={num(0.5)}", f"ab={num(0.55)}", "END}"]
    return lines


if __name__ == "__main__":
    folder = DATA / "Vehicles" / "F16"
    for name, make in MESHES.items():
        write(folder / f"{name}.mesh", make())
    write(folder / "Vehicle.txt", vehicle_file())
    if len(sys.argv) >= 3 and sys.argv[1] == "--preview":
        controls = [float(v) for v in sys.argv[3:7]] if len(sys.argv) >= 7 else [0, 0, 0, 0]
        write(pathlib.Path(sys.argv[2]), preview_map(*controls))

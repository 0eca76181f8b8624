#!/usr/bin/env python3
"""Writes the engine's test map and the mesh it places into the data tree:
Data/Maps/TestMap.map and Data/Meshes/Tower.mesh.

The files are text and live in the repository; run this again after changing the layout here.
Numbers are written as the engine's number text (the value times 100000, as an integer)."""

import math
import pathlib

DATA = pathlib.Path(__file__).resolve().parents[2] / "Data"


def num(value):
    return str(int(round(value * 100000)))


def vec(x, y, z):
    return f"({num(x)},{num(y)},{num(z)})"


class Section:
    """One object section: positions, and triangles with texture and lightmap coordinates."""

    def __init__(self, marker, name, texture, lightmap=None, cull=1):
        self.lines = [marker, f"object={name}", f"texture={texture}", "renderable=1",
                      f"cull={cull}", "darkedges=0"]
        if lightmap:
            self.lines.append(f"lightmap={lightmap}")
        self.positions = []
        self.triangles = []

    def point(self, x, y, z):
        self.positions.append((x, y, z))
        return len(self.positions) - 1

    def triangle(self, corners, lightmap=((0, 0), (1, 0), (0, 1))):
        """Corners are given counter-clockwise seen from outside; they are stored clockwise, the
        front-face order of the device, whose face normal then points outwards."""
        self.triangles.append((corners[::-1], lightmap[::-1]))

    def quad(self, a, b, c, d, uv=(1, 1), lm=(0, 0, 1, 1)):
        """Two triangles over the corners a b c d, in order around the quad."""
        u, v = uv
        l0, m0, l1, m1 = lm
        self.triangle([(a, 0, 0), (b, u, 0), (c, u, v)], ((l0, m0), (l1, m0), (l1, m1)))
        self.triangle([(a, 0, 0), (c, u, v), (d, 0, v)], ((l0, m0), (l1, m1), (l0, m1)))

    def text(self):
        lines = list(self.lines)
        for start in range(0, len(self.positions), 8):
            chunk = self.positions[start:start + 8]
            lines.append("vector=" + "".join(vec(*p) + ";" for p in chunk))
        for corners, lightmap in self.triangles:
            lines.append("vertex=" + "".join(f"V{i}({num(u)},{num(v)});" for i, u, v in corners))
            lines.append("lmcoor=" + "".join(f"V{corners[k][0]}({num(lu)},{num(lv)});"
                                              for k, (lu, lv) in enumerate(lightmap)))
        lines.append("END}")
        return lines


def ground(size=4000, cells=8):
    section = Section("{?OBJECT", "Ground", "Textures\\Ground.png", "Textures\\Lightmaps\\Ground.png")
    step = 2 * size / cells
    grid = [[section.point(-size + i * step, 0, -size + j * step) for j in range(cells + 1)]
            for i in range(cells + 1)]
    for i in range(cells):
        for j in range(cells):
            lm = (i / cells, j / cells, (i + 1) / cells, (j + 1) / cells)
            section.quad(grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1],
                         uv=(4, 4), lm=lm)
    return section.text()


def block(name, texture, x, z, width, depth, height, taper=1.0):
    """A box standing on the ground (no bottom face); taper < 1 narrows its top, like a rock."""
    section = Section("{?OBJECT", name, texture, "Textures\\Lightmaps\\Ground.png")
    hw, hd = width / 2, depth / 2
    tw, td = hw * taper, hd * taper
    low = [section.point(x + sx * hw, 0, z + sz * hd) for sx, sz in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
    high = [section.point(x + sx * tw, height, z + sz * td) for sx, sz in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
    repeat = max(1, round(height / 200))
    for k in range(4):
        n = (k + 1) % 4
        section.quad(low[k], low[n], high[n], high[k], uv=(1, repeat))
    section.quad(high[0], high[1], high[2], high[3])
    return section.text()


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
    return section.text()


def tower_mesh():
    lines = ["distance=0"] + tower_level(12, 60, 400)
    lines += ["distance=" + num(2500)] + tower_level(5, 60, 400)
    lines += ["{?MESH_INFO", "collisiontype=Cylinder", "physicsradius=" + num(60),
              "physicsheight=" + num(500), "physicsmass=0", "END_INFO}"]
    return lines


def mesh_items():
    lines = ["{?MESHLIST"]
    places = [(-1500, -1200), (1200, -1800), (2200, 900), (-2400, 1600), (300, 2600), (-600, -2800)]
    for index, (x, z) in enumerate(places):
        scale = 1 + 0.25 * (index % 3)
        lines.append(f"Mesh=Tower{index + 1};MeshFile=Meshes\\Tower.mesh;Texture=Textures\\Rock.png;"
                     f"Pos={vec(x, 0, z)};Rot={vec(index * 0.7, 0, 0)};Scale={vec(scale, scale, scale)};"
                     f"Mass=0;HasCol=False;FixedPos=True;PyXYZ={vec(0, 0, 0)};PyParam={vec(0, 60, 500)};"
                     f"ColType=5;Freeze=False;")
    lines.append("END}")
    return lines


def lights():
    lines = ["{?LIGHTS"]
    lamps = [("Amber", -1500, -1200, (255, 180, 90)), ("Blue", 2200, 900, (120, 160, 255)),
             ("White", 300, 2600, (255, 255, 240))]
    for name, x, z, (r, g, b) in lamps:
        lines.append(f"Light={name};Pos={vec(x + 150, 300, z)};Rot={vec(0, -1, 0)};Scale={vec(1, 1, 1)};"
                     f"Radius={num(1800)};r={r};g={g};b={b};Brightness={num(256)};IsDynamic=0;"
                     f"CastShadows=-1;Att0={num(1)};Att1={num(0.0005)};Att2=0;Falloff={num(1)};"
                     f"Innercone={num(1)};Outercone={num(0.5)};lt=0;")
    # The sun: a directional light whose sphere reaches the whole map.
    lines.append(f"Light=Sun;Pos={vec(0, 6000, 0)};Rot={vec(0.35, -1, 0.45)};Scale={vec(1, 1, 1)};"
                 f"Radius={num(20000)};r=255;g=244;b=220;Brightness={num(256)};IsDynamic=0;"
                 f"CastShadows=-1;Att0={num(1)};Att1=0;Att2=0;Falloff={num(1)};"
                 f"Innercone={num(1)};Outercone={num(0.5)};lt=2;")
    lines.append("END}")
    return lines


def test_map():
    lines = ["Vantor3D v0.9 (DX9.2006)",
             "{?MAPINFO", "MapName=Test Range", "MapAuthor=Zindar",
             "MapDescription=Open ground with rocks, buildings and towers%nfor trying out the engine.",
             "END}"]
    lines += ground()
    for index, (x, z, w, d, h) in enumerate([(-800, -600, 400, 300, 600), (900, -400, 300, 300, 900),
                                             (-300, 1200, 500, 250, 400), (1800, 1900, 250, 450, 700)]):
        lines += block(f"Building{index + 1}", "Textures\\Building.png", x, z, w, d, h)
    for index, (x, z, s) in enumerate([(-2800, -300, 300), (2700, -2500, 420), (-1200, 2900, 260),
                                       (600, -1500, 180), (3100, 2900, 380)]):
        lines += block(f"Rock{index + 1}", "Textures\\Rock.png", x, z, s * 1.4, s, s * 0.8, taper=0.45)
    lines += mesh_items() + lights()
    lines += ["{?FOG", "enabled=true", "begin=" + num(2500), "end=" + num(9000), "density=" + num(0.5),
              "r=" + num(0.62), "g=" + num(0.7), "b=" + num(0.82),
              "ar=" + num(0.55), "ag=" + num(0.55), "ab=" + num(0.6), "END}"]
    return lines


def write(path, lines):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))


if __name__ == "__main__":
    write(DATA / "Maps" / "TestMap.map", test_map())
    write(DATA / "Meshes" / "Tower.mesh", tower_mesh())

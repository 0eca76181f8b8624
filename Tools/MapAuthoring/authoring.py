"""Shared pieces of the data authoring scripts: the engine's number and vector text, object and
mesh sections built from positions and triangles, sun shading baked into lightmap coordinates,
deterministic noise for terrain, and writing text files with the engine's line ends.

Numbers are written as the engine's number text (the value times 100000, as an integer)."""

import math
import pathlib

DATA = pathlib.Path(__file__).resolve().parents[2] / "Data"

# The direction the map's sun light travels; static objects bake their shading for it.
SUN_DIRECTION = (0.35, -1.0, 0.45)
# A grey ramp, dark at u = 0 and white at u = 1: static objects that use it as their lightmap
# pick their brightness per corner through the lightmap coordinate u. The device doubles the
# lightmap over the texture, so u = 0.5 shows the texture as it is.
SHADE_RAMP = "Textures\\Lightmaps\\Shade.png"


def num(value):
    return str(int(round(value * 100000)))


def vec(x, y, z):
    return f"({num(x)},{num(y)},{num(z)})"


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalised(v):
    length = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (v[0] / length, v[1] / length, v[2] / length) if length > 0 else (0.0, 1.0, 0.0)


def sun_shade(normal):
    """Brightness 0.45 to 1.1 of a surface with this outward normal under the sun."""
    to_sun = normalised(tuple(-c for c in SUN_DIRECTION))
    n = normalised(normal)
    facing = max(0.0, n[0] * to_sun[0] + n[1] * to_sun[1] + n[2] * to_sun[2])
    return 0.45 + 0.65 * facing


class Section:
    """One object section: positions, and triangles with texture and lightmap coordinates."""

    def __init__(self, marker, name, texture, lightmap=None, cull=1):
        self.lines = [marker, f"object={name}", f"texture={texture}", "renderable=1",
                      f"cull={cull}", "darkedges=0"]
        if lightmap:
            self.lines.append(f"lightmap={lightmap}")
        self.shaded = lightmap == SHADE_RAMP
        self.positions = []
        self.triangles = []

    def point(self, x, y, z):
        self.positions.append((x, y, z))
        return len(self.positions) - 1

    def triangle(self, corners, lightmap=((0, 0), (1, 0), (0, 1))):
        """Corners (position index, u, v) are given counter-clockwise seen from outside; they are
        stored clockwise, the front-face order of the device, whose face normal then points
        outwards."""
        self.triangles.append((list(corners[::-1]), list(lightmap[::-1])))

    def quad(self, a, b, c, d, uv=(1, 1), lm=(0, 0, 1, 1), uv0=(0, 0)):
        """Two triangles over the corners a b c d, in order around the quad."""
        u0, v0 = uv0
        u, v = u0 + uv[0], v0 + uv[1]
        l0, m0, l1, m1 = lm
        self.triangle([(a, u0, v0), (b, u, v0), (c, u, v)], ((l0, m0), (l1, m0), (l1, m1)))
        self.triangle([(a, u0, v0), (c, u, v), (d, u0, v)], ((l0, m0), (l1, m1), (l0, m1)))

    def facing_triangle(self, corners, away_from):
        """A triangle of corners (position index, u, v) in either order, wound so that its face
        normal points away from the point away_from (for closed shapes: a point inside)."""
        self.triangles.append((list(corners), [(0, 0), (1, 0), (0, 1)]))
        stored = self.triangles[-1][0]
        centroid = [sum(self.positions[i][axis] for i, _, _ in stored) / 3 for axis in range(3)]
        normal = self.outward_normal(stored)
        if sum(normal[axis] * (centroid[axis] - away_from[axis]) for axis in range(3)) < 0:
            stored.reverse()

    def facing_quad(self, corners, away_from):
        """Two facing triangles over four corners in order around the quad."""
        a, b, c, d = corners
        self.facing_triangle([a, b, c], away_from)
        self.facing_triangle([a, c, d], away_from)

    def outward_normal(self, corners):
        """The face normal of stored (clockwise) corners, as the engine computes it."""
        p0, p1, p2 = (self.positions[i] for i, _, _ in corners)
        return cross(sub(p0, p2), sub(p1, p2))

    def bake_sun_shading(self):
        """Points every corner's lightmap coordinate at the shade ramp: smooth shading from the
        summed face normals of each position."""
        sums = [(0.0, 0.0, 0.0)] * len(self.positions)
        for corners, _ in self.triangles:
            n = normalised(self.outward_normal(corners))
            for i, _, _ in corners:
                sums[i] = (sums[i][0] + n[0], sums[i][1] + n[1], sums[i][2] + n[2])
        for index, (corners, _) in enumerate(self.triangles):
            self.triangles[index] = (corners,
                                     [(sun_shade(sums[i]) / 2, 0.5) for i, _, _ in corners])

    def text(self):
        if self.shaded:
            self.bake_sun_shading()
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


def mesh_file(levels, collision):
    """A mesh file: (distance, section) levels of detail, then the collision record's lines."""
    lines = []
    for distance, section in levels:
        lines += ["distance=" + num(distance)] + section.text()
    return lines + ["{?MESH_INFO"] + collision + ["END_INFO}"]


def hash01(ix, iz, seed):
    """A deterministic value in [0, 1) for a lattice point."""
    h = (ix * 374761393 + iz * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFFFF) / float(0x1000000)


def value_noise(x, z, seed):
    """Smooth noise in [0, 1] with one lattice cell per unit."""
    ix, iz = math.floor(x), math.floor(z)
    fx, fz = x - ix, z - iz
    sx, sz = fx * fx * (3 - 2 * fx), fz * fz * (3 - 2 * fz)
    top = hash01(ix, iz, seed) * (1 - sx) + hash01(ix + 1, iz, seed) * sx
    bottom = hash01(ix, iz + 1, seed) * (1 - sx) + hash01(ix + 1, iz + 1, seed) * sx
    return top * (1 - sz) + bottom * sz


def fractal_noise(x, z, seed, octaves=4):
    total, weight, scale = 0.0, 0.5, 1.0
    for octave in range(octaves):
        total += weight * value_noise(x * scale, z * scale, seed + octave)
        weight, scale = weight / 2, scale * 2
    return total / (1 - 0.5 ** octaves)


def write(path, lines):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))

#!/usr/bin/env python3
"""Writes what the aircraft fire and what they leave behind: the tracer mesh that bullets and
rockets fly as (Meshes/Gun.mesh) with its texture description (Textures/Weapons/Gun.ntx), the
shard that hits throw off (Meshes/Debris.mesh) and the rocket that "rockets" hangs under each
hardpoint (Meshes/Powerups/Rocket.mesh). Their images come from zindar-datagen.

Mesh space as for the jet: the nose points along +x, +y is up. Every shape here is drawn with
culling off, so that each blade and fin shows from both sides."""

import math

from authoring import DATA, Section, mesh_file, write

TRACER_IMAGE = "Textures\\Weapons\\Tracer.png"
DEBRIS_IMAGE = "Textures\\Debris.jpg"
ROCKET_IMAGE = "Textures\\Powerups\\Rocket.jpg"

# The tracer: a glowing streak behind the bullet (the upper half of its image) in two crossed
# blades, and a round glow facing forward and back (the lower half), so that a bullet seen from
# behind, as the player sees its own, is a bright dot. A bullet is drawn once at the muzzle before
# it first moves, so the streak is no longer than the jet's nose-to-tail distance from its guns.
TRACER_LENGTH = 20.0
TRACER_HEAD = 3.0
TRACER_HALF_WIDTH = 1.1
GLOW_HALF_SIZE = 2.4


def tracer_section():
    section = Section("{?MESH", "Tracer", TRACER_IMAGE, cull=1)
    tail, head = TRACER_HEAD - TRACER_LENGTH, TRACER_HEAD
    w = TRACER_HALF_WIDTH
    for dy, dz in ((w, 0.0), (0.0, w)):
        section.quad(section.point(tail, -dy, -dz), section.point(head, -dy, -dz),
                     section.point(head, dy, dz), section.point(tail, dy, dz), uv=(1, 0.5))
    g = GLOW_HALF_SIZE
    section.quad(section.point(0, -g, -g), section.point(0, -g, g), section.point(0, g, g),
                 section.point(0, g, -g), uv=(1, 0.5), uv0=(0, 0.5))
    return section


def gun_ntx():
    """Added on top of the scene without writing depth, the image's own colour whatever the light
    (stage operation 0 selects the texture)."""
    return ["[Global]", "BlendMode=1", "ZWrite=1", "AlphaTest=0",
            "[Material]", "Diffuse.r=0", "Diffuse.g=0", "Diffuse.b=0",
            "Emissive.r=100000", "Emissive.g=100000", "Emissive.b=100000",
            "[Stage0]", "Enabled=1", f"Texture={TRACER_IMAGE}", "BlendMode=0", "TextureCoor=0"]


def debris_section():
    """A torn, bent panel and a jagged chunk, about a unit across; hits throw them at scales one
    to four."""
    section = Section("{?MESH", "Debris", DEBRIS_IMAGE, cull=1)
    panel = [(-0.6, 0.0, -0.4), (0.1, 0.05, -0.55), (0.65, 0.2, -0.2), (0.5, 0.3, 0.35),
             (-0.1, 0.15, 0.5), (-0.55, 0.0, 0.2)]
    centre = section.point(0.0, 0.12, 0.0)
    ring = [section.point(*p) for p in panel]
    for k in range(len(ring)):
        a, b = panel[k], panel[(k + 1) % len(panel)]
        section.triangle([(centre, 0.5, 0.5), (ring[k], 0.5 + a[0] * 0.7, 0.5 + a[2] * 0.7),
                          (ring[(k + 1) % len(ring)], 0.5 + b[0] * 0.7, 0.5 + b[2] * 0.7)])
    chunk = [(0.2, -0.1, 0.1), (0.7, -0.35, 0.25), (0.35, -0.55, -0.2), (0.05, -0.45, 0.35)]
    points = [section.point(*p) for p in chunk]
    for i, j, k in ((0, 1, 2), (0, 2, 3), (0, 3, 1), (1, 3, 2)):
        section.triangle([(points[i], 0.1, 0.1), (points[j], 0.9, 0.2), (points[k], 0.4, 0.9)])
    return section


# The rocket: a white body with a red band (the image's left half runs along it), a dark nose
# cone and four tail fins (its right half). It hangs below its mesh origin, the hardpoint, which
# sits at the wing root against the fuselage.
ROCKET_BODY = (-2.4, 1.7)   # x of the tail and of the nose cone's base
ROCKET_TIP = 2.8
ROCKET_RADIUS = 0.34
ROCKET_SIDES = 10
ROCKET_DROP = 0.9


def rocket_section():
    section = Section("{?MESH", "Rocket", ROCKET_IMAGE, cull=1)
    tail, base = ROCKET_BODY
    r = ROCKET_RADIUS

    def ring(x, radius):
        return [section.point(x, radius * math.sin(2 * math.pi * k / ROCKET_SIDES) - ROCKET_DROP,
                              radius * math.cos(2 * math.pi * k / ROCKET_SIDES))
                for k in range(ROCKET_SIDES)]

    back, front = ring(tail, r), ring(base, r)
    tip = section.point(ROCKET_TIP, -ROCKET_DROP, 0)
    end = section.point(tail, -ROCKET_DROP, 0)
    for k in range(ROCKET_SIDES):
        n = (k + 1) % ROCKET_SIDES
        t0, t1 = k / ROCKET_SIDES, (k + 1) / ROCKET_SIDES
        section.quad(back[k], front[k], front[n], back[n], uv=(0.5, t1 - t0), uv0=(0, t0))
        section.triangle([(front[k], 0.55, 0.1), (tip, 0.95, 0.1), (front[n], 0.55, 0.2)])
        section.triangle([(back[n], 0.55, 0.9), (end, 0.6, 0.95), (back[k], 0.55, 0.8)])
    for k in range(4):
        a = math.pi / 4 + math.pi / 2 * k
        dy, dz = math.sin(a), math.cos(a)
        root_front, root_back = tail + 1.3, tail
        y = -ROCKET_DROP
        section.quad(section.point(root_back, y + r * dy, r * dz),
                     section.point(root_front, y + r * dy, r * dz),
                     section.point(tail + 0.3, y + 1.0 * dy, 1.0 * dz),
                     section.point(tail - 0.2, y + 1.0 * dy, 1.0 * dz), uv=(0.4, 0.25),
                     uv0=(0.55, 0.4))
    return section


def write_weapons():
    write(DATA / "Meshes" / "Gun.mesh", mesh_file([(0, tracer_section())], ["collisiontype=none"]))
    write(DATA / "Textures" / "Weapons" / "Gun.ntx", gun_ntx())
    write(DATA / "Meshes" / "Debris.mesh",
          mesh_file([(0, debris_section())], ["collisiontype=none"]))
    write(DATA / "Meshes" / "Powerups" / "Rocket.mesh",
          mesh_file([(0, rocket_section())], ["collisiontype=none"]))


if __name__ == "__main__":
    write_weapons()

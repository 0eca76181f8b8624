"""The race map's height-grid terrain: the hills and mountains around the flying area, beyond the
square of static ground that carries the airfield and the towns, and the texture descriptions of
its splat layers.

The grid's points on the square's rim lie on the static ground's own edges, so the two surfaces
meet without a crack; the points inside the square lie well below the static ground, hidden. The
splat masks and the shade map are made by zindar-datagen from this section's heights.
Depends on authoring.py and scenery.py."""

import math

from authoring import DATA, num, vec, write
from scenery import light

NAME = "Hills"
CELLS = 76
STEP = 1000                     # world units per cell: the static ground's own step
ORIGIN = -CELLS * STEP / 2      # -38000: the grid runs from -38000 to +38000 on x and z
HIDDEN_DEPTH = 400              # how far below the static ground the points inside the square lie
GROUND_REPEAT = 500             # world units per repeat of the tiled layer textures

# The layers, drawn in this order: grass everywhere, rock on steep and high ground, snow on the
# peaks. The masks (stage 0, spanning the terrain once) give each layer its alpha; the shade map
# (last stage, doubled) gives every layer the sun's relief.
LAYER_FILES = {
    "Grass": ("", "Textures\\Ground.png"),
    "Rock": ("Textures\\Terrain\\HillsRockMask.png", "Textures\\Terrain\\Crag.png"),
    "Snow": ("Textures\\Terrain\\HillsSnowMask.png", "Textures\\Snow.png"),
}
SHADE = "Textures\\Terrain\\HillsShade.png"


def static_surface(height, lines, x, z):
    """The height of the static ground at (x, z): its grid over lines, each cell split along
    the diagonal from its first corner to its opposite one, as scenery.terrain builds it."""
    i = max(0, min(len(lines) - 2, next(k for k in range(len(lines) - 1) if x <= lines[k + 1])))
    j = max(0, min(len(lines) - 2, next(k for k in range(len(lines) - 1) if z <= lines[k + 1])))
    fx = (x - lines[i]) / (lines[i + 1] - lines[i])
    fz = (z - lines[j]) / (lines[j + 1] - lines[j])
    h00, h10 = height(lines[i], lines[j]), height(lines[i + 1], lines[j])
    h01, h11 = height(lines[i], lines[j + 1]), height(lines[i + 1], lines[j + 1])
    if fx >= fz:
        return h00 + fx * (h10 - h00) + fz * (h11 - h10)
    return h00 + fz * (h01 - h00) + fx * (h11 - h01)


def terrain_surface(height, x, z):
    """The drawn height of the terrain at (x, z): each cell's two triangles, (i, j), (i + 1, j),
    (i, j + 1) and (i + 1, j), (i + 1, j + 1), (i, j + 1), over the heights at its corners."""
    gx, gz = (x - ORIGIN) / STEP, (z - ORIGIN) / STEP
    i, j = max(0, min(CELLS - 1, math.floor(gx))), max(0, min(CELLS - 1, math.floor(gz)))
    fx, fz = gx - i, gz - j
    at = lambda a, b: height(ORIGIN + a * STEP, ORIGIN + b * STEP)
    if fx + fz <= 1:
        return at(i, j) + fx * (at(i + 1, j) - at(i, j)) + fz * (at(i, j + 1) - at(i, j))
    return (at(i + 1, j + 1) + (1 - fx) * (at(i, j + 1) - at(i + 1, j + 1)) +
            (1 - fz) * (at(i + 1, j) - at(i + 1, j + 1)))


def ground_height(height, lines, x, z):
    """The height of the ground as drawn, where things are placed on it: the static ground inside
    its square, the terrain outside; height gives the heights the two surfaces are made from."""
    half = lines[-1]
    if abs(x) <= half and abs(z) <= half:
        return static_surface(height, lines, x, z)
    return terrain_surface(height, x, z)


def grid_height(height, lines, x, z):
    """The terrain's height at a grid point: the hills outside the static square, its edge on the
    square's rim, and hidden ground below it inside."""
    half = lines[-1]
    outside = abs(x) > half + 1e-6 or abs(z) > half + 1e-6
    if outside:
        return height(x, z)
    on_rim = abs(abs(x) - half) < 1e-6 or abs(abs(z) - half) < 1e-6
    surface = static_surface(height, lines, x, z)
    return surface if on_rim else surface - HIDDEN_DEPTH


def heights(height, lines):
    """The heightmap's values in the grid's entry order. Entry i + j * CELLS is point (i, j); the
    last point of a row shares its entry with the first of the next row, which lies on the far
    rim beyond the fog, so every entry holds the first point's height."""
    values = []
    for k in range((CELLS + 1) * (CELLS + 1)):
        i, j = k % CELLS, k // CELLS
        values.append(grid_height(height, lines, ORIGIN + i * STEP, ORIGIN + j * STEP))
    return values


def layer_description(mask, texture):
    """A splat layer: mask alpha over the baked light color, the tiled texture, the shade map."""
    stages = []
    if mask:
        stages.append((mask, 1, 5))
    stages += [(texture, 1, 0), (SHADE, 2, 5)]
    lines = ["[Global]", f"BlendMode={0 if mask else -1}", f"ZWrite={1 if mask else 0}"]
    for n, (name, operation, coordinates) in enumerate(stages):
        lines += [f"[Stage{n}]", "Enabled=1", f"Texture={name}", f"BlendMode={operation}",
                  f"TextureCoor={coordinates}"]
    return lines


def write_layers():
    for layer, (mask, texture) in LAYER_FILES.items():
        write(DATA / "Textures" / "Terrain" / f"Hills{layer}.ntx", layer_description(mask, texture))


def terrain_section(height, lines):
    """The "{?TERRAIN" section; lines are the static ground's grid lines, the square it covers."""
    write_layers()
    extent = CELLS * STEP
    repeats = extent / GROUND_REPEAT
    section = ["{?TERRAIN", f"name={NAME}", f"totalx={CELLS}", f"totaly={CELLS}",
               f"location={vec(ORIGIN, 0, ORIGIN)}", f"length={num(extent - 1)}",
               f"width={num(extent - 1)}", f"textureu={num(repeats)}", f"texturev={num(repeats)}",
               "usesplat=1"]
    section += [f"tex{n}=Textures\\Terrain\\Hills{layer}.ntx" for n, layer in enumerate(LAYER_FILES)]
    values = heights(height, lines)
    section.append("heightmap=(" + ",".join(num(round(h, 1)) for h in values) + ";")
    return section + ["END}"]


def hills_sections(height, lines):
    """The terrain's own lights, then the terrain: it comes after every light section of the
    map, since its heightmap key bakes the lights there are."""
    return hills_lights() + terrain_section(height, lines)


def hills_lights():
    """Lights that reach only the terrain: the low sun's warm glow on the western range and cool
    sky light over the eastern one."""
    return ["{?LIGHTS",
            light("WestGlow", (-30000, 9000, 6000), (255, 150, 80), 24000),
            light("EastSky", (30000, 9000, -8000), (90, 120, 200), 22000),
            "END}"]

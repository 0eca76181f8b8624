"""The race map's video billboard: a screen showing the generated video Videos\\Billboard.avi,
standing on two posts beside the runway and facing the start, so the player sees it on the
take-off run. Depends on authoring.py and scenery.py."""

from authoring import SHADE_RAMP, Section
from scenery import add_box

VIDEO = "Videos\\Billboard.avi"
# The middle of the screen's foot, its size (4:3 like the video) and the height of the posts.
PLACE = (1500, 520)
WIDTH, HEIGHT = 480, 360
POSTS = 70


def billboard(height):
    """The screen as its own object (drawn with the video alone, unlit) and the backing board
    with its posts; height(x, z) is the map's ground."""
    x, z = PLACE
    ground = height(x, z) - 3
    bottom, top = ground + POSTS, ground + POSTS + HEIGHT
    screen = Section("{?OBJECT", "BillboardScreen", VIDEO)
    # Seen from the start (looking along +x), +z is to the left.
    front = x - 7
    top_left = screen.point(front, top, z + WIDTH / 2)
    top_right = screen.point(front, top, z - WIDTH / 2)
    bottom_left = screen.point(front, bottom, z + WIDTH / 2)
    bottom_right = screen.point(front, bottom, z - WIDTH / 2)
    screen.triangle([(top_left, 0, 0), (bottom_left, 0, 1), (bottom_right, 1, 1)])
    screen.triangle([(top_left, 0, 0), (bottom_right, 1, 1), (top_right, 1, 0)])

    frame = Section("{?OBJECT", "BillboardFrame", "Textures\\Hangar.png", SHADE_RAMP)
    add_box(frame, x, z, 12, WIDTH + 24, HEIGHT + 24, base=bottom - 12, wall_repeat=400)
    for side in (-1, 1):
        add_box(frame, x + 4, z + side * WIDTH * 0.3, 16, 16, POSTS, base=ground, wall_repeat=80)
    return [screen, frame]

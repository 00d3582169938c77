#!/usr/bin/env python3
"""Draws the sample circuit that ships with the editor.

    python3 examples/make_sample_track.py [OUTPUT]

writes the track file (66 lines, CR LF, Windows-1252) to OUTPUT, by default
VLTRACK1.vlt beside this script. The committed file is the product; this
script is how it is redrawn after a change to the layout below.

The circuit runs clockwise, two tiles wide, from the start straight along the
top: down the right side, left along the bottom with a loop up into the
infield, and up the left side. The four corners and the loop's corners are
the wide bends of the sheet. Rough ground lies all around the road, a rail
with trees behind it closes the map, and grandstands face the grid.

The test car keeps to the road by the tiles: yellow arrows along the lanes
hold its heading, a yellow arrow on the first cells of each bend turns it,
and digit 2 after each bend holds it at the speed the bends are laid out
for. On the rough ground beside the straights, red arrows point back towards
the road and catch a car that drifts off its lanes.
"""

import os
import sys

COLUMNS, ROWS = 64, 32

# Tile codes of the built-in sheet.
GRASS = 64
BLACK = 42
LANE_TOP, LANE_BOTTOM = 12, 28     # halves of a centre dash, road running across
LANE_LEFT, LANE_RIGHT = 13, 29     # the same for a road running up and down
FINISH_ACROSS = 14                 # chequered band across a road running across
GRID_RIGHT = 44                    # a grid place for a car facing right
TIGHT_NW, TIGHT_NE = 16, 27         # a road's outer corner rounded

# The wide bends as 3 x 3 blocks, named after the corner of a loop they form:
# 'nw' joins a road leaving at the bottom (left two columns) to one leaving at
# the right (top two rows), and so on round.
BENDS = {
    'nw': [[6, 7, 8], [22, 23, 24], [38, 39, 40]],
    'ne': [[8, 9, 10], [24, 25, 26], [41, 42, 42]],
    'sw': [[1, 2, 3], [17, 18, 19], [33, 34, 35]],
    'se': [[4, 42, 42], [19, 20, 21], [35, 36, 37]],
}

# Arrows by the way they point.
ARROW = {'right': 48, 'up-right': 49, 'up': 50, 'up-left': 51,
         'left': 52, 'down-left': 53, 'down': 54, 'down-right': 55}
RED_ARROW = {name: code + 40 for name, code in ARROW.items()}
DIGIT = {n: 55 + n for n in range(1, 6)}  # speed limits 1..5

# Walls.
RAIL_ACROSS, RAIL_DOWN = 96, 97
RAIL_TOP_LEFT, RAIL_TOP_RIGHT, RAIL_BOTTOM_LEFT, RAIL_BOTTOM_RIGHT = 98, 99, 100, 101
RAIL_END_LEFT, RAIL_END_RIGHT = 103, 102   # a rail ending, coming from the left / right
TREE, PINE, LIGHTS = 168, 169, 172
GRANDSTAND = [[128, 129, 130, 131], [144, 145, 146, 147]]
PIT_BUILDING = [[132, 133, 134, 135], [148, 149, 150, 151]]
HOUSE = [[140, 141], [156, 157]]
POND = [[162, 163]]
PARKED_CAR = [[164, 165]]
TITLE_LETTERS = [list(range(224, 240)), list(range(240, 256))]  # "VELLOMAR"


class Track:
    """The map being drawn, with the start, heading, checkpoints and title."""

    def __init__(self):
        self.cells = [[GRASS] * COLUMNS for _ in range(ROWS)]
        self.title = ''
        self.cars = []            # (x, y) of cars 1..8
        self.heading = 0
        self.checkpoints = []     # (xmin, xmax, ymin, ymax) of checkpoints 1..4

    def put(self, x, y, code):
        assert 0 <= x < COLUMNS and 0 <= y < ROWS, (x, y)
        self.cells[y][x] = code

    def put_block(self, x, y, block):
        for dy, row in enumerate(block):
            for dx, code in enumerate(row):
                self.put(x + dx, y + dy, code)

    def bend(self, corner, x, y):
        self.put_block(x, y, BENDS[corner])

    def text(self):
        """The 66 lines of the track file."""
        lines = [''.join('%03d' % code for code in row) for row in self.cells]
        lines.append(self.title)
        lines += [str(x) for x, _ in self.cars]
        lines += [str(y) for _, y in self.cars]
        lines.append(str(self.heading))
        for checkpoint in self.checkpoints:
            lines += [str(value) for value in checkpoint]
        assert len(lines) == 66 and len(self.cars) == 8 and len(self.checkpoints) == 4
        return ''.join(line + '\r\n' for line in lines)


# ---------------------------------------------------------------- layout --
#
# The road's columns and rows. The loop's straights: top rows 5..6, bottom
# rows 26..27, left columns 6..7, right columns 56..57. The infield loop
# leaves the bottom straight: right arm columns 38..39, top rows 16..17, left
# arm columns 24..25.

TOP, BOTTOM, LEFT, RIGHT = 5, 26, 6, 56
LOOP_TOP, LOOP_LEFT, LOOP_RIGHT = 16, 24, 38
FINISH_X = 42
GRID_LANE = 3                      # rows 3..4, beside the top straight
GRID_FIRST, GRID_LAST = 26, 44     # columns of the grid lane


def draw_grid(t):
    """The grid lane beside the top straight, the finish line across both,
    and eight places in pairs behind it, car 1 on the road's lane."""
    for x in range(GRID_FIRST, GRID_LAST + 1):
        t.put(x, GRID_LANE, BLACK)
        t.put(x, GRID_LANE + 1, BLACK)
    t.put(GRID_FIRST, GRID_LANE, TIGHT_NW)
    t.put(GRID_LAST, GRID_LANE, TIGHT_NE)
    for y in range(GRID_LANE, TOP + 2):
        t.put(FINISH_X, y, FINISH_ACROSS)
    for rank in range(4):
        x = FINISH_X - 3 - 4 * rank
        for y in (TOP, GRID_LANE):
            t.cars.append((x, y))
            t.put(x, y, GRID_RIGHT)
            t.put(x, y + 1, GRID_RIGHT)
            t.put(x + 1, y, BLACK)
            t.put(x + 1, y + 1, BLACK)
    t.heading = 64  # right, along the top straight


def across(x0, x1, y):
    """The cell pairs of a straight on rows y and y + 1, from column x0 to x1."""
    step = 1 if x1 >= x0 else -1
    return [((x, y), (x, y + 1)) for x in range(x0, x1 + step, step)]


def down(x, y0, y1):
    """The cell pairs of a straight on columns x and x + 1, from row y0 to y1."""
    step = 1 if y1 >= y0 else -1
    return [((x, y), (x + 1, y)) for y in range(y0, y1 + step, step)]


class Straight:
    """A straight in driving order: its cell pairs across the road, the way
    along it, the ways back to the road from the verges beside the first and
    the second cell of each pair, and speed digits by position along it (a
    negative position counts from its end)."""

    def __init__(self, cells, way, back_near, back_far, digits):
        self.cells, self.way = cells, way
        self.back_near, self.back_far = back_near, back_far
        self.digits = digits


class Bend:
    """A wide bend: its corner, the top-left cell of its block and the way
    out of it."""

    def __init__(self, corner, x, y, way_out):
        self.corner, self.x, self.y, self.way_out = corner, x, y, way_out


# Digit 2 right after each bend sets the speed every bend is laid out for.
CIRCUIT = [
    Straight(across(LEFT + 3, RIGHT - 2, TOP), 'right', 'down-right', 'up-right', {2: 2}),
    Bend('ne', RIGHT - 1, TOP, 'down'),
    Straight(down(RIGHT, TOP + 3, BOTTOM - 2), 'down', 'down-right', 'down-left', {1: 2}),
    Bend('se', RIGHT - 1, BOTTOM - 1, 'left'),
    Straight(across(RIGHT - 2, LOOP_RIGHT + 3, BOTTOM), 'left', 'down-left', 'up-left', {1: 2}),
    Bend('sw', LOOP_RIGHT, BOTTOM - 1, 'up'),
    Straight(down(LOOP_RIGHT, BOTTOM - 2, LOOP_TOP + 3), 'up', 'up-right', 'up-left', {1: 2}),
    Bend('ne', LOOP_RIGHT - 1, LOOP_TOP, 'left'),
    Straight(across(LOOP_RIGHT - 2, LOOP_LEFT + 3, LOOP_TOP), 'left', 'down-left', 'up-left', {1: 2}),
    Bend('nw', LOOP_LEFT, LOOP_TOP, 'down'),
    Straight(down(LOOP_LEFT, LOOP_TOP + 3, BOTTOM - 2), 'down', 'down-right', 'down-left', {1: 2}),
    Bend('se', LOOP_LEFT - 1, BOTTOM - 1, 'left'),
    Straight(across(LOOP_LEFT - 2, LEFT + 3, BOTTOM), 'left', 'down-left', 'up-left', {1: 2}),
    Bend('sw', LEFT, BOTTOM - 1, 'up'),
    Straight(down(LEFT, BOTTOM - 2, TOP + 3), 'up', 'up-right', 'up-left', {1: 2}),
    Bend('nw', LEFT, TOP, 'right'),
]


def draw_road(t):
    for part in CIRCUIT:
        if isinstance(part, Bend):
            t.bend(part.corner, part.x, part.y)
            continue
        (_, y0), (_, y1) = part.cells[0]
        horizontal = y1 != y0
        for near, far in part.cells:
            x, y = near
            dash = (x if horizontal else y) % 2 == 0
            t.put(*near, (LANE_TOP if horizontal else LANE_LEFT) if dash else BLACK)
            t.put(*far, (LANE_BOTTOM if horizontal else LANE_RIGHT) if dash else BLACK)


def put_on_lanes(t, pair, code):
    for x, y in pair:
        t.put(x, y, code)


STEP = {'right': (1, 0), 'left': (-1, 0), 'down': (0, 1), 'up': (0, -1)}


def draw_guidance(t):
    for i, part in enumerate(CIRCUIT):
        if isinstance(part, Bend):
            # The bend's arrow goes on its first cells, which are plain road
            # in every bend, so the car turns there at the speed digit 2
            # gives it: a slower car turns short of the road out.
            before = CIRCUIT[i - 1]
            dx, dy = STEP[before.way]
            put_on_lanes(t, [(x + dx, y + dy) for x, y in before.cells[-1]], ARROW[part.way_out])
            continue
        cells = part.cells
        # Arrows along the lanes, but none on the last cells: of the cells
        # under the car, those tested last may lie behind it and would undo
        # the bend's arrow.
        for pair in cells[:-3:2]:
            put_on_lanes(t, pair, ARROW[part.way])
        for position, digit in part.digits.items():
            put_on_lanes(t, cells[position], DIGIT[digit])
        guard_verges(t, cells, part.back_near, part.back_far)


def guard_verges(t, cells, back_near, back_far, every=4, clear=1):
    """Red arrows on the rough ground either side of a straight, pointing
    forward and back towards the road. The `clear` cells at either end stay
    plain: a car rounding the bend may cut across them."""
    for i, ((x0, y0), (x1, y1)) in enumerate(cells):
        if i % every or i < clear or i >= len(cells) - clear:
            continue
        dx, dy = x1 - x0, y1 - y0
        for (x, y), arrow in (((x0 - dx, y0 - dy), back_near), ((x1 + dx, y1 + dy), back_far)):
            if t.cells[y][x] == GRASS:
                t.put(x, y, RED_ARROW[arrow])


def draw_checkpoints(t):
    t.checkpoints = [
        (FINISH_X, FINISH_X, GRID_LANE, TOP + 1),                  # the finish lane
        (RIGHT, RIGHT + 1, 16, 16),                                # the right side
        (31, 31, LOOP_TOP, LOOP_TOP + 1),                          # the infield loop
        (LEFT, LEFT + 1, 16, 16),                                  # the left side
    ]


def draw_surroundings(t):
    """The rail round the map with trees behind it, grandstands along the
    top, the title in the infield and a paddock inside the loop."""
    for x in range(COLUMNS):
        t.put(x, 0, TREE if x % 3 else PINE)
        t.put(x, ROWS - 1, PINE if x % 3 else TREE)
        t.put(x, 1, RAIL_ACROSS)
        t.put(x, ROWS - 2, RAIL_ACROSS)
    for y in range(ROWS):
        t.put(0, y, PINE if y % 2 else TREE)
        t.put(COLUMNS - 1, y, TREE if y % 2 else PINE)
        if 1 < y < ROWS - 2:
            t.put(1, y, RAIL_DOWN)
            t.put(COLUMNS - 2, y, RAIL_DOWN)
    t.put(1, 1, RAIL_TOP_LEFT)
    t.put(COLUMNS - 2, 1, RAIL_TOP_RIGHT)
    t.put(1, ROWS - 2, RAIL_BOTTOM_LEFT)
    t.put(COLUMNS - 2, ROWS - 2, RAIL_BOTTOM_RIGHT)

    for x in range(14, 46, 4):
        t.put_block(x, 0, GRANDSTAND)
    t.put(13, 1, RAIL_END_LEFT)
    t.put(46, 1, RAIL_END_RIGHT)
    t.put(FINISH_X, 2, LIGHTS)

    t.put_block(24, 10, TITLE_LETTERS)

    t.put_block(28, 21, PIT_BUILDING)
    t.put_block(28, 24, PARKED_CAR)
    t.put_block(31, 24, PARKED_CAR)
    t.put_block(34, 20, HOUSE)
    t.put_block(29, 27, POND)


def main(argv):
    if len(argv) > 2:
        sys.exit(__doc__)
    out = argv[1] if len(argv) == 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'VLTRACK1.vlt')
    t = Track()
    t.title = 'Vellomar Ring'
    draw_surroundings(t)
    draw_road(t)
    draw_guidance(t)
    draw_grid(t)
    draw_checkpoints(t)
    with open(out, 'wb') as f:
        f.write(t.text().encode('cp1252'))


if __name__ == '__main__':
    main(sys.argv)

#!/usr/bin/env python3
"""Draws the editor's built-in pictures as text pixel maps.

    python3 assets/draw_tiles.py [--preview DIR]

writes, beside this script, tilesheet.txt (the 128 x 128 sheet of 256 tiles of
8 x 8 pixels), window_icon.txt (16 x 16) and program_icon.txt (32 x 32): one
character a pixel, one line a pixel row. The build turns these maps into the
program's pictures and never runs this script, so a touch-up made by hand in a
map stays until the script is run again. With --preview it also writes
enlarged PNG pictures of the three maps into DIR, to look at.

Characters of the sheet: '#' black, '.' white, 'r' red, 'y' yellow, 'c' cyan.
The icons may use every colour of the 16-colour palette (see PALETTE) and '-'
for a transparent pixel.

The sheet, by tile code (column = code mod 16, row = code div 16):
  0..47    the road: black road on white ground, bends on quarter circles
  48..55   yellow steering arrows on black, 56..60 yellow digits 1..5
  64..87   rough ground that slows the car
  88..95   red steering arrows on rough ground
  96..255  walls: rails, kerbs, blocks, buildings, trees, signs and the title
Cyan outline squares (an empty tile) stand at the codes in EMPTY_SQUARES.
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16 colours of the sheet's palette, in palette order, with the map
# character of each.
PALETTE = [
    ('#', (0, 0, 0)),        # black
    ('M', (128, 0, 0)),      # dark red
    ('G', (0, 128, 0)),      # green
    ('O', (128, 128, 0)),    # olive
    ('N', (0, 0, 128)),      # navy
    ('P', (128, 0, 128)),    # purple
    ('T', (0, 128, 128)),    # teal
    ('+', (128, 128, 128)),  # grey
    (':', (192, 192, 192)),  # silver
    ('r', (255, 0, 0)),      # red
    ('l', (0, 255, 0)),      # lime
    ('y', (255, 255, 0)),    # yellow
    ('b', (0, 0, 255)),      # blue
    ('m', (255, 0, 255)),    # magenta
    ('c', (0, 255, 255)),    # cyan
    ('.', (255, 255, 255)),  # white
]
COLOURS = dict(PALETTE)
TRANSPARENT = '-'
SHEET_CHARS = set('#.ryc')

EMPTY_SQUARES = [0, 5, 61, 62, 63, 73, 74, *range(114, 120), 123, 124,
                 137, 139, 155, 160, 161]

T = 8  # tile size in pixels


# ---------------------------------------------------------------- tiles --

def tile(*rows):
    """A tile from eight rows of eight characters."""
    assert len(rows) == T and all(len(r) == T for r in rows), rows
    return tuple(rows)


def solid(ch):
    return tuple(ch * T for _ in range(T))


def rotate_ccw(t):
    """The tile turned a quarter turn counter-clockwise."""
    return tuple(''.join(t[x][T - 1 - y] for x in range(T)) for y in range(T))


def flip_h(t):
    return tuple(r[::-1] for r in t)


def flip_v(t):
    return tuple(reversed(t))


def recolour(t, mapping):
    return tuple(''.join(mapping.get(ch, ch) for ch in r) for r in t)


def overlay(ground, shape, ink, halo=None):
    """Draws the non-ground pixels of `shape` ('.' is ground) in `ink` over
    `ground`; with `halo`, first clears the pixels beside the shape to it."""
    out = [list(r) for r in ground]
    if halo:
        for y in range(T):
            for x in range(T):
                if shape[y][x] == '.' and any(
                        0 <= x + dx < T and 0 <= y + dy < T and shape[y + dy][x + dx] != '.'
                        for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                    out[y][x] = halo
    for y in range(T):
        for x in range(T):
            if shape[y][x] != '.':
                out[y][x] = ink
    return tuple(''.join(r) for r in out)


def cut_tiles(pixels, cols, rows):
    """Cuts a picture (a list of strings) of cols x rows tiles into tiles,
    returned as rows of tiles."""
    return [[tuple(pixels[ty * T + y][tx * T:(tx + 1) * T] for y in range(T))
             for tx in range(cols)] for ty in range(rows)]


def picture(cols, rows, colour_at):
    """A picture of cols x rows tiles whose pixel (x, y) is colour_at(x + 0.5,
    y + 0.5), the colour at the pixel's centre."""
    return [''.join(colour_at(x + 0.5, y + 0.5) for x in range(cols * T))
            for y in range(rows * T)]


def empty_square():
    inside = '.' * (T - 2)
    return tile('c' * T, *['c' + inside + 'c'] * (T - 2), 'c' * T)


# -------------------------------------------------------------- the road --
#
# The road is black, the ground around it white, and the road's edges run
# along tile borders, so a straight is a row of black tiles. Bends follow
# quarter circles centred on a tile corner: a wide bend of a road two tiles
# wide turns between an inner edge of radius one tile and an outer edge of
# radius three tiles, in a block of 3 x 3 tiles; a tight bend rounds the
# outer corner with radius one tile.
#
# A pixel belongs to a disc when its centre lies within the radius plus a
# little: on an outer edge ROUNDING keeps the end tiles of the arc, where it
# meets the straight, whole black, so arcs and straights meet without a
# notch; an inner edge takes less, so the hole stays inside its one tile.

ROUNDING = 0.7
INNER_ROUNDING = 0.3
WIDE_INNER = 1 * T
WIDE_OUTER = 3 * T


def ring(cx, cy, inner, outer):
    def colour(px, py):
        d = math.hypot(px - cx, py - cy)
        return '#' if inner + INNER_ROUNDING <= d < outer + ROUNDING else '.'
    return colour


def wide_bends():
    """The four wide bends as 3 x 3 blocks of tiles, keyed by the corner of
    the road they form: 'nw' turns from going up to going right, and so on."""
    top = cut_tiles(with_grass(picture(6, 3, ring(3 * T, 3 * T, WIDE_INNER, WIDE_OUTER))), 6, 3)
    bottom = cut_tiles(with_grass(picture(6, 3, ring(3 * T, 0, WIDE_INNER, WIDE_OUTER))), 6, 3)
    return {
        'nw': [r[0:3] for r in top], 'ne': [r[3:6] for r in top],
        'sw': [r[0:3] for r in bottom], 'se': [r[3:6] for r in bottom],
    }


def tight_bend(corner):
    """One tile rounding the outer corner of a road: black within one tile of
    the tile corner opposite `corner`."""
    cx = T if corner in ('nw', 'sw') else 0
    cy = T if corner in ('nw', 'ne') else 0

    def colour(px, py):
        return '#' if math.hypot(px - cx, py - cy) < T + ROUNDING else '.'
    return cut_tiles(with_grass(picture(1, 1, colour)), 1, 1)[0][0]


# Markings on the road, drawn white on black.
LANE_DASH_TOP = tile(  # upper half of a centre line dash of a road two tiles wide
    '########',
    '########',
    '########',
    '########',
    '########',
    '########',
    '########',
    '#......#')
FINISH_LINE = tile(  # a chequered band across a road running left to right
    '####..##',
    '####..##',
    '##..####',
    '##..####',
    '####..##',
    '####..##',
    '##..####',
    '##..####')
GRID_MARK = tile(  # a start grid place for a car facing right
    '########',
    '#.....##',
    '#.######',
    '#.######',
    '#.######',
    '#.######',
    '#.....##',
    '########')
STOP_LINE = tile(  # a white line across a road running left to right
    '###..###',
    '###..###',
    '###..###',
    '###..###',
    '###..###',
    '###..###',
    '###..###',
    '###..###')


def road_markings():
    """The twelve tiles of columns 12..15 of the road rows, as rows of tiles."""
    lane_v = rotate_ccw(LANE_DASH_TOP)  # the left half of a dash, road running up
    finish_v = rotate_ccw(FINISH_LINE)
    grid = [GRID_MARK, flip_h(GRID_MARK), rotate_ccw(GRID_MARK), rotate_ccw(rotate_ccw(rotate_ccw(GRID_MARK)))]
    return [
        [LANE_DASH_TOP, lane_v, FINISH_LINE, STOP_LINE],
        [flip_v(LANE_DASH_TOP), flip_h(lane_v), finish_v, rotate_ccw(STOP_LINE)],
        grid,
    ]


def with_grass(pixels):
    """The picture of road pieces with the dots of GRASS on its ground, none
    of them touching the road, so the pieces join rough ground without a
    seam. Beyond the picture's border the road is taken to go on as at its
    edge."""
    h, w = len(pixels), len(pixels[0])

    def road(x, y):
        return pixels[min(max(y, 0), h - 1)][min(max(x, 0), w - 1)] == '#'
    return [''.join('#' if pixels[y][x] == '#' or (GRASS[y % T][x % T] == '#' and not any(
        road(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))) else '.'
        for x in range(w)) for y in range(h)]


def put_road(sheet):
    """Rows 0..2 of the sheet. Columns 0..11 hold the bends, laid out as

        col   0    1  2  3    4    5    6  7  8  9    10   11
        row0  [ ]  sw sw sw   se   [ ]  nw nw nw+ ne  ne   white
        row1  tnw  sw sw sw+  se   se   nw nw nw+ ne  ne   tne
        row2  tsw  sw sw sw+  se   se   nw nw nw  ne   black tse

    The wide bends 'sw' (columns 1..3) and 'nw' (6..8) are whole 3 x 3
    blocks. 'se' and 'ne' share a column of black with them (marked +), so
    their blocks lack the row with the inner corner: 'se' is columns 3..5 of
    rows 1..2 under the row [tile 4, black, black], 'ne' columns 8..10 of
    rows 0..1 over [tile 41, black, black]. t.. are the tight bends, one
    tile each; columns 12..15 hold the markings."""
    bends = wide_bends()
    sheet.put_block(1, 0, bends['sw'])
    sheet.put_block(3, 1, bends['se'][1:])
    sheet.put(4, 0, bends['se'][0][0])
    sheet.put_block(6, 0, bends['nw'])
    sheet.put_block(8, 0, bends['ne'][:2])
    sheet.put(9, 2, bends['ne'][2][0])
    for (col, row), corner in (((0, 1), 'nw'), ((0, 2), 'sw'), ((11, 1), 'ne'), ((11, 2), 'se')):
        sheet.put(col, row, tight_bend(corner))
    sheet.put(11, 0, solid('.'))
    sheet.put(10, 2, solid('#'))
    sheet.put_block(12, 0, road_markings())


# ------------------------------------------------------------ the arrows --
#
# Arrow k points at heading 64 + 32k: right, up-right, up, up-left, left,
# down-left, down, down-right. Each is symmetric about its axis and carries
# its head on the tip's side of the tile centre.

ARROW_RIGHT = tile(
    '....x...',
    '....xx..',
    '....xxx.',
    '.xxxxxxx',
    '.xxxxxxx',
    '....xxx.',
    '....xx..',
    '....x...')
ARROW_UP_RIGHT = tile(
    '..xxxxxx',
    '...xxxxx',
    '....xxxx',
    '...xxxxx',
    '..xxx.xx',
    '.xxx...x',
    'xxx.....',
    'xx......')


def arrows():
    """The eight arrow shapes in heading order, 'x' on '.'."""
    straight, diagonal = ARROW_RIGHT, ARROW_UP_RIGHT
    out = []
    for _ in range(4):
        out += [straight, diagonal]
        straight, diagonal = rotate_ccw(straight), rotate_ccw(diagonal)
    return out


# ------------------------------------------------------------ the digits --

DIGITS = {
    1: ('..yy..',
        '.yyy..',
        'yyyy..',
        '..yy..',
        '..yy..',
        '..yy..',
        'yyyyyy'),
    2: ('.yyyy.',
        'yy..yy',
        '....yy',
        '...yy.',
        '..yy..',
        '.yy...',
        'yyyyyy'),
    3: ('yyyyy.',
        '....yy',
        '....yy',
        '.yyyy.',
        '....yy',
        '....yy',
        'yyyyy.'),
    4: ('...yy.',
        '..yyy.',
        '.yyyy.',
        'yy.yy.',
        'yyyyyy',
        '...yy.',
        '...yy.'),
    5: ('yyyyyy',
        'yy....',
        'yyyyy.',
        '....yy',
        '....yy',
        'yy..yy',
        '.yyyy.'),
}


def digit_tile(n):
    rows = ['#' * T] + ['#' + r.replace('.', '#') + '#' for r in DIGITS[n]]
    return tile(*rows)


# ---------------------------------------------------------- rough ground --
#
# White ground marked in black: grass, gravel and sand as sprinkled dots, and
# stripes, grids and checks for rumble strips and paving. Every pattern tiles
# with itself. GRASS is also the ground of the red arrows.

GRASS = tile(
    '........',
    '..#.....',
    '......#.',
    '........',
    '....#...',
    '#.......',
    '......#.',
    '...#....')
GRASS_2 = tile(
    '.....#..',
    '.#......',
    '........',
    '...#..#.',
    '........',
    '#.......',
    '....#...',
    '.......#')
GRAVEL = tile(
    '.#...#..',
    '....#..#',
    '#.#.....',
    '.....#.#',
    '.#.#....',
    '......#.',
    '#..#....',
    '....#.#.')
TUFTS = tile(
    '........',
    '.#.#....',
    '..#.....',
    '........',
    '.....#.#',
    '......#.',
    '........',
    '........')
PEBBLES = tile(
    '........',
    '.##.....',
    '.##..##.',
    '.....##.',
    '........',
    '..##....',
    '..##..##',
    '.......#')
BRICKS = tile(
    '########',
    '...#....',
    '...#....',
    '...#....',
    '########',
    '.......#',
    '.......#',
    '.......#')
WAVES = tile(
    '........',
    '.##.....',
    '#..#...#',
    '....###.',
    '........',
    '.##.....',
    '#..#...#',
    '....###.')
ZIGZAG = tile(
    '#...#...',
    '.#.#.#.#',
    '..#...#.',
    '........',
    '#...#...',
    '.#.#.#.#',
    '..#...#.',
    '........')


def pattern(rule):
    return tile(*[''.join('#' if rule(x, y) else '.' for x in range(T)) for y in range(T)])


def rough_ground():
    """The 22 patterns of codes 64..87 but the two empty squares, in order."""
    return [
        GRASS, GRASS_2, GRAVEL, TUFTS, PEBBLES,
        pattern(lambda x, y: (x % 4 == 0 and y % 4 == 0) or (x % 4 == 2 and y % 4 == 2)),  # sand
        pattern(lambda x, y: x % 4 == 1 and y % 4 == 1),          # even dots
        pattern(lambda x, y: (x + 2 * y) % 8 in (0, 1)),          # scattered dashes
        pattern(lambda x, y: y % 4 == 1),                         # stripes across
        pattern(lambda x, y: x % 4 == 1),                         # stripes along
        pattern(lambda x, y: (x - y) % 4 == 0),                   # diagonal stripes
        pattern(lambda x, y: (x + y) % 4 == 0),                   # the other diagonal
        pattern(lambda x, y: x % 4 == 0 or y % 4 == 0),           # grid
        pattern(lambda x, y: x % 8 == 0 or y % 8 == 0),           # paving
        pattern(lambda x, y: (x + y) % 4 == 0 or (x - y) % 4 == 0),  # lattice
        pattern(lambda x, y: (x // 2 + y // 2) % 2 == 0),         # small checks
        pattern(lambda x, y: (x // 4 + y // 4) % 2 == 0),         # large checks
        pattern(lambda x, y: y % 4 < 2),                          # rumble strip across
        pattern(lambda x, y: x % 4 < 2),                          # rumble strip along
        BRICKS, WAVES, ZIGZAG,
    ]


def red_arrows():
    """The arrows in red on rough ground: the dots of GRASS, cleared around
    the arrow; where the arrow hides too many of them, dots in the free
    corners fill in, so each keeps about as many as the ground beside it."""
    candidates = [(x, y) for g in (GRASS, GRASS_2) for y in range(T) for x in range(T) if g[y][x] == '#']
    candidates += sorted(((x, y) for y in range(T) for x in range(T)), key=lambda p: (3 * p[0] + 5 * p[1]) % 8)
    out = []
    for shape in arrows():
        t = [list(r) for r in overlay(solid('.'), shape, 'r')]

        def clear(x, y):
            return all(t[y + dy][x + dx] == '.' for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                       if 0 <= x + dx < T and 0 <= y + dy < T)
        dots = 0
        for x, y in candidates:
            if dots < 4 and clear(x, y):
                t[y][x] = '#'
                dots += 1
        out.append(tuple(''.join(r) for r in t))
    return out


# ----------------------------------------------------------------- walls --

def rail(sides):
    """A barrier running from the tile centre to each of `sides` ('l', 'r',
    'u', 'd'): a band four pixels wide, outlined."""
    lo, hi = 2, 5  # the band's first and last pixel across

    def inside(x, y):
        if lo <= x <= hi and lo <= y <= hi:
            return True
        if lo <= y <= hi and ((x < lo and 'l' in sides) or (x > hi and 'r' in sides)):
            return True
        return lo <= x <= hi and ((y < lo and 'u' in sides) or (y > hi and 'd' in sides))

    def solid_at(x, y):
        # Beyond a connected side the band goes on in the next tile.
        if x < 0 and 'l' in sides or x >= T and 'r' in sides:
            return lo <= y <= hi
        if y < 0 and 'u' in sides or y >= T and 'd' in sides:
            return lo <= x <= hi
        return 0 <= x < T and 0 <= y < T and inside(x, y)

    def colour(x, y):
        if not inside(x, y):
            return '.'
        edge = not all(solid_at(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
        return '#' if edge else '.'

    return tile(*[''.join(colour(x, y) for x in range(T)) for y in range(T)])


RAILS = ['lr', 'ud', 'rd', 'ld', 'ru', 'lu', 'r', 'l', 'd', 'u', 'lrd', 'lru', 'udr', 'udl', 'lrud']

KERB = tile(  # a kerb along a road running left to right
    '########',
    '####....',
    '####....',
    '####....',
    '####....',
    '####....',
    '####....',
    '########')
BLOCK = tile(
    '########',
    '#......#',
    '#.####.#',
    '#.#..#.#',
    '#.#..#.#',
    '#.####.#',
    '#......#',
    '########')
TYRES = tile(
    '.##..##.',
    '#..##..#',
    '#..##..#',
    '.##..##.',
    '.##..##.',
    '#..##..#',
    '#..##..#',
    '.##..##.')
TYRE = tile(
    '..####..',
    '.######.',
    '###..###',
    '##.##.##',
    '##.##.##',
    '###..###',
    '.######.',
    '..####..')
BRICK_WALL = tile(
    '###.####',
    '###.####',
    '###.####',
    '........',
    '#######.',
    '#######.',
    '#######.',
    '........')
FENCE = tile(  # a fence along a road running left to right
    '........',
    '.#...#..',
    '########',
    '.#...#..',
    '########',
    '.#...#..',
    '........',
    '........')
HAY_BALE = tile(
    '.######.',
    '#.#.#.##',
    '##.#.#.#',
    '#.#.#.##',
    '##.#.#.#',
    '#.#.#.##',
    '##.#.#.#',
    '.######.')
CRATE = tile(
    '########',
    '##....##',
    '#.#..#.#',
    '#..##..#',
    '#..##..#',
    '#.#..#.#',
    '##....##',
    '########')
CONE = tile(
    '........',
    '...##...',
    '...##...',
    '..#..#..',
    '..####..',
    '.#....#.',
    '########',
    '........')
ROCK = tile(
    '........',
    '..###...',
    '.#...##.',
    '#......#',
    '#..#...#',
    '#.....##',
    '.######.',
    '........')
BUSH = tile(
    '..##.##.',
    '.#..#..#',
    '#.......',
    '#..#...#',
    '.#....#.',
    '#...#..#',
    '.##..##.',
    '...##...')
TREE = tile(
    '..####..',
    '.#.#..#.',
    '#.#..#.#',
    '#..#...#',
    '#.#..#.#',
    '#...#..#',
    '.#.#..#.',
    '..####..')
PINE = tile(
    '...##...',
    '..####..',
    '...##...',
    '.######.',
    '..####..',
    '########',
    '...##...',
    '...##...')
CHEVRON = tile(  # a board pointing left, set at the outside of a bend
    '########',
    '###.##.#',
    '##.##.##',
    '#.##.###',
    '#.##.###',
    '##.##.##',
    '###.##.#',
    '########')
FLAG = tile(
    '#.#.#...',
    '#.#.#.#.',
    '#..#.#..',
    '#.#.#.#.',
    '#.......',
    '#.......',
    '#.......',
    '##......')
TROPHY = tile(
    '.######.',
    '#.####.#',
    '#.####.#',
    '.#.##.#.',
    '...##...',
    '...##...',
    '..####..',
    '.######.')
START_LIGHTS = tile(
    '########',
    '#.#.#.##',
    '########',
    '#.#.#.##',
    '########',
    '...##...',
    '...##...',
    '...##...')
CROWD = tile(
    '.#...#..',
    '###.###.',
    '.#...#..',
    '........',
    '...#...#',
    '..###.##',
    '...#...#',
    '........')
LAMP = tile(
    '.####...',
    '#....#..',
    '.####...',
    '..#.....',
    '..#.....',
    '..#.....',
    '..#.....',
    '.###....')

GRANDSTAND = [  # 4 x 2 tiles
    '................................',
    '.##############################.',
    '#..............................#',
    '################################',
    '#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.##',
    '################################',
    '##.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#',
    '################################',
    '#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.##',
    '################################',
    '#..............................#',
    '#.####..####..####..####..####.#',
    '#.#..#..#..#..#..#..#..#..#..#.#',
    '#.#..#..#..#..#..#..#..#..#..#.#',
    '#.#..#..#..#..#..#..#..#..#..#.#',
    '################################',
]
PIT_BUILDING = [  # 4 x 2 tiles
    '################################',
    '#..............................#',
    '################################',
    '#..............................#',
    '#.####.####.####.####.####.###.#',
    '#.#..#.#..#.#..#.#..#.#..#.#.#.#',
    '#.####.####.####.####.####.###.#',
    '#..............................#',
    '#.######.######.######.######..#',
    '#.#....#.#....#.#....#.#....#..#',
    '#.######.######.######.######..#',
    '#.#....#.#....#.#....#.#....#..#',
    '#.######.######.######.######..#',
    '#.#....#.#....#.#....#.#....#..#',
    '#.#....#.#....#.#....#.#....#..#',
    '################################',
]
HOUSE = [  # 2 x 2 tiles, a hipped roof seen from above
    '................',
    '.##############.',
    '.##..........##.',
    '.#.#........#.#.',
    '.#..#......#..#.',
    '.#...#....#...#.',
    '.#....####....#.',
    '.#....#..#....#.',
    '.#....#..#....#.',
    '.#....####....#.',
    '.#...#....#...#.',
    '.#..#......#..#.',
    '.#.#........#.#.',
    '.##..........##.',
    '.##############.',
    '................',
]
POND = [  # 2 x 1 tiles
    '..############..',
    '.#............#.',
    '#...##....##...#',
    '#..#..#..#..#..#',
    '#..............#',
    '#......##......#',
    '.#....#..#....#.',
    '..############..',
]
CAR = [  # 2 x 1 tiles, a parked car seen from above
    '..##......##....',
    '.############...',
    '#....#.....###..',
    '#....#......###.',
    '#....#......###.',
    '#....#.....###..',
    '.############...',
    '..##......##....',
]


# ---------------------------------------------------------------- glyphs --
#
# A 5 x 7 font for signs along the track, black on white; the title
# lettering is drawn from the same font, enlarged.

FONT = {
    '0': ('.###.', '#...#', '#..##', '#.#.#', '##..#', '#...#', '.###.'),
    '1': ('..#..', '.##..', '..#..', '..#..', '..#..', '..#..', '.###.'),
    '2': ('.###.', '#...#', '....#', '...#.', '..#..', '.#...', '#####'),
    '3': ('#####', '...#.', '..#..', '...#.', '....#', '#...#', '.###.'),
    '4': ('...#.', '..##.', '.#.#.', '#..#.', '#####', '...#.', '...#.'),
    '5': ('#####', '#....', '####.', '....#', '....#', '#...#', '.###.'),
    '6': ('..##.', '.#...', '#....', '####.', '#...#', '#...#', '.###.'),
    '7': ('#####', '....#', '...#.', '..#..', '.#...', '.#...', '.#...'),
    '8': ('.###.', '#...#', '#...#', '.###.', '#...#', '#...#', '.###.'),
    '9': ('.###.', '#...#', '#...#', '.####', '....#', '...#.', '.##..'),
    'A': ('.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'),
    'B': ('####.', '#...#', '#...#', '####.', '#...#', '#...#', '####.'),
    'C': ('.###.', '#...#', '#....', '#....', '#....', '#...#', '.###.'),
    'D': ('###..', '#..#.', '#...#', '#...#', '#...#', '#..#.', '###..'),
    'E': ('#####', '#....', '#....', '####.', '#....', '#....', '#####'),
    'F': ('#####', '#....', '#....', '####.', '#....', '#....', '#....'),
    'G': ('.###.', '#...#', '#....', '#.###', '#...#', '#...#', '.####'),
    'H': ('#...#', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'),
    'I': ('.###.', '..#..', '..#..', '..#..', '..#..', '..#..', '.###.'),
    'J': ('..###', '...#.', '...#.', '...#.', '...#.', '#..#.', '.##..'),
    'K': ('#...#', '#..#.', '#.#..', '##...', '#.#..', '#..#.', '#...#'),
    'L': ('#....', '#....', '#....', '#....', '#....', '#....', '#####'),
    'M': ('#...#', '##.##', '#.#.#', '#.#.#', '#...#', '#...#', '#...#'),
    'N': ('#...#', '#...#', '##..#', '#.#.#', '#..##', '#...#', '#...#'),
    'O': ('.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'),
    'P': ('####.', '#...#', '#...#', '####.', '#....', '#....', '#....'),
    'Q': ('.###.', '#...#', '#...#', '#...#', '#.#.#', '#..#.', '.##.#'),
    'R': ('####.', '#...#', '#...#', '####.', '#.#..', '#..#.', '#...#'),
    'S': ('.####', '#....', '#....', '.###.', '....#', '....#', '####.'),
    'T': ('#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'),
    'U': ('#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'),
    'V': ('#...#', '#...#', '#...#', '#...#', '#...#', '.#.#.', '..#..'),
    'W': ('#...#', '#...#', '#...#', '#.#.#', '#.#.#', '#.#.#', '.#.#.'),
    'X': ('#...#', '#...#', '.#.#.', '..#..', '.#.#.', '#...#', '#...#'),
    'Y': ('#...#', '#...#', '.#.#.', '..#..', '..#..', '..#..', '..#..'),
    'Z': ('#####', '....#', '...#.', '..#..', '.#...', '#....', '#####'),
    '!': ('..#..', '..#..', '..#..', '..#..', '..#..', '.....', '..#..'),
    '?': ('.###.', '#...#', '....#', '...#.', '..#..', '.....', '..#..'),
    '.': ('.....', '.....', '.....', '.....', '.....', '.##..', '.##..'),
    ',': ('.....', '.....', '.....', '.....', '.##..', '..#..', '.#...'),
    ':': ('.....', '.##..', '.##..', '.....', '.##..', '.##..', '.....'),
    '-': ('.....', '.....', '.....', '#####', '.....', '.....', '.....'),
    '+': ('.....', '..#..', '..#..', '#####', '..#..', '..#..', '.....'),
    '/': ('....#', '....#', '...#.', '..#..', '.#...', '#....', '#....'),
    '(': ('...#.', '..#..', '.#...', '.#...', '.#...', '..#..', '...#.'),
    ')': ('.#...', '..#..', '...#.', '...#.', '...#.', '..#..', '.#...'),
    '#': ('.#.#.', '.#.#.', '#####', '.#.#.', '#####', '.#.#.', '.#.#.'),
    '&': ('.##..', '#..#.', '#.#..', '.#...', '#.#.#', '#..#.', '.##.#'),
}
GLYPHS = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!?.,:-+/()#&'


def glyph_tile(ch):
    return tile(*['.' + r + '..' for r in FONT[ch]], '........')


def title_lettering(text):
    """The text in block letters two tiles high and two tiles wide each:
    the font enlarged twice, white inside a black outline, with a shadow."""
    width, height = 2 * T * len(text), 2 * T
    # The L takes a serif, so that no tile of the block is left empty: a
    # wall must never look like plain ground.
    font = dict(FONT, L=('##...',) + FONT['L'][1:])
    body = set()
    for i, ch in enumerate(text):
        for gy, row in enumerate(font[ch]):
            for gx, px in enumerate(row):
                if px == '#':
                    for dx in (0, 1):
                        for dy in (0, 1):
                            body.add((i * 2 * T + 3 + 2 * gx + dx, 1 + 2 * gy + dy))
    outline = {(x + dx, y + dy) for x, y in body for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
    shadow = {(x + 1, y + 1) for x, y in outline}

    def colour(x, y):
        if (x, y) in body:
            return '.'
        return '#' if (x, y) in outline or (x, y) in shadow else '.'
    return [''.join(colour(x, y) for x in range(width)) for y in range(height)]


# ----------------------------------------------------------------- icons --

def game_pad_body(x, y, left, top, width, height):
    """Whether pixel centre (x, y) lies on a game pad filling the box: a
    rounded body with two handles below it."""
    u, v = (x - left) / width, (y - top) / height  # 0..1 across the box
    if not (0 <= u <= 1 and 0 <= v <= 1):
        return False
    body = 0.08 <= v <= 0.62 and math.hypot(max(0, abs(u - 0.5) - 0.32) / 0.18,
                                            max(0, abs(v - 0.35) - 0.12) / 0.27) <= 1
    handle = any(math.hypot((u - hx) / 0.19, (v - 0.66) / 0.34) <= 1 for hx in (0.2, 0.8))
    return body or handle


WINDOW_PAD = [  # the window icon's game pad, 'o' its controls, before the outline
    '................',
    '................',
    '................',
    '................',
    '....########....',
    '..############..',
    '.###o######o###.',
    '.##ooo#######o#.',
    '.###o######o###.',
    '.##############.',
    '.#####....#####.',
    '.####......####.',
    '..###......###..',
    '................',
    '................',
    '................',
]


def window_icon():
    """16 x 16: the black game pad of WINDOW_PAD, its controls in white,
    outlined in white on a transparent ground."""
    size = len(WINDOW_PAD)

    def body(x, y):
        return 0 <= x < size and 0 <= y < size and WINDOW_PAD[y][x] in '#o'

    def colour(x, y):
        if body(x, y):
            return '#' if WINDOW_PAD[y][x] == '#' else '.'
        return '.' if any(body(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)) else TRANSPARENT
    return [''.join(colour(x, y) for x in range(size)) for y in range(size)]


def program_icon():
    """32 x 32: a grey game pad with coloured buttons on a black plate with
    rounded corners."""
    size = 32

    def colour(x, y):
        cx, cy = x + 0.5, y + 0.5
        corner = math.hypot(max(0, abs(cx - 16) - 12), max(0, abs(cy - 16) - 12))
        if corner > 4:
            return TRANSPARENT
        if not game_pad_body(cx, cy, 2, 7, 28, 19):
            return '#'
        if not all(game_pad_body(cx + dx, cy + dy, 2, 7, 28, 19) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            return '+'
        # the cross of the direction pad
        if (abs(cx - 9) <= 1 and abs(cy - 13) <= 3) or (abs(cy - 13) <= 1 and abs(cx - 9) <= 3):
            return '#'
        for bx, by, ink in ((23, 10.5, 'y'), (20.5, 13, 'b'), (25.5, 13, 'r'), (23, 15.5, 'l')):
            if math.hypot(cx - bx, cy - by) <= 1.3:
                return ink
        if abs(cy - 16.5) <= 0.5 and (13 <= cx <= 15 or 17 <= cx <= 19):
            return '+'
        return ':'
    return [''.join(colour(x, y) for x in range(size)) for y in range(size)]


# ----------------------------------------------------------------- sheet --

class Sheet:
    """The 256 tiles by code; a tile is put once."""

    def __init__(self):
        self.tiles = {}

    def put(self, col, row, t):
        code = row * 16 + col
        assert 0 <= col < 16 and 0 <= row < 16, (col, row)
        assert self.tiles.get(code, t) == t, f'tile {code} drawn twice, differently'
        self.tiles[code] = t

    def put_code(self, code, t):
        self.put(code % 16, code // 16, t)

    def put_block(self, col, row, block):
        for dy, tiles in enumerate(block):
            for dx, t in enumerate(tiles):
                self.put(col + dx, row + dy, t)

    def put_picture(self, col, row, pixels):
        self.put_block(col, row, cut_tiles(pixels, len(pixels[0]) // T, len(pixels) // T))

    def put_run(self, code, tiles):
        for i, t in enumerate(tiles):
            while code in self.tiles:
                code += 1
            self.put_code(code, t)
            code += 1

    def text(self):
        missing = [c for c in range(256) if c not in self.tiles]
        assert not missing, f'tiles not drawn: {missing}'
        return [''.join(self.tiles[(y // T) * 16 + x // T][y % T][x % T] for x in range(128))
                for y in range(128)]


def striped_board():
    return tile(*[''.join('#' if x in (0, T - 1) or y in (0, T - 1) or (x + y) % 4 < 2 else '.'
                          for x in range(T)) for y in range(T)])


DIAGONAL_RAIL = tile(  # a rail from the top left to the bottom right
    '##......',
    '#.#.....',
    '.#.#....',
    '..#.#...',
    '...#.#..',
    '....#.#.',
    '.....#.#',
    '......##')
ADVERT = tile(
    '########',
    '#......#',
    '#.####.#',
    '#......#',
    '#.###..#',
    '#......#',
    '########',
    '.#....#.')


def draw_sheet():
    sheet = Sheet()
    for code in EMPTY_SQUARES:
        sheet.put_code(code, empty_square())
    put_road(sheet)
    sheet.put_run(48, [recolour(a, {'x': 'y', '.': '#'}) for a in arrows()])
    sheet.put_run(56, [digit_tile(n) for n in range(1, 6)])
    sheet.put_run(64, rough_ground())
    sheet.put_run(88, red_arrows())

    # Walls: the pictures of several tiles first, the single tiles around them.
    sheet.put_picture(0, 8, GRANDSTAND)
    sheet.put_picture(4, 8, PIT_BUILDING)
    sheet.put_picture(12, 8, HOUSE)
    sheet.put_picture(2, 10, POND)
    sheet.put_picture(4, 10, CAR)
    walls = [rail(s) for s in RAILS] + [DIAGONAL_RAIL, flip_h(DIAGONAL_RAIL)]
    walls += [KERB, rotate_ccw(KERB), FENCE, rotate_ccw(FENCE), BLOCK, BRICK_WALL, TYRES, TYRE,
              HAY_BALE, CRATE, striped_board(), CHEVRON, flip_h(CHEVRON), rotate_ccw(flip_h(CHEVRON)),
              rotate_ccw(CHEVRON), CONE, ROCK, BUSH, TREE, PINE, FLAG, TROPHY, START_LIGHTS, CROWD,
              LAMP, ADVERT]
    sheet.put_run(96, walls)
    sheet.put_run(176, [glyph_tile(ch) for ch in GLYPHS])
    sheet.put_picture(0, 14, title_lettering('VELLOMAR'))
    return sheet


# ---------------------------------------------------------------- output --

def write_map(name, rows):
    with open(os.path.join(HERE, name), 'w', newline='\n') as f:
        f.write('\n'.join(rows) + '\n')


def write_png(path, rows, scale, grid=0):
    """Writes a map enlarged `scale` times; with `grid`, a faint line every
    `grid` map pixels. Transparent pixels show as a grey chequer."""
    out = []
    for y in range(len(rows) * scale):
        line = bytearray()
        for x in range(len(rows[0]) * scale):
            ch = rows[y // scale][x // scale]
            if ch == TRANSPARENT:
                rgb = (200, 200, 200) if (x // 4 + y // 4) % 2 else (240, 240, 240)
            else:
                rgb = COLOURS[ch]
            if grid and (x % (grid * scale) == 0 or y % (grid * scale) == 0):
                rgb = tuple((3 * c + 160) // 4 for c in rgb)
            line += bytes(rgb)
        out.append(bytes(line))
    width, height = len(rows[0]) * scale, len(rows) * scale

    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data))
    raw = b''.join(b'\0' + line for line in out)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main(argv):
    sheet = draw_sheet().text()
    assert all(set(r) <= SHEET_CHARS for r in sheet)
    icons = {'window_icon.txt': window_icon(), 'program_icon.txt': program_icon()}
    write_map('tilesheet.txt', sheet)
    for name, rows in icons.items():
        write_map(name, rows)
    if len(argv) == 3 and argv[1] == '--preview':
        os.makedirs(argv[2], exist_ok=True)
        write_png(os.path.join(argv[2], 'tilesheet.png'), sheet, 6, grid=T)
        for name, rows in icons.items():
            write_png(os.path.join(argv[2], name.replace('.txt', '.png')), rows, 12)
    elif len(argv) != 1:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv)

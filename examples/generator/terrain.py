"""The land of the example: a mountain valley, and the maps that a GIS would derive from it.

A map is a dictionary from (row, column) to a value; a cell that it lacks has no data.
"""
import heapq
import math
import random

COLUMNS, ROWS, CELL_SIZE = 64, 80, 250  # m
GLACIER, WEST_BRANCH, EAST_BRANCH, LAKE_BASIN, SIDE_VALLEY, LOWER_VALLEY = range(1, 7)
FOREST, PASTURE, ROCK = 1, 2, 3
LOAM, STONY_LOAM, DEBRIS = 1, 2, 3
ICE, FIRN = 1, 2
LAKE_LEVEL = 1425  # m above sea level

# The beds of the streams, downhill: km east, km north, m above sea level.
STREAMS = [
    [(3.6, 3.0, 3000), (4.6, 5.2, 2450), (5.4, 7.4, 1850), (7.2, 9.6, 1500), (7.6, 11.0, 1405),
     (8.2, 13.2, 1385), (8.0, 15.2, 1100), (9.2, 17.2, 860), (9.6, 21.0, 660)],
    [(11.8, 3.2, 2600), (10.4, 5.6, 2000), (8.9, 7.8, 1680), (7.2, 9.6, 1500)],
    [(13.2, 9.4, 2200), (12.6, 12.6, 1550), (11.2, 15.2, 1100), (9.2, 17.2, 860)],
    [(7.6, 3.4, 2750), (8.2, 5.8, 2150), (8.9, 7.8, 1680)],
    [(2.6, 8.6, 2400), (5.4, 7.4, 1850)],
    [(3.4, 12.6, 2050), (5.4, 14.6, 1500), (8.0, 15.2, 1100)],
    # The neighbouring valleys, which shape the divide.
    [(1.4, -0.6, 2800), (-0.2, 4.4, 2450), (-1.6, 9.0, 2000), (0.0, 16.0, 1300), (4.0, 21.0, 900)],
    [(14.4, -0.4, 2400), (16.2, 4.6, 2050), (17.4, 9.0, 1700), (16.6, 16.0, 1100), (14.5, 21.0, 800)],
    [(1.4, -0.6, 2800), (5.6, -0.2, 2700), (9.0, -1.8, 2600), (14.4, -0.4, 2400)],
]
# Where each subbasin ends, in km; a subbasin comes before those that drain into it.
GAUGES = {LOWER_VALLEY: (9.4, 18.4), SIDE_VALLEY: (10.2, 16.2), LAKE_BASIN: (8.2, 13.2),
          EAST_BRANCH: (8.0, 8.7), WEST_BRANCH: (6.4, 8.6), GLACIER: (4.6, 5.2)}

_chance = random.Random(4)
_LATTICE = [[_chance.uniform(-1, 1) for _ in range(64)] for _ in range(64)]


def blend(a, b, share):
    return a + (b - a) * share


def noise(x, y):
    """A smooth random surface between -1 and 1, with features of size 1."""
    i, j = math.floor(x), math.floor(y)
    u, v = (t * t * (3 - 2 * t) for t in (x - i, y - j))
    south, north = (blend(row[i % 64], row[(i + 1) % 64], u)
                    for row in (_LATTICE[j % 64], _LATTICE[(j + 1) % 64]))
    return blend(south, north, v)


def altitude(x, y):
    """Metres above sea level at a place in km: valley sides that rise until they meet in ridges."""
    x, y = x + 0.3 * noise(x / 1.5, y / 1.5), y + 0.3 * noise(x / 1.5 + 20, y / 1.5)
    crags = sum((0.4 - abs(noise(x / size + 9, y / size))) * size for size in (2.4, 1.2, 0.6))
    heights = []
    for stream in STREAMS:
        for (x0, y0, z0), (x1, y1, z1) in zip(stream, stream[1:]):
            dx, dy = x1 - x0, y1 - y0
            along = min(1, max(0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
            distance = math.hypot(x - x0 - along * dx, y - y0 - along * dy)
            bed = blend(z0, z1, along)
            steepness = 0.24 * (4300 - bed)  # high valleys are shallow
            rise = math.hypot(distance, 0.7) - 0.7
            heights.append(bed + rise * steepness + min(rise, 1) * 130 * crags)
    return min(heights)


def place(cell):
    """The centre of a cell in km."""
    row, column = cell
    return (column + 0.5) * CELL_SIZE / 1000, (ROWS - row - 0.5) * CELL_SIZE / 1000


def neighbours(cell):
    row, column = cell
    return [(r, c) for r in (row - 1, row, row + 1) for c in (column - 1, column, column + 1)
            if 0 <= r < ROWS and 0 <= c < COLUMNS and (r, c) != cell]


class Drainage:
    """The way of the water, found by flooding the terrain from its edge (Barnes et al. 2014)."""

    def __init__(self, elevation):
        self.elevation = elevation
        self.below = {}  # each cell comes after the one that it drains into
        edge = {cell for cell in elevation if len(neighbours(cell)) < 8}
        reached = set(edge)
        shore = sorted((elevation[cell], cell) for cell in edge)
        while shore:
            _, cell = heapq.heappop(shore)
            flooded = [other for other in neighbours(cell) if other in self.below]
            self.below[cell] = None if cell in edge else max(
                flooded, key=lambda other: (elevation[cell] - elevation[other]) / math.dist(cell, other))
            for other in set(neighbours(cell)) - reached:
                reached.add(other)
                heapq.heappush(shore, (elevation[other], other))

        self.cells_drained = dict.fromkeys(elevation, 1)
        for cell in reversed(self.below):
            if self.below[cell]:
                self.cells_drained[self.below[cell]] += self.cells_drained[cell]

    def step(self, cell):
        """The metres from a cell to the one below it, and the slope between them."""
        length = CELL_SIZE * math.dist(cell, self.below[cell])
        return length, max(0.005, (self.elevation[cell] - self.elevation[self.below[cell]]) / length)

    def stream_near(self, point):
        near = (cell for cell in self.elevation if math.dist(place(cell), point) < 0.4)
        return max(near, key=self.cells_drained.get)

    def subbasins(self):
        """The maps of the subbasin codes and of the seconds of flow to each subbasin's outlet."""
        zones = {self.stream_near(point): code for code, point in GAUGES.items()}
        seconds = dict.fromkeys(zones, 60)
        for cell, below in self.below.items():
            if cell not in zones and below in zones:
                length, slope = self.step(cell)
                speed = min(2, 0.5 * math.sqrt(slope) * self.cells_drained[cell] ** 0.4)
                zones[cell], seconds[cell] = zones[below], seconds[below] + round(length / speed)
        return zones, seconds

    def topographic_index(self, cell):
        """ln(a / tan b) of Beven and Kirkby (1979). A stream does not wet its whole cell."""
        return math.log(min(self.cells_drained[cell], 30) * CELL_SIZE / self.step(cell)[1])


def make_maps():
    """All input grids, by the name of their file."""
    cells = [(row, column) for row in range(ROWS) for column in range(COLUMNS)]
    elevation = {cell: round(altitude(*place(cell))) for cell in cells}
    drainage = Drainage(elevation)
    zones, flow_times = drainage.subbasins()
    maps = dict(elevation=elevation, subbasins=zones, flow_times=flow_times, landuse={}, soils={},
                topographic_index={}, glacier={}, lake={}, lake_depth={})
    for cell, zone in zones.items():
        x, y = place(cell)
        belt = elevation[cell] + 220 * noise(x * 1.3, y * 1.3 + 30)
        is_floor = drainage.step(cell)[1] < 0.15
        maps["landuse"][cell] = ROCK if belt > 2550 else PASTURE if belt > 1950 or is_floor else FOREST
        maps["soils"][cell] = DEBRIS if belt > 2450 else LOAM if is_floor or belt < 1300 else STONY_LOAM
        maps["topographic_index"][cell] = round(drainage.topographic_index(cell), 1)
        if zone == GLACIER:
            maps["glacier"][cell] = FIRN if elevation[cell] > 3000 else ICE
        if zone == LAKE_BASIN and elevation[cell] < LAKE_LEVEL:
            maps["lake"][cell], maps["lake_depth"][cell] = 1, LAKE_LEVEL - elevation[cell]
    return maps


def resample(maps, columns):
    """The same land on a raster of any width, each grid as a list of rows."""
    scale = COLUMNS / columns
    rows = int(ROWS / scale)
    # The position of each new row and column on the first raster. The lower-left corner stays.
    row_places = [ROWS - (rows - row - 0.5) * scale for row in range(rows)]
    column_places = [(column + 0.5) * scale for column in range(columns)]
    grids = {name: [[values.get((int(r), int(c))) for c in column_places] for r in row_places]
             for name, values in maps.items()}

    def between(position, count):
        first = min(max(int(position - 0.5), 0), count - 2)
        return first, position - 0.5 - first

    elevation = maps["elevation"]
    across = [between(c, COLUMNS) for c in column_places]
    for r, heights, lake in zip(row_places, grids["elevation"], grids["lake"]):
        row, down = between(r, ROWS)
        profile = [blend(elevation[row, c], elevation[row + 1, c], down) for c in range(COLUMNS)]
        for column, (c, right) in enumerate(across):
            if not lake[column]:  # the bed of the lake must match its depths
                heights[column] = round(blend(profile[c], profile[c + 1], right), 1)
    return grids

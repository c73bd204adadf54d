#!/usr/bin/python3
"""Writes the files that docs/first-basin.md starts from, for a small basin of one of two kinds.

  grid      weather on a lattice of points, flow directions as powers of two clockwise from
            east, dates as YYYY-MM-DD
  stations  weather at three stations, flow directions 1 to 8 anticlockwise from north-east,
            negative where the water leaves the map, dates as dd/mm/yyyy

The discharge comes from a small bucket model of its own, not from Zoravi.
"""
import argparse
import csv
import datetime
import math
import os

import numpy as np

SIZE = 500.0                    # m
ROWS, COLS = 30, 24
WEST, SOUTH = 600000.0, 200000.0
FIRST_DAY, DAYS = datetime.date(2015, 1, 1), 4 * 365
NEIGHBOURS = [(0, 1), (1, 1), (1, 0), (1, -1), (0, -1), (-1, -1), (-1, 0), (-1, 1)]
POWERS = [1, 2, 4, 8, 16, 32, 64, 128]           # the same order: east, then clockwise
ANTICLOCKWISE = {(-1, 1): 1, (-1, 0): 2, (-1, -1): 3, (0, -1): 4, (1, -1): 5, (1, 0): 6,
                 (1, 1): 7, (0, 1): 8}


def terrain(random):
    """A valley that drains south to the middle of the bottom row, inside an oval outline."""
    scale = 500.0 / SIZE
    r, c = np.mgrid[0:ROWS, 0:COLS].astype(float) / scale        # in cells of 500 m
    rows, cols = ROWS / scale, COLS / scale
    river = cols / 2 + 2.0 * np.sin(r / 5.0)
    side = np.abs(c - river)
    dem = 450 + 18.0 * (rows - 1 - r) + 22.0 * side ** 1.3 + 6.0 * np.sin(c / 2.0) * side
    inside = ((r - rows / 2) / (rows / 2 + 0.5)) ** 2 + ((c - cols / 2) / (cols / 2)) ** 2 < 1.0
    inside[ROWS - 1, int(round(river[-1, 0] * scale))] = True
    dem = np.where(inside, dem, np.nan)
    return dem


def directions(dem):
    """The steepest way down from each cell, as (dr, dc), or None off the map at the outlet."""
    way = {}
    rows, cols = dem.shape
    for r, c in zip(*np.where(~np.isnan(dem))):
        best, drop = None, 0.0
        for dr, dc in NEIGHBOURS:
            rr, cc = r + dr, c + dc
            if 0 <= rr < rows and 0 <= cc < cols and not np.isnan(dem[rr, cc]):
                d = (dem[r, c] - dem[rr, cc]) / (math.hypot(dr, dc) * SIZE)
                if d > drop:
                    best, drop = (dr, dc), d
        way[r, c] = best if best else (1, 0)       # the outlet: south, off the map
    return way


def area_above(dem, way):
    count = {cell: 1 for cell in way}
    for cell in sorted(way, key=lambda cell: -dem[cell]):
        dr, dc = way[cell]
        below = (cell[0] + dr, cell[1] + dc)
        if below in count:
            count[below] += count[cell]
    return count


def write_grid(path, cells, fmt):
    with open(path, "w") as f:
        f.write(f"ncols {COLS}\nnrows {ROWS}\nxllcorner {WEST:.0f}\nyllcorner {SOUTH:.0f}\n")
        f.write(f"cellsize {SIZE:.0f}\nNODATA_value -9999\n")
        np.savetxt(f, np.where(np.isnan(cells), -9999, cells), fmt=fmt)


def centre(r, c):
    return WEST + (c + 0.5) * SIZE, SOUTH + (ROWS - r - 0.5) * SIZE


def weather(random, heights):
    """Daily temperature and precipitation at points of the given heights."""
    days = np.arange(DAYS)
    season = -9.0 * np.cos(2 * math.pi * (days - 15) / 365.25)
    spell = np.convolve(random.normal(0, 2.5, DAYS), np.ones(3) / 3, mode="same")
    temperature = (9.0 + season + spell)[:, None] - 0.0065 * (heights[None, :] - 500)
    temperature += random.normal(0, 0.4, temperature.shape)
    wet = random.random(DAYS) < 0.4
    amount = np.where(wet, random.gamma(0.8, 9.0, DAYS), 0.0)
    precipitation = amount[:, None] * (1 + 0.0006 * (heights[None, :] - 500))
    precipitation *= random.uniform(0.8, 1.2, precipitation.shape)
    return temperature, np.round(precipitation, 1)


def bucket(temperature, precipitation):
    """Discharge in mm per day from basin means: degree-day snow, a soil store, two reservoirs."""
    snow = soil = fast = slow = 0.0
    q = []
    for day, (t, p) in enumerate(zip(temperature, precipitation)):
        if t < 0.5:
            snow += p
            p = 0.0
        melt = min(snow, max(t, 0) * 3.0)
        snow -= melt
        water = p + melt
        pet = max(0.0, 0.25 * (t + 3)) * (1.4 + math.sin(2 * math.pi * (day - 100) / 365.25))
        soil += water
        et = min(soil, pet * min(1.0, soil / 120))
        soil -= et
        excess = max(0.0, soil - 150)
        soil -= excess
        recharge = 0.012 * soil
        soil -= recharge
        fast += excess * 0.7 + 0.3 * water * (soil / 150) ** 2
        slow += recharge + 0.3 * excess
        out = 0.3 * fast + 0.02 * slow
        fast *= 0.7
        slow *= 0.98
        q.append(out)
    return np.array(q)


def main():
    global ROWS, COLS, DAYS, SIZE
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=["grid", "stations"])
    parser.add_argument("folder", help="the files go to FOLDER/data")
    parser.add_argument("--scale", type=int, default=1,
                        help="make the cells this many times smaller in each direction")
    parser.add_argument("--years", type=int, default=DAYS // 365)
    arguments = parser.parse_args()
    ROWS, COLS, DAYS = ROWS * arguments.scale, COLS * arguments.scale, 365 * arguments.years
    SIZE /= arguments.scale
    random = np.random.default_rng(22 if arguments.kind == "grid" else 23)
    data = os.path.join(arguments.folder, "data")
    os.makedirs(data, exist_ok=True)

    dem = terrain(random)
    way = directions(dem)
    if arguments.kind == "grid":
        codes = {cell: POWERS[NEIGHBOURS.index(step)] for cell, step in way.items()}
    else:
        codes = {cell: ANTICLOCKWISE[step] for cell, step in way.items()}
        for (r, c), (dr, dc) in way.items():
            rr, cc = r + dr, c + dc
            if not (0 <= rr < ROWS and 0 <= cc < COLS) or np.isnan(dem[rr, cc]):
                codes[r, c] = -codes[r, c]
    fdir = np.full(dem.shape, np.nan)
    for cell, code in codes.items():
        fdir[cell] = code
    write_grid(os.path.join(data, "dem.asc"), dem, "%.1f")
    write_grid(os.path.join(data, "flowdir.asc"), fdir, "%.0f")
    cover = np.where(dem > 900, 332, np.where(dem > 650, 311, 231)).astype(float)
    write_grid(os.path.join(data, "landcover.asc"), np.where(np.isnan(dem), np.nan, cover), "%.0f")

    # Two gauges on the river, the upper one nested in the lower, given a cell off the river and
    # with published areas a percent off, as they come.
    cells = area_above(dem, way)
    outlet = max(cells, key=cells.get)
    upper = outlet
    while cells[upper] > 0.45 * cells[outlet]:
        upper = next(cell for cell, step in way.items()
                     if (cell[0] + step[0], cell[1] + step[1]) == upper
                     and cells[cell] == max(cells[c] for c, s in way.items()
                                            if (c[0] + s[0], c[1] + s[1]) == upper))
    with open(os.path.join(data, "gauges.csv"), "w", newline="") as f:
        table = csv.writer(f)
        table.writerow(["name", "x", "y", "area_km2"])
        for name, (r, c) in (("Upper", upper), ("Lower", outlet)):
            x, y = centre(r, c)
            table.writerow([name, f"{x + 0.4 * SIZE:.0f}", f"{y + 0.3 * SIZE:.0f}",
                            f"{cells[r, c] * SIZE ** 2 / 1e6 * 1.01:.2f}"])

    if arguments.kind == "grid":
        xs = WEST - 2000 + 4000 * np.arange(5)
        ys = SOUTH - 2000 + 4000 * np.arange(5)[::-1]
        points = [(f"{i}", x, y) for i, (y, x) in enumerate((y, x) for y in ys for x in xs)]
        heights = np.array([500 + 0.03 * (y - SOUTH) for _, _, y in points])
    else:
        points = [("north", WEST + 6200, SOUTH + 13100), ("valley", WEST + 5800, SOUTH + 900),
                  ("ridge", WEST + 10800, SOUTH + 7300)]
        heights = np.array([890.0, 470.0, 1010.0])
    with open(os.path.join(data, "points.csv"), "w", newline="") as f:
        table = csv.writer(f)
        table.writerow(["id", "x", "y", "elevation"])
        for (name, x, y), z in zip(points, heights):
            table.writerow([name, f"{x:.0f}", f"{y:.0f}", f"{z:.0f}"])

    temperature, precipitation = weather(random, heights)
    dates = [FIRST_DAY + datetime.timedelta(days=d) for d in range(DAYS)]
    form = "%Y-%m-%d" if arguments.kind == "grid" else "%d/%m/%Y"
    for name, values, fmt in (("temperature", temperature, "%.1f"),
                              ("precipitation", precipitation, "%.1f")):
        with open(os.path.join(data, f"{name}.csv"), "w", newline="") as f:
            table = csv.writer(f)
            table.writerow(["date"] + [p[0] for p in points])
            for date, row in zip(dates, values):
                table.writerow([date.strftime(form)] + [fmt % v for v in row])

    # The bucket takes the weather of the points near the basin's own heights.
    mean_height = np.nanmean(dem)
    weight = 1 / (1 + np.abs(heights - mean_height))
    t = (temperature * weight).sum(axis=1) / weight.sum()
    p = (precipitation * weight).sum(axis=1) / weight.sum()
    q_mm = bucket(t, p)
    with open(os.path.join(data, "discharge.csv"), "w", newline="") as f:
        table = csv.writer(f)
        table.writerow(["date", "Upper", "Lower"])
        for d, (date, q) in enumerate(zip(dates, q_mm)):
            flows = [q * 1.05 * cells[upper], q * cells[outlet]]
            m3s = ["" if (d % 97 == 50 and k == 0) else "%.3f" % (f * SIZE ** 2 / 1e3 / 86400)
                   for k, f in enumerate(flows)]
            table.writerow([date.strftime(form)] + m3s)
    print(f"{arguments.kind}: {len(way)} cells of {SIZE:.0f} m, {len(points)} weather points, "
          f"{DAYS} days, gauges at {upper} and {outlet}")


if __name__ == "__main__":
    main()

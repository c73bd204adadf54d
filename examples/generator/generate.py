#!/usr/bin/env python3
"""Writes the input files of the example valley, by default as they are in examples/valley/input."""
import argparse
import datetime
from pathlib import Path

import gauge
import terrain
import weather

NODATA = -9999
WEST, SOUTH = 640000, 150000  # m, the lower-left corner
FIRST_DAY, DAYS = datetime.date(2020, 10, 1), 1095
UNITS = dict(temperature="deg C", precipitation="mm per step", wind_speed="m/s",
             air_humidity="0 to 1", global_radiation="Wh/m2 per step", sunshine_duration="0 to 1")
DATE_COLUMNS = ["YY", "MM", "DD", "HH"]


def write_table(path, *parts):
    with path.open("w") as file:
        for rows in parts:
            for row in rows:
                print(*(NODATA if value is None else value for value in row), file=file)


def dated(skies, rows):
    return ([sky.date.year, sky.date.month, sky.date.day, sky.hour, *row]
            for sky, row in zip(skies, rows))


def write_grids(folder, grids):
    for name, rows in grids.items():
        columns = len(rows[0])
        header = dict(ncols=columns, nrows=len(rows), xllcorner=WEST, yllcorner=SOUTH,
                      cellsize=f"{terrain.CELL_SIZE * terrain.COLUMNS / columns:g}",
                      nodata_value=NODATA)
        write_table(folder / f"{name}.asc", header.items(),
                    ([value and f"{value:g}" for value in row] for row in rows))


def write_weather(folder, skies, stations):
    names, east, north, altitudes = zip(*stations)
    header = [DATE_COLUMNS + list(row) for row in (
        altitudes, (WEST + round(1000 * x) for x in east), (SOUTH + round(1000 * y) for y in north),
        names)]
    series = weather.measure(skies, altitudes)
    for name, rows in series.items():
        title = f"{name} ({UNITS[name]}); lines 2 to 4: altitude, x and y of each station (m)"
        write_table(folder / f"{name}.txt", [[title]], header, dated(skies, rows))

    # One line serves all altitudes: the upper two of the three zones begin above every peak.
    lines = (weather.altitude_regression(altitudes, row) for row in series["temperature"])
    write_table(folder / "temperature_regression.txt",
                [["jr mo day hour intercept1 gradient1 limit1 intercept2 gradient2 limit2",
                  "intercept3 gradient3 trend trend_x trend_y"]],
                dated(skies, ([f"{a:.2f}", f"{b:.5f}", 9000, 0, 0, 9000, 0, 0, None, 0, 0]
                              for a, b in lines)))


def generate(folder, columns, days, hourly, stations):
    """An hourly series has no observed discharge."""
    folder.mkdir(parents=True, exist_ok=True)
    maps = terrain.make_maps()
    write_grids(folder, terrain.resample(maps, columns))

    skies = list(weather.make_days(FIRST_DAY, days))
    if hourly:
        skies = list(weather.split_into_hours(skies))
    else:
        write_table(folder / "discharge.txt", [["discharge (mm per step)"], DATE_COLUMNS + ["Outlet"]],
                    dated(skies, ([f"{value:.3f}"] for value in gauge.observe(skies, maps))))
    write_weather(folder, skies, weather.make_stations(stations))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", type=Path)
    parser.add_argument("--columns", type=int, default=terrain.COLUMNS, help="of the raster")
    parser.add_argument("--days", type=int, default=DAYS)
    parser.add_argument("--hourly", action="store_true")
    parser.add_argument("--stations", type=int, default=len(weather.STATIONS), help="3 or more")
    generate(**vars(parser.parse_args()))

#!/usr/bin/env python3
"""Draws the simulated and the observed discharge of the example, under its precipitation."""
import argparse
import datetime
import math
from pathlib import Path

WIDTH, HEIGHT, LEFT, RIGHT = 960, 440, 56, 940
RAIN, SNOW, SIMULATED, OBSERVED, RULE = "#44546a", "#8cc4e8", "#1565c0", "#d1602b", "#e3e6ea"


def read_last_column(path):
    """The last value of each row, by date: the catchment's mean, or the outlet's discharge."""
    rows = (line.split() for line in path.read_text().splitlines() if line[:1].isdigit())
    return {datetime.date(*map(int, row[:3])): float(row[-1]) for row in rows}


def read_efficiency(path):
    lines = path.read_text().splitlines()
    return next(float(line.split()[-1]) for line in lines if line.startswith("LIN. R-SQUARE"))


def text(x, y, words, style=""):
    return f'<text x="{x:.0f}" y="{y:.0f}" {style}>{words}</text>'


class Panel:
    """Daily values between the heights `zero` and `full` of the picture."""

    def __init__(self, dates, largest, tick, zero, full):
        self.dates, self.zero, self.full = dates, zero, full
        self.ticks = range(0, tick * math.ceil(largest / tick) + 1, tick)

    def x(self, date):
        return LEFT + (RIGHT - LEFT) * (date - self.dates[0]).days / len(self.dates)

    def y(self, value):
        return self.zero + (self.full - self.zero) * value / self.ticks[-1]

    def scale(self, title):
        for value in self.ticks:
            yield f'<path d="M{LEFT} {self.y(value):.0f}H{RIGHT}" stroke="{RULE}"/>'
            yield text(LEFT - 8, self.y(value) + 4, value, 'text-anchor="end"')
        yield text(-(self.zero + self.full) / 2, 20, title, 'text-anchor="middle" transform="rotate(-90)"')

    def calendar(self):
        for date in self.dates:
            if date.day == 1 and date.month % 3 == 1:
                yield f'<path d="M{self.x(date):.0f} {self.zero}v5" stroke="#888"/>'
                yield text(self.x(date), self.zero + 20, date.strftime("%b %Y" if date.month == 1 else "%b"),
                           'text-anchor="middle"')

    def bars(self, series, colour):
        path = "".join(f"M{self.x(date):.1f} {self.zero}V{self.y(value):.1f}"
                       for date, value in series.items() if value > 0.2)
        return f'<path d="{path}" stroke="{colour}"/>'

    def line(self, series, colour):
        points = " ".join(f"{self.x(date):.1f},{self.y(series[date]):.1f}" for date in self.dates)
        return (f'<polyline points="{points}" fill="none" stroke="{colour}" stroke-width="1.2" '
                'stroke-linejoin="round"/>')


def legend(x, y, entries):
    for index, (name, colour) in enumerate(entries):
        yield f'<path d="M{x + 100 * index} {y - 4}h16" stroke="{colour}" stroke-width="3"/>'
        yield text(x + 100 * index + 22, y, name)


def draw(run):
    simulated, observed, precipitation, snowfall = (read_last_column(run / name) for name in (
        "output/discharge.txt", "input/discharge.txt", "output/precipitation.txt", "output/snowfall.txt"))
    dates = list(simulated)
    sky = Panel(dates, max(precipitation.values()), tick=40, zero=44, full=140)
    river = Panel(dates, max(*simulated.values(), *observed.values()), tick=5, zero=406, full=165)
    efficiency = read_efficiency(run / "output/discharge.txt")
    return "\n".join([
        f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {WIDTH} {HEIGHT}" '
        'font-family="sans-serif" font-size="12" fill="#333">',
        f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>',
        text(LEFT, 26, f"The example valley: Nash-Sutcliffe efficiency {efficiency:.2f}", 'font-size="15"'),
        *legend(RIGHT - 385, 26, [("rain", RAIN), ("snow", SNOW), ("observed", OBSERVED),
                                  ("simulated", SIMULATED)]),
        *sky.scale("precip. (mm/d)"), sky.bars(precipitation, RAIN), sky.bars(snowfall, SNOW),
        *river.scale("discharge (mm/d)"), *river.calendar(),
        river.line(observed, OBSERVED), river.line(simulated, SIMULATED),
        "</svg>\n"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("run", type=Path, help="the folder in which the example has run")
    parser.add_argument("picture", type=Path, help="the SVG file to write")
    options = parser.parse_args()
    options.picture.write_text(draw(options.run))

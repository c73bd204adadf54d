#!/usr/bin/env python3
"""Draws the simulated and the observed discharge of a run, under its precipitation and snowfall.

    plot_hydrograph.py RUN PICTURE [--title TITLE] [--subbasin CODE] [--control FILE]

RUN is the folder in which Zoravi ran. The files come from the control file as Zoravi read it, the
file `.$$$` beside it: the discharge and the observed discharge of `[routing_model]`, and the
statistics of `[precipitation]` and of the snowfall in `[snow_model]`, each with one step to a row
and the catchment in its last column. The discharge must be in mm (line 3 of `[output_interval]`
0). Values are summed for each day; the observed discharge is drawn where the subbasin has a gauge,
and leaves out its gaps.
"""
import argparse
import datetime
import math
from pathlib import Path

WIDTH, HEIGHT, LEFT, RIGHT = 960, 440, 56, 940
RAIN, SNOW, SIMULATED, OBSERVED, RULE = "#44546a", "#8cc4e8", "#1565c0", "#d1602b", "#e3e6ea"


def read_sections(path):
    """The lines of each section of a compiled control file, without the empty ones."""
    sections, lines = {}, []
    for line in path.read_text(errors="replace").splitlines():
        words = line.split()
        if words and words[0].startswith("[") and words[0].endswith("]"):
            name = words[0][1:-1]  # a section that comes again is read where it comes first
            lines = [] if name in sections else sections.setdefault(name, [])
        elif words:
            lines.append(words)
    return sections


class Run:
    """The folder of a run and the control file that it read."""

    def __init__(self, folder, control):
        self.folder = folder
        if control is None:
            compiled = sorted(folder.glob("*.$$$"))
            if len(compiled) != 1:
                raise SystemExit(f"{folder} holds {len(compiled)} compiled control files: name the one"
                                 " of the run with --control")
            compiled = compiled[0]
        else:
            compiled = control.with_suffix(".$$$")
            if not compiled.exists():
                raise SystemExit(f"{compiled} is missing: has {control} run?")
        self.compiled = compiled
        self.sections = read_sections(compiled)

    def line(self, section, number):
        """The words of a line of a section, counted from 1; None where it is missing."""
        lines = self.sections.get(section, [])
        return lines[number - 1] if number <= len(lines) else None

    def statistics(self, section, number):
        """The file of a statistics line, when it has been written, else None."""
        words = self.line(section, number)
        if not words or not (self.folder / words[0]).is_file():
            return None
        if len(words) < 2 or int(float(words[1])) % 1000 != 1:
            raise SystemExit(f"{self.compiled}, [{section}] line {number}: the statcode"
                             f" {' '.join(words[1:2])} does not write one step to a row, as 2001 does")
        return self.folder / words[0]


def rows(path):
    """The date and the values of each row that begins with a digit; years below 1000 are 19xx."""
    for line in path.read_text().splitlines():
        if line[:1].isdigit():
            words = line.split()
            year, month, day = map(int, words[:3])
            yield datetime.date(year + 1900 if year < 1000 else year, month, day), words[4:]


def daily(series):
    """The sum of each day; a day with a gap (None) is a gap."""
    days = {}
    for date, value in series:
        before = days.get(date, 0)
        days[date] = None if value is None or before is None else before + value
    return days


def catchment(path):
    """The last column of a statistics file: the mean of the catchment."""
    return daily((date, float(values[-1])) for date, values in rows(path))


class Discharge:
    """The routed discharge of one subbasin, and its fit."""

    def __init__(self, path, code):
        lines = path.read_text().splitlines()
        codes = [int(word.strip('"')) for word in lines[0].split()[4:]]
        if code is None:  # the outlet: the subbasin of the largest area
            shares = [float(word) for word in lines[2].split()[4:]]
            code = codes[shares.index(max(shares))]
        if code not in codes:
            raise SystemExit(f"{path} has no subbasin {code}; it has {' '.join(map(str, codes))}")
        column = codes.index(code)
        self.code = code
        self.series = daily((date, float(values[column])) for date, values in rows(path))
        self.efficiency = next((float(line.split()[3 + column]) for line in lines
                                if line.startswith("LIN. R-SQUARE")), None)


def read_observed(path, column):
    """The observed discharge of a gauge's column, counted from 1 after the hour; 0 or below is a gap."""
    if path is None or not path.is_file():
        return {}
    values = [(date, float(words[column - 1])) for date, words in rows(path) if len(words) >= column]
    return daily((date, value if value > 0 else None) for date, value in values)


def text(x, y, words, style=""):
    return f'<text x="{x:.0f}" y="{y:.0f}" {style}>{words}</text>'


def tick(largest, intervals):
    """The smallest of 1, 2, 4 and 5 times a power of ten that spans `largest` in `intervals`."""
    if largest <= 0:
        return 1
    step = 10.0 ** math.floor(math.log10(largest / intervals))
    while True:
        for factor in (1, 2, 4, 5):
            if math.ceil(largest / (factor * step)) <= intervals:
                return factor * step
        step *= 10


class Panel:
    """Daily values between the heights `zero` and `full` of the picture."""

    def __init__(self, dates, largest, intervals, zero, full):
        self.dates, self.zero, self.full = dates, zero, full
        step = tick(largest, intervals)
        self.ticks = [count * step for count in range(max(1, math.ceil(largest / step)) + 1)]

    def x(self, date):
        return LEFT + (RIGHT - LEFT) * (date - self.dates[0]).days / len(self.dates)

    def y(self, value):
        return self.zero + (self.full - self.zero) * value / self.ticks[-1]

    def scale(self, title):
        for value in self.ticks:
            yield f'<path d="M{LEFT} {self.y(value):.0f}H{RIGHT}" stroke="{RULE}"/>'
            yield text(LEFT - 8, self.y(value) + 4, f"{value:g}", 'text-anchor="end"')
        yield text(-(self.zero + self.full) / 2, 20, title, 'text-anchor="middle" transform="rotate(-90)"')

    def calendar(self):
        months = next(every for every in (1, 3, 12, 24, 60, 120) if len(self.dates) / 30.4 / every <= 16)
        for date in self.dates:
            if date.day == 1 and (date.year * 12 + date.month - 1) % months == 0:
                label = "%Y" if months >= 12 else "%b %Y" if date.month == 1 else "%b"
                yield f'<path d="M{self.x(date):.0f} {self.zero}v5" stroke="#888"/>'
                yield text(self.x(date), self.zero + 20, date.strftime(label), 'text-anchor="middle"')

    def bars(self, series, colour):
        path = "".join(f"M{self.x(date):.1f} {self.zero}V{self.y(value):.1f}"
                       for date, value in series.items() if value > 0.2)
        return f'<path d="{path}" stroke="{colour}"/>'

    def lines(self, series, colour):
        """One line for each span of days with values."""
        spans = [[]]
        for date in self.dates:
            if series.get(date) is None:
                if spans[-1]:
                    spans.append([])
            else:
                spans[-1].append(f"{self.x(date):.1f},{self.y(series[date]):.1f}")
        for points in filter(None, spans):
            yield (f'<polyline points="{" ".join(points)}" fill="none" stroke="{colour}" '
                   'stroke-width="1.2" stroke-linejoin="round"/>')


def legend(entries):
    x, y = RIGHT - 100 * len(entries) + 15, 26
    for index, (name, colour) in enumerate(entries):
        yield f'<path d="M{x + 100 * index} {y - 4}h16" stroke="{colour}" stroke-width="3"/>'
        yield text(x + 100 * index + 22, y, name)


def draw(run, title, code=None):
    unit = run.line("output_interval", 3)
    if unit and int(float(unit[0])) != 0:
        raise SystemExit(f"{run.compiled}: the discharge is in m3/s; this draws it in mm, with line 3"
                         " of [output_interval] 0")
    discharge_file = run.statistics("routing_model", 4)
    precipitation_file = run.statistics("precipitation", 7)
    if discharge_file is None or precipitation_file is None:
        raise SystemExit(f"{run.compiled}: the run has written no discharge (line 4 of [routing_model])"
                         " or no statistics of precipitation (line 7 of [precipitation])")
    discharge = Discharge(discharge_file, code)
    gauges = {int(words[0]): int(words[1]) for words in
              (run.line("routing_model", 7 + k) for k in range(int(run.line("routing_model", 6)[0])))}
    observed = {}
    if discharge.code in gauges:
        observed_file = run.line("routing_model", 5)
        observed = read_observed(run.folder / observed_file[0], gauges[discharge.code])
    observed = {date: value for date, value in observed.items() if date in discharge.series}

    precipitation = catchment(precipitation_file)
    switch = run.line("snow_model", 1)
    snow_file = run.statistics("snow_model", 22) if switch and int(float(switch[0])) != 0 else None
    snowfall = catchment(snow_file) if snow_file else {}

    simulated = discharge.series
    dates = list(simulated)
    values = [*simulated.values(), *(value for value in observed.values() if value is not None)]
    sky = Panel(dates, max(precipitation.values()), intervals=2, zero=44, full=140)
    river = Panel(dates, max(values), intervals=6, zero=406, full=165)
    heading = title
    if observed and discharge.efficiency is not None:
        heading = f"{title}: Nash-Sutcliffe efficiency {discharge.efficiency:.2f}"
    entries = [("rain", RAIN), ("snow", SNOW) if snowfall else None,
               ("observed", OBSERVED) if observed else None, ("simulated", SIMULATED)]
    return "\n".join([
        f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {WIDTH} {HEIGHT}" '
        'font-family="sans-serif" font-size="12" fill="#333">',
        f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>',
        text(LEFT, 26, heading, 'font-size="15"'),
        *legend([entry for entry in entries if entry]),
        *sky.scale("precip. (mm/d)"), sky.bars(precipitation, RAIN),
        *([sky.bars(snowfall, SNOW)] if snowfall else []),
        *river.scale("discharge (mm/d)"), *river.calendar(),
        *river.lines(observed, OBSERVED), *river.lines(simulated, SIMULATED),
        "</svg>\n"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("run", type=Path, help="the folder in which Zoravi ran")
    parser.add_argument("picture", type=Path, help="the SVG file to write")
    parser.add_argument("--title", help="the heading; the name of the run's folder if not given")
    parser.add_argument("--subbasin", type=int, metavar="CODE",
                        help="the code of the subbasin; the outlet if not given")
    parser.add_argument("--control", type=Path, metavar="FILE",
                        help="the control file of the run, where the folder holds the compiled copies"
                        " of several")
    options = parser.parse_args()
    run = Run(options.run, options.control)
    title = options.title or options.run.resolve().name
    options.picture.write_text(draw(run, title, options.subbasin))

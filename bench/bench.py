#!/usr/bin/env python3
"""Measures the speed and the memory of zoravix at several thread counts, with hourly and daily steps.

The model is the example valley on a finer raster, with 24 stations and every module and statistics
file on; the path of the sun is followed hour by hour, in daily steps through 24 sub-steps. Start-up
and end are taken out by comparing a short run with a longer one. The figures mean something only
on an otherwise idle machine.
"""
import argparse
import datetime
import os
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

EXAMPLES = Path(__file__).resolve().parent.parent / "examples"
STATIONS = 24
REPEATS = 2
FIRST_DAY = datetime.date(2020, 10, 1)
# Minutes a step: the sub-steps of a step, and the days of the short run.
STEPS = {60: (1, 1), 1440: (24, 10)}


def control_file(days, minutes):
    """The example's, for steps of `minutes` through its first `days` days."""
    text = (EXAMPLES / "valley/model.ctrl").read_text()
    substeps = STEPS[minutes][0]
    for symbol, value in dict(step=minutes, substeps=substeps, no_series=2001).items():
        text, count = re.subn(rf"(?m)^(\$set \${symbol} =) \S+", rf"\1 {value}", text)
        assert count == 1, f"the example has no symbol ${symbol}"
    last = FIRST_DAY + datetime.timedelta(days=days - 1)
    first_hour = minutes // 60
    period = "\n".join(map(str, ["[model_time]", first_hour, FIRST_DAY.day, FIRST_DAY.month,
                                  FIRST_DAY.year, 24, last.day, last.month, last.year]))
    return re.sub(r"\[model_time\](\n.+){8}", period, text)


def count_cells(grid):
    """(all, valid)"""
    with grid.open() as file:
        columns, rows = (int(next(file).split()[1]) for _ in range(2))
        gaps = sum(line.count("-9999") for line in file if not line[0].isalpha())
    return columns * rows, columns * rows - gaps


def run(program, folder, days, minutes, threads):
    """(seconds, peak bytes)"""
    (folder / "model.ctrl").write_text(control_file(days, minutes))
    with (folder / "run.log").open("w") as log:
        start = time.perf_counter()
        process = subprocess.Popen([program, "model.ctrl"], cwd=folder, stdout=log,
                                   env={**os.environ, "OMP_NUM_THREADS": str(threads)})
        _, process.returncode, usage = os.wait4(process.pid, 0)
        seconds = time.perf_counter() - start
    if process.returncode != 0:
        sys.exit((folder / "run.log").read_text(errors="replace")[-2000:])
    return seconds, usage.ru_maxrss * 1024


def machine():
    """The cores that the run may use, the processor and the memory, as the system names them"""
    def first(path, key):
        lines = Path(path).read_text().splitlines() if Path(path).exists() else []
        return next((line.split(":", 1)[1].strip() for line in lines if line.startswith(key)), None)
    memory = first("/proc/meminfo", "MemTotal")
    size = f", {int(memory.split()[0]) / 2 ** 20:.0f} GB" if memory else ""
    return f"{len(os.sched_getaffinity(0))} cores of {first('/proc/cpuinfo', 'model name') or 'a processor'}{size}"


def measure(folder, program, columns, days, minutes, threads):
    """`days` beyond those of the short run"""
    short_days = STEPS[minutes][1]
    folder.mkdir()
    (folder / "output").mkdir()
    # In a process of its own, since a child's peak memory is never below its parent's.
    subprocess.run([sys.executable, EXAMPLES / "generator/generate.py", folder / "input",
                    *(["--hourly"] if minutes < 1440 else []), f"--columns={columns}",
                    f"--days={short_days + days}", f"--stations={STATIONS}"], check=True)
    cells, valid_cells = count_cells(folder / "input/subbasins.asc")
    steps = days * 1440 // minutes
    print(f"{cells} cells, {valid_cells} of them in the catchment; {steps} "
          f"{'hourly' if minutes == 60 else 'daily'} steps; on {machine()}")
    print("threads  million cell-steps/s  speed-up  start and end (s)  peak (MB)  bytes/cell")
    first_rate = None
    for count in threads:
        (short, _), (long, peak) = (
            min(run(program, folder, length, minutes, count) for _ in range(REPEATS))
            for length in (short_days, short_days + days))
        if long <= short:
            sys.exit("The longer run was not slower: take more columns or days, or a quieter machine.")
        rate = valid_cells * steps / (long - short)
        first_rate = first_rate or rate
        start_and_end = short - (long - short) * short_days / days
        print(f"{count:7}  {rate / 1e6:20.2f}  {rate / first_rate:8.2f}  "
              f"{start_and_end:17.2f}  {peak / 1e6:9.0f}  {peak / cells:10.0f}", flush=True)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("program", type=lambda path: Path(path).resolve())
    parser.add_argument("--columns", type=int, default=400, help="the raster has 1.25 times as many rows")
    parser.add_argument("--days", type=int, default=6, choices=range(1, 31), metavar="1..30",
                        help="of hourly steps")
    parser.add_argument("--daily-days", type=int, default=120, choices=range(1, 1001),
                        metavar="1..1000", help="of daily steps")
    parser.add_argument("--threads", type=int, nargs="+", default=[1, 2, 4, 8])
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as scratch:
        for minutes, days in ((60, options.days), (1440, options.daily_days)):
            measure(Path(scratch) / str(minutes), options.program, options.columns, days, minutes,
                    options.threads)
            print()

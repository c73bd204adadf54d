"""Small catchments that switch on the branches a control file can choose, drawn from families.

A family leans towards one group of choices (the interpolation of the weather, scenarios, the
radiation, evapotranspiration, snow and glaciers, vegetation, lakes and reservoirs, the river's
inflows and abstractions, a restart, the time step and the end of the data) and draws the rest
from the common choices. Every configuration is meant to run to the end with exit code 0; the
damage runs then damage one of its files. The same random generator gives the same catchment.

    import catchments
    catchment = catchments.draw(random.Random("1/7"), family="snow")
    catchment.write(folder)          # model.ctrl, in/, out/
    catchment.restart_text()         # the control file of a run from the stored state
    catchment.unsplit_text()         # and of both runs as one

Standard library only; the rasters are small, so that a run takes a fraction of a second.
"""
import datetime
import math
import random
import struct

NODATA = -9999
FAMILIES = ["interpolation", "scenario", "radiation", "evaporation", "snow", "vegetation",
            "lakes", "river", "restart", "time"]
# Variables that the modules look for, with their limits and the replacements beyond them.
LIMITS = {
    "temperature": (-60, 60), "precipitation": (0, 900), "wind_speed": (0.1, 60),
    "air_humidity": (0.02, 1), "vapor_pressure": (0.1, 80), "sunshine_duration": (0, 1),
    "global_radiation": (0, 30000), "net_radiation": (-20000, 30000), "air_pressure": (300, 1100),
    "temperature_14": (-60, 60), "air_humidity_14": (0.02, 1), "vapor_pressure_14": (0.1, 80),
    "dew_point": (-80, 60),
}
# Variables whose scenario may add a value; the rest are multiplied or changed by percent.
ADDITIVE = {"temperature", "temperature_14", "dew_point", "air_pressure"}


class Catchment:
    """The choices of one configuration, and the files that they make"""

    def __init__(self, rng, family):
        self.rng, self.family = rng, family
        # The control file draws its own choices, so that it can be written again for a restart.
        self.text_seed = rng.random()
        self._dates = None
        self.files = {}  # relative path: bytes
        self.groups = {}  # relative path: the kind of file, for the damage
        self.state = []  # outputs that a restart reads
        self._choose_time()
        self._choose_raster()
        self._choose_modules()
        self._choose_weather()

    # ------------------------------------------------------------------------------------- choices
    def wide(self, family, share=0.3):
        """Whether to draw a choice from all its values: always in its family, else sometimes"""
        return self.family == family or self.rng.random() < share

    def _choose_time(self):
        rng = self.rng
        self.minutes = rng.choice([60, 180, 1440]) if self.wide("time", 0.25) else 1440
        self.hour_zero = self.minutes == 1440 and self.family == "time" and rng.random() < 0.4
        steps_per_day = 1440 // self.minutes
        days = {1440: rng.randint(15, 35), 180: rng.randint(3, 6), 60: rng.randint(2, 3)}[
            self.minutes]
        self.first_day = datetime.date(rng.randint(2001, 2006), rng.randint(1, 12),
                                       rng.randint(1, 28))
        self.steps = days * steps_per_day
        # Records before the start are passed over; data may end before the period does.
        self.lead = rng.randint(0, 3 * steps_per_day) if self.wide("time", 0.1) else 0
        self.ending = rng.choice(["end", "early", "zero"]) if self.wide("time", 0.1) else "end"
        self.staggered = self.family == "time" and rng.random() < 0.5
        self.restart = self.family == "restart"
        if self.restart:
            # The first run makes the state, the second goes on from it.
            self.first_steps = rng.randint(self.steps // 3, 2 * self.steps // 3)

    def _choose_raster(self):
        rng = self.rng
        self.ncols, self.nrows = rng.randint(9, 15), rng.randint(11, 18)
        self.cellsize = rng.choice([250.0, 500.0, 1000.0])
        self.xll, self.yll = 600000.0 + rng.randint(0, 50) * 1000, 150000.0
        self.glacier = self.wide("snow", 0.4) and rng.random() < 0.7
        self.lake = (self.wide("lakes", 0.3) and rng.random() < 0.75)
        self.reservoirs = 1 + int(self.wide("lakes", 0.2) and rng.random() < 0.6)
        roles = ["west", "side", "lake", "outlet"] + (["glacier"] if self.glacier else [])
        codes = sorted(rng.sample(range(1, 400), len(roles)))
        rng.shuffle(codes)
        self.code = dict(zip(roles, codes))
        self.cell_sizes = rng.choice(["none", "area", "edges", "all"]) \
            if self.wide("vegetation", 0.2) else "none"
        self.binary_grids = rng.random() < 0.2
        self._make_grids()

    def _role(self, u, v):
        if math.hypot((u - 0.5) / 0.55, (v - 0.5) / 0.52) > 1:
            return None
        if v > 0.55:
            if self.glacier and v > 0.78 and u < 0.55:
                return "glacier"
            return "west" if u < 0.5 else "side"
        return "lake" if v > 0.27 else "outlet"

    def _make_grids(self):
        rng = self.rng
        shape = [[NODATA] * self.ncols for _ in range(self.nrows)]
        names = ["zones", "elevation", "landuse", "soils", "topographic", "flow_times"]
        grids = self.grids = {name: [row[:] for row in shape] for name in names}
        self.cells = {role: 0 for role in self.code}
        lake_cells = []
        for r in range(self.nrows):
            for c in range(self.ncols):
                u, v = (c + 0.5) / self.ncols, 1 - (r + 0.5) / self.nrows
                height = 500 + 2600 * v * v + 500 * abs(2 * u - 1) + rng.uniform(-20, 20)
                grids["elevation"][r][c] = round(height, 1)
                role = self._role(u, v)
                if role is None:
                    continue
                self.cells[role] += 1
                grids["zones"][r][c] = self.code[role]
                grids["topographic"][r][c] = round(6 + 4 * math.exp(-6 * abs(u - 0.5))
                                                   + rng.uniform(-1, 1), 2)
                grids["flow_times"][r][c] = round((abs(u - 0.5) + v) * 3600 * rng.uniform(1, 3))
                if role == "lake" and abs(u - 0.5) < 0.2 and abs(v - 0.41) < 0.08:
                    lake_cells.append((r, c))
        if not lake_cells or any(count == 0 for count in self.cells.values()):
            # A raster too coarse for a role: the smallest always has all of them.
            self.ncols, self.nrows = 12, 15
            return self._make_grids()
        self.lake_cells = lake_cells
        # Flow times count from the nearest cell of each subbasin.
        nearest = {}
        for zone_row, time_row in zip(grids["zones"], grids["flow_times"]):
            for zone, time in zip(zone_row, time_row):
                if zone != NODATA:
                    nearest[zone] = min(time, nearest.get(zone, time))
        for zone_row, time_row in zip(grids["zones"], grids["flow_times"]):
            time_row[:] = [t if z == NODATA else t - nearest[z] for z, t in zip(zone_row, time_row)]
        if self.glacier:
            grids["ice_firn"] = [[NODATA if z != self.code["glacier"] else
                                  (2 if e > 2800 else 1) for z, e in zip(zr, er)]
                                 for zr, er in zip(grids["zones"], grids["elevation"])]
        if self.lake:
            self.lake_surface = min(grids["elevation"][r][c] for r, c in lake_cells) + 5
            grids["lake_codes"] = [row[:] for row in shape]
            grids["lake_depth"] = [row[:] for row in shape]
            for k, (r, c) in enumerate(lake_cells):
                depth = round(rng.uniform(3, 12), 1)
                # With two reservoirs in series, each is a lake of its own.
                grids["lake_codes"][r][c] = 1 + (self.reservoirs == 2 and 2 * k >= len(lake_cells))
                grids["lake_depth"][r][c] = depth
        if self.cell_sizes != "none":
            for name, low, high in (("rel_area", 0.6, 1.4), ("size_x", 0.8, 1.2),
                                    ("size_y", 0.8, 1.2)):
                scale = 1 if name == "rel_area" else self.cellsize
                grids[name] = [[NODATA if z == NODATA else round(scale * rng.uniform(low, high), 3)
                                for z in row] for row in grids["zones"]]

    def _choose_modules(self):
        rng = self.rng
        daily = self.minutes == 1440
        self.layers = rng.choice([1, 2, 3]) if self.wide("vegetation") else rng.choice([1, 2])
        self.multilayer = self.layers > 1 or rng.random() < 0.4
        self.evaporation = {"on": 1, "method": 1}
        if self.wide("evaporation", 0.25):
            self.evaporation["on"] = 0 if rng.random() < 0.1 else 1
            if daily and rng.random() < 0.7:
                self.evaporation["method"] = rng.choice([1, 2, 3, 4])
        if self.evaporation["method"] != 1:
            self.layers, self.multilayer = 1, rng.random() < 0.3
        self.radiation = {"on": 1, "method": rng.choice([1, 2, 3, 4]), "spread": 2,
                          "interval": 1, "substeps": max(1, self.minutes // 120)}
        if self.wide("radiation"):
            self.radiation.update(on=int(rng.random() < 0.85),
                                  method=rng.choice([1, 2, 3, 4, 0, 7]),
                                  spread=rng.choice([0, 1, 2.5, 5, -1]),
                                  interval=rng.choice([1, 1, 2, 5]) if daily else 1,
                                  substeps=rng.choice([1, 2, 6, 12, 24]) if daily else
                                  rng.choice([1, 2, 3]))
        snow_method = rng.choice([1, 2, 3, 4]) if self.wide("snow") else 3
        self.snow = {"on": 1, "method": snow_method, "start": 0}
        if self.wide("snow", 0.1) and not self.glacier and rng.random() < 0.15:
            self.snow["on"] = 0
        self.glacier_method = rng.choice([1, 2])
        self.interception = {"on": int(self.evaporation["on"] == 1 and rng.random() < 0.85),
                             "method": rng.choice([1, 2, 3]) if self.wide("vegetation") else 2}
        self.infiltration = int(rng.random() < 0.7)
        self.soil_method = rng.choice([1, 2])
        self.correction = int(rng.random() < 0.7) if self.wide("radiation") else 1
        self.lake_method = rng.choice([1, 2])
        self.lake_switch = rng.choice([1, 1, 0, 3]) if self.wide("lakes") else 1
        if not self.evaporation["on"]:
            # A lake that is on takes its evaporation from that module.
            self.lake_switch = 0
        self.routing = rng.choice([1, 1, 2]) if self.wide("river") else 1
        self.unit = rng.choice([0, 1])
        self.cover_methods = [rng.choice([1, 2, 3, 4, 5]) if self.wide("vegetation") else 2
                              for _ in range(5)]
        self.regions = rng.choice([1, 2, 3]) if self.wide("interpolation", 0.15) else 1
        self.soil_read = 1 if self.restart else 0
        if self.restart and rng.random() < 0.4:
            self.soil_read = rng.choice([2, 4, 5])

    def _choose_weather(self):
        rng = self.rng
        names = ["temperature", "precipitation"]
        need = set()
        ev, sn = self.evaporation, self.snow
        if sn["on"] and sn["method"] >= 2:
            need.add("wind_speed")
        if sn["on"] and sn["method"] == 4:
            need.add("vapor_pressure")
        if self.glacier and sn["on"] and self.glacier_method == 2:
            need.add("global_radiation")
        if self.radiation["on"] and self.radiation["method"] not in (1, 3):
            need.add("sunshine_duration")
        if ev["on"] and ev["method"] == 1:
            need.add("wind_speed")
            need.add(rng.choice(["vapor_pressure", "air_humidity"]))
            need.add(rng.choice(["net_radiation", "global_radiation", "sunshine_duration"]))
            if rng.random() < 0.3:
                need.add("air_pressure")
        if ev["on"] and ev["method"] == 3:
            need.add(rng.choice(["global_radiation", "sunshine_duration"]))
        if ev["on"] and ev["method"] == 4:
            need.add("temperature_14")
            need.add(rng.choice(["air_humidity_14", "vapor_pressure_14"]))
        extras = ["wind_speed", "air_humidity", "vapor_pressure", "sunshine_duration",
                  "global_radiation", "air_pressure", "temperature_14", "air_humidity_14",
                  "vapor_pressure_14", "dew_point"]
        if not (ev["on"] and ev["method"] == 3):
            extras.append("net_radiation")
        for name in extras:
            if name not in need and rng.random() < (0.4 if self.wide("evaporation") else 0.15):
                need.add(name)
        if ev["on"] and ev["method"] == 3:
            need.discard("net_radiation")
        names += sorted(need)
        if rng.random() < 0.3:
            # The first variable gives the steps their dates; it need not be the temperature.
            rng.shuffle(names)
        self.names = names
        self.methods = {}
        for name in names:
            if self.wide("interpolation", 0.25):
                method = rng.randint(1, 9)
            else:
                method = rng.choice([1, 1, 3, 4] if name != "temperature" else [2, 3, 1])
            self.methods[name] = method
        self.scenarios = {}
        for name in names:
            if self.wide("scenario", 0.1) and rng.random() < 0.6:
                kinds = [1, 2, 3, 5, 6, 4] if name in ADDITIVE else [2, 3, 5, 0]
                self.scenarios[name] = rng.choice(kinds)
        self.station_count = rng.randint(3, 7)

    # ----------------------------------------------------------------------------------- writing
    def add(self, path, data, group):
        self.files[path] = data if isinstance(data, bytes) else data.encode("latin-1")
        self.groups[path] = group

    def grid_bytes(self, rows, binary=None):
        binary = self.binary_grids if binary is None else binary
        if not binary:
            header = (f"ncols {self.ncols}\nnrows {self.nrows}\nxllcorner {self.xll:.0f}\n"
                      f"yllcorner {self.yll:.0f}\ncellsize {self.cellsize:g}\n"
                      f"nodata_value {NODATA}\n")
            return (header + "".join(" ".join(f"{v:g}" for v in row) + "\n" for row in rows)
                    ).encode()
        values = [v for row in rows for v in row if v != NODATA]
        mean = sum(values) / len(values)
        spread = math.sqrt(sum((v - mean) ** 2 for v in values) / max(1, len(values) - 1))
        head = [self.ncols, self.nrows, self.xll, self.yll, self.cellsize, NODATA, len(values),
                min(values), max(values), sum(values), mean, spread if len(values) > 2 else NODATA]
        return struct.pack(f"<{12 + self.ncols * self.nrows}f", *head,
                           *(v for row in rows for v in row))

    def add_grid(self, path, rows, binary=None):
        self.add(path, self.grid_bytes(rows, binary), "grid")

    def dates(self):
        """Year, month, day and hour of each record, from the lead on"""
        if self._dates is None:
            self._dates = self._make_dates()
        return self._dates

    def _make_dates(self):
        per_day = 1440 // self.minutes
        first = self.first_day - datetime.timedelta(days=(self.lead + per_day - 1) // per_day)
        skip = (-self.lead) % per_day
        dates = []
        day = first
        while len(dates) < self.lead + self.steps:
            for k in range(per_day):
                hour = 0 if self.hour_zero else (k + 1) * self.minutes // 60
                dates.append((day.year, day.month, day.day, hour))
            day += datetime.timedelta(days=1)
        dates = dates[skip:][:self.lead + self.steps]
        return dates

    def period(self):
        """The first and the last date of [model_time], and of the first run of a restart"""
        dates = self.dates()[self.lead:]
        last = dates[-1]
        if self.ending != "end":
            # The period goes on after the data end.
            end = datetime.date(*last[:3]) + datetime.timedelta(days=rng_days(self))
            last = (end.year, end.month, end.day, last[3])
        return dates[0], last

    def write(self, folder):
        """Writes the catchment into `folder`; gives the files by kind"""
        self._write_grids()
        self._write_weather()
        self._write_river_inputs()
        self.add("model.ctrl", self.control_text(), "control file")
        for name in ("in", "out"):
            (folder / name).mkdir(parents=True, exist_ok=True)
        for path, data in self.files.items():
            (folder / path).parent.mkdir(parents=True, exist_ok=True)
            (folder / path).write_bytes(data)
        return self.groups

    def _write_grids(self):
        g = self.grids
        self.add_grid("in/zones.asc", g["zones"])
        self.add_grid("in/elevation.asc", g["elevation"])
        self.landuse_codes = [3, 8, 11, 14, 17][:2 + self.layers]
        self.cover_codes = [21, 22, 23]
        codes = self.cover_codes if self.multilayer else self.landuse_codes
        soils = [4, 6, 9]
        for r in range(self.nrows):
            for c in range(self.ncols):
                if g["zones"][r][c] == NODATA:
                    continue
                z = g["elevation"][r][c]
                g["landuse"][r][c] = codes[0] if z < 1400 else codes[1] if z < 2200 else codes[2]
                g["soils"][r][c] = soils[(r + c) % 3] if z < 2400 else soils[2]
        self.standard = [("in/zones.asc", "zonegrid_soilmodel", 0)]
        self.add_grid("in/landuse.asc", g["landuse"])
        self.add_grid("in/soils.asc", g["soils"])
        self.add_grid("in/topographic.asc", g["topographic"])
        self.standard += [("in/landuse.asc", "landuse", 0), ("in/soils.asc", "soil_types", 0),
                          ("in/topographic.asc", "topographic_faktor", 0)]
        if self.rng.random() < 0.9:
            self.add_grid("in/flow_times.asc", g["flow_times"])
            self.standard.append(("in/flow_times.asc", "flow_times", 0))
        if self.glacier:
            self.add_grid("in/glacier.asc", g["ice_firn"])
            self.standard.append(("in/glacier.asc", "ice_firn", 0))
        if self.lake:
            self.add_grid("in/lake.asc", g["lake_codes"])
            self.add_grid("in/lake_depth.asc", g["lake_depth"])
            self.standard += [("in/lake.asc", "lake_codes", 0),
                              ("in/lake_depth.asc", "max_ponding_storage", 0)]
            if self.lake_method == 1:
                for r, c in self.lake_cells:
                    g["elevation"][r][c] = round(self.lake_surface - g["lake_depth"][r][c], 1)
            else:
                for r, c in self.lake_cells:
                    g["elevation"][r][c] = round(self.lake_surface, 1)
            self.add_grid("in/elevation.asc", g["elevation"])
        if self.cell_sizes in ("area", "all"):
            self.add_grid("in/rel_area.asc", g["rel_area"])
            self.standard.append(("in/rel_area.asc", "RelCellArea", 0))
        if self.cell_sizes in ("edges", "all"):
            self.add_grid("in/size_x.asc", g["size_x"])
            self.add_grid("in/size_y.asc", g["size_y"])
            self.standard += [("in/size_x.asc", "CellSizeX", 0), ("in/size_y.asc", "CellSizeY", 0)]
        if self.regions > 1:
            regions = [[NODATA if z == NODATA else 1 + min(self.regions - 1,
                                                           int(c * self.regions / self.ncols))
                        for c, z in enumerate(row)] for row in g["zones"]]
            self.add_grid("in/regions.asc", regions)
            self.standard.append(("in/regions.asc", "regression_regions", 0))
        if self.rng.random() < 0.15:
            # A hole that the fill code closes.
            holes = [row[:] for row in g["topographic"]]
            r, c = next((r, c) for r in range(self.nrows) for c in range(self.ncols)
                        if holes[r][c] != NODATA)
            holes[r][c] = NODATA
            self.add_grid("in/topographic.asc", holes)
            self.standard[3] = ("in/topographic.asc", "topographic_faktor", 1)

    # ------------------------------------------------------------------------------------ weather
    def weather_at(self, name, step, x, y, z):
        """The value of a variable at a place in a step; smooth, and the same for every file"""
        date = self.dates()[step]
        yday = datetime.date(*date[:3]).timetuple().tm_yday
        season = -math.cos(2 * math.pi * (yday + 10) / 365)
        hours = self.minutes / 60
        hour = date[3] if not self.hour_zero else 24
        daylight = 1.0 if hours == 24 else max(0.0, -math.cos(2 * math.pi * (hour - hours / 2)
                                                             / 24))
        wave = math.sin(step * 0.7 + x / 3000) * math.cos(step * 0.3 + y / 4000)
        temperature = 10 + 9 * season + 3 * wave - 0.0065 * z + (4 * daylight if hours < 24 else 0)
        wet = math.sin(step * 1.3) + 0.5 * math.sin(step * 0.37) > 0.2
        humidity = min(0.98, 0.6 + 0.3 * wet + 0.05 * wave)
        vapour = humidity * 6.1078 * math.exp(17.27 * temperature / (temperature + 237.3))
        sunshine = max(0.0, min(1.0, 0.7 - 0.5 * wet + 0.1 * wave)) * (daylight > 0)
        radiation = (4200 + 3000 * season) * (0.3 + 0.7 * sunshine) * hours / 24
        radiation *= 1 if hours == 24 else math.pi * daylight
        values = {
            "temperature": temperature,
            "precipitation": wet * (6 + 4 * wave + z / 800) * hours / 24 * (1 + 2 * (hours < 24)),
            "wind_speed": 1.5 + z / 1500 + wave,
            "air_humidity": humidity,
            "vapor_pressure": vapour,
            "sunshine_duration": sunshine,
            "global_radiation": radiation,
            "net_radiation": 0.55 * radiation - 40 * hours,
            "air_pressure": 1013 * math.exp(-z / 8400),
            "temperature_14": temperature + 3,
            "air_humidity_14": max(0.1, humidity - 0.1),
            "vapor_pressure_14": vapour * 0.95,
            "dew_point": temperature - 5 * (1 - humidity),
        }
        return max(LIMITS[name][0], values[name])

    def _stations(self, name, mesh):
        """x, y and altitude of the stations of a variable"""
        width, height = self.ncols * self.cellsize, self.nrows * self.cellsize
        if mesh:
            spacing = max(width, height) / 3
            nodes = [(self.xll - spacing + i * spacing, self.yll - spacing + j * spacing)
                     for j in range(int(height / spacing) + 3)
                     for i in range(int(width / spacing) + 3)]
            order = list(range(len(nodes)))
            self.rng.shuffle(order)
            nodes = [nodes[k] for k in order]
        else:
            nodes = [(self.xll + self.rng.uniform(-0.1, 1.1) * width,
                      self.yll + self.rng.uniform(-0.1, 1.1) * height)
                     for _ in range(self.station_count)]
        return [(round(x), round(y),
                 round(500 + 2600 * max(0, min(1, (y - self.yll) / height)) ** 2))
                for x, y in nodes]

    def _write_weather(self):
        rng = self.rng
        dates = self.dates()
        self.weather_files = {}
        ends = len(dates)
        zero_end = self.ending == "zero"
        for name in self.names:
            method = self.methods[name]
            columns = rng.choice([0, 0, 1, 2]) if self.wide("interpolation", 0.1) else 0
            start = rng.randint(0, self.lead) if self.staggered else 0
            entry = {"columns": columns, "regressions": ["none"] * self.regions}
            if method in (1, 3, 4, 5, 6, 7, 8) or rng.random() < 0.3:
                mesh = method in (5, 6, 7, 8)
                stations = self._stations(name, mesh)
                gradient = method in (6, 8)
                series = []
                for k in range(start, ends):
                    row = []
                    for x, y, z in stations:
                        value = self.weather_at(name, k, x, y, 0 if gradient else z)
                        if rng.random() < 0.02 and not gradient:
                            value = NODATA
                        row.append(round(value, 4))
                    series.append((dates[k], row))
                entry["stations"] = f"in/{name}.txt"
                self.add(entry["stations"], self._station_text(name, stations, series, columns,
                                                               zero_end), "station file")
                if gradient:
                    lapse = -0.0065 if "temperature" in name else 0.0
                    slopes = [(date, [lapse] * len(stations)) for date, _ in series]
                    entry["gradients"] = f"in/{name}_gradient.txt"
                    self.add(entry["gradients"], self._station_text(
                        name + " per m", stations, slopes, columns, zero_end), "station file")
            else:
                entry["stations"] = "unused"
            if method in (2, 3) or rng.random() < 0.1:
                for region in range(self.regions):
                    suffix = "txt" if rng.random() < 0.7 else "bin"
                    path = f"in/{name}_regression_{region + 1}.{suffix}"
                    self.add(path, self._regression(name, dates[start:], region, suffix == "bin",
                                                    zero_end), "regression file")
                    entry["regressions"][region] = path
            if method == 9:
                entry["stations"] = f"in/{name}_grids.txt"
                lines = ["ready-made grids", "-", "-", "-", "YY MM DD HH file"]
                for k in range(start, ends):
                    path = f"in/grids/{name}_{k:04}.asc"
                    rows = [[NODATA if self.grids["zones"][r][c] == NODATA else round(
                        self.weather_at(name, k, self.xll + (c + 0.5) * self.cellsize,
                                        self.yll + (self.nrows - r - 0.5) * self.cellsize,
                                        self.grids["elevation"][r][c]), 3)
                        for c in range(self.ncols)] for r in range(self.nrows)]
                    self.add(path, self.grid_bytes(rows, False), "grid")
                    lines.append(" ".join(map(str, dates[k])) + " 0" * columns + " " + path)
                if zero_end:
                    lines.append("0 0 0 0" + " 0" * columns + " none")
                self.add(entry["stations"], "\n".join(lines) + "\n", "station file")
            self.weather_files[name] = entry
            if name in self.scenarios and self.scenarios[name] in (5, 6):
                entry["scenario_grids"] = []
                for month in range(12):
                    path = f"in/scenario_{name}_{month + 1:02}.asc"
                    value = rng.uniform(0.9, 1.1) if self.scenarios[name] == 5 else \
                        rng.uniform(-1, 1)
                    self.add(path, self.grid_bytes([[NODATA if z == NODATA else round(value, 3)
                                                     for z in row] for row in self.grids["zones"]]),
                             "scenario file")
                    entry["scenario_grids"].append(path)

    def _station_text(self, name, stations, series, columns, zero_end):
        extra = " x" * columns
        lines = [f"{name}, by station",
                 "YY MM DD HH" + extra + "".join(f" {z}" for *_, z in stations),
                 "YY MM DD HH" + extra + "".join(f" {x}" for x, *_ in stations),
                 "YY MM DD HH" + extra + "".join(f" {y}" for _, y, _ in stations),
                 "YY MM DD HH" + extra + "".join(f" S{k + 1}" for k in range(len(stations)))]
        for date, row in series:
            lines.append(" ".join(map(str, date)) + " 7" * columns + " " + " ".join(map(str, row)))
        if zero_end:
            lines.append("0 0 0 0" + " 0" * columns + " 0" * len(stations))
            lines.append(" ".join(map(str, series[-1][0])) + " 0" * columns + " 1" * len(stations))
        return "\n".join(lines) + "\n"

    def _regression(self, name, dates, region, binary, zero_end):
        """A single line in altitude, written into all three height zones"""
        records = []
        for k, date in enumerate(dates, len(self.dates()) - len(dates)):
            low = self.weather_at(name, k, self.xll, self.yll, 0) * (1 + 0.05 * region)
            high = self.weather_at(name, k, self.xll, self.yll, 1000) * (1 + 0.05 * region)
            gradient = (high - low) / 1000
            records.append((date, [round(low, 4), round(gradient, 7), 1200, round(low, 4),
                                   round(gradient, 7), 2000, round(low, 4), round(gradient, 7),
                                   NODATA, 0, 0]))
        if zero_end:
            records.append(((0, 0, 0, 0), [0] * 11))
        if binary:
            return b"".join(struct.pack("<4q11f", *date, *values) for date, values in records)
        return "jr mo day hour a1 b1 h1 a2 b2 h2 a3 b3 c0 cx cy\n" + "".join(
            " ".join(map(str, (*date, *values))) + "\n" for date, values in records)

    # -------------------------------------------------------------------------------------- river
    def _write_river_inputs(self):
        rng = self.rng
        dates = self.dates()
        self.inflows, self.abstractions = [], []
        wide = self.wide("river")
        modes = ["constant", "extern", "intern"] if wide else ["intern"]
        for place in rng.sample(["lake", "outlet"], rng.randint(1, 2) if wide else 1):
            mode = rng.choice(modes)
            number = len(self.inflows) + 1
            inflow = {"number": number, "place": place, "mode": mode}
            if mode == "extern":
                path = f"in/inflow_{number}.txt"
                self._add_table(path, "inflow in m3/s", "q1 q2",
                                lambda k: f"{0.1 + 0.05 * (k % 5):.3f} 0.2")
                inflow["text"] = f"extern {path} 1 {rng.choice([5, 6])}"
            elif mode == "constant":
                inflow["text"] = f"constant {rng.choice([0, 0.2, 1.5])}"
            else:
                inflow["text"] = "intern"
                source = rng.choice([r for r in ("west", "side", "lake")
                                     if r != place and not (place == "lake" and r == "lake")])
                kind = rng.choice(["intern", "intern_with_rule"]) if wide else "intern"
                self.abstractions.append({"number": number, "place": source, "mode": kind})
            self.inflows.append(inflow)
        extern = rng.sample(["extern", "from_file", "extern_with_rule"],
                            rng.randint(0, 3) if wide else rng.randint(0, 1))
        for mode in extern:
            number = len(self.inflows) + len(self.abstractions) + 1
            place = rng.choice(["side", "outlet", "lake"])
            self.abstractions.append({"number": number, "place": place, "mode": mode})
            if mode == "from_file":
                self._add_table(f"in/abstraction_{number}.txt", "abstraction in m3/s", "a b",
                                lambda k: f"0.05 {0.02 * (k % 3):.3f}")
        if self.routing and (self.routing == 2 or rng.random() < 0.7):
            gauges = [self.code["outlet"]] + ([self.code["lake"]] if rng.random() < 0.5 else [])
            self.gauges = sorted(gauges)
            rows = []
            for k, d in enumerate(dates):
                value = 0.5 + 0.3 * math.sin(k / 5)
                if rng.random() < 0.05:
                    value = -1
                rows.append(" ".join(map(str, d)) + "".join(
                    f" {value * self.minutes / 1440:.4f}" for _ in self.gauges))
            self.add("in/observed.txt", "observed discharge, mm per step\nYY MM DD HH"
                     + "".join(f" g{code}" for code in self.gauges) + "\n" + "\n".join(rows) + "\n",
                     "observed file")
        else:
            self.gauges = []

    def _add_table(self, path, heading, names, values):
        """A table file of the river: a row for each record, in m3/s"""
        rows = [f"{' '.join(map(str, date))} {values(k)}" for k, date in enumerate(self.dates())]
        self.add(path, f"{heading}\nYY MM DD HH {names}\n" + "\n".join(rows) + "\n", "inflow file")

    def area(self, role):
        return self.cells[role] * self.cellsize ** 2 / 1e6

    def upstream_area(self, role):
        above = {"west": ["glacier"] if self.glacier else [], "side": [],
                 "lake": ["west", "side"], "outlet": ["lake"], "glacier": []}[role]
        return self.area(role) + sum(self.upstream_area(r) for r in above)

    def channel(self, area, length):
        rng = self.rng
        return (f"(kb=0.3, kp=0.8, wb={round(2 + area ** 0.5, 1)}, wp=30, d=1.2, "
                f"stb={rng.choice([20, 28])}, "
                f"stp=12, i={rng.choice([0.01, 0.03, 0.1])}, l={length}, a={area:.4f})")

    def network(self):
        lines = []
        c = self.code
        def abstraction_lines(place):
            out = []
            for a in self.abstractions:
                if a["place"] != place:
                    continue
                n, mode = a["number"], a["mode"]
                unit = self.rng.choice(["m3/s", "mm"])
                if mode == "intern":
                    out.append(f"  AL {n} (mode = intern 0.05 0.3 1.5 {unit} )")
                elif mode == "extern":
                    out.append(f"  AL {n} (mode = extern out/abstraction_{n}.txt 0.1 0.2 0.5 "
                               f"{unit} )")
                elif mode == "from_file":
                    out.append(f"  AL {n} (mode = from_file input_file = in/abstraction_{n}.txt "
                               f"column = {self.rng.choice([0, 1])} "
                               f"output_file = out/abstraction_{n}.txt )")
                elif mode == "intern_with_rule":
                    out.append(f"  AL {n} (mode = intern_with_rule )")
                else:
                    out.append(f"  AL {n} (mode = extern_with_rule out/abstraction_{n}.txt )")
            return out

        def inflow_lines(place):
            return [f"  ZL {z['number']} (mode = {z['text']} ) {self.channel(5.0, 2000)}"
                    for z in self.inflows if z["place"] == place]

        west = ([f"  OL {c['glacier']} {self.channel(self.area('glacier'), 3000)}"]
                if self.glacier else []) + abstraction_lines("west")
        if west:
            lines += [f"TG {c['west']} (area={self.upstream_area('west'):.4f}, divisor=1)", *west]
        side = abstraction_lines("side")
        if side:
            lines += [f"TG {c['side']} (area={self.upstream_area('side'):.4f}, divisor=1)", *side]
        lines.append(f"TG {c['lake']} (area={self.upstream_area('lake'):.4f}, divisor=1)")
        upstream = self.upstream_area("west") + self.upstream_area("side")
        lines.append(f"  SUMTRIB {c['west']}&{c['side']} {self.channel(upstream, 4000)}")
        lines += inflow_lines("lake") + abstraction_lines("lake")
        self.volumes = {}
        for number in range(1, self.reservoirs + 1):
            if self.lake:
                volume = sum(self.grids["lake_depth"][r][c] for r, c in self.lake_cells
                             if self.grids["lake_codes"][r][c] == number) * self.cellsize ** 2 * 0.6
            else:
                volume = self.rng.choice([2e5, 1e6, 5e6])
            self.volumes[number] = volume
            lines.append(f"  SP {number} (file = out/reservoir_{number}.txt , "
                         f"V0 = {volume:.6g} , C0 = 0 )")
        lines.append(f"TG {c['outlet']} (area={self.upstream_area('outlet'):.4f}, divisor=1)")
        lines.append(f"  OL {c['lake']} {self.channel(self.upstream_area('lake'), 5000)}")
        lines += inflow_lines("outlet") + abstraction_lines("outlet")
        return lines

    def rules(self):
        sections = []
        for number, volume in self.volumes.items():
            seasons = self.rng.choice([[], [120, 366], [90, 200, 366]])
            rows = [(0.5, 0), (1, 0.5), (2, 5), (20, 200)]
            lines = [f"{len(rows)} " + " ".join(map(str, seasons))]
            lines += [f"{volume * share:.6g} " + " ".join(
                f"{flow * (1 + 0.1 * k):g}" for k in range(max(1, len(seasons))))
                for share, flow in rows]
            sections.append((f"abstraction_rule_reservoir_{number}", lines))
        for a in self.abstractions:
            if a["mode"].endswith("_with_rule"):
                lines = ["3 180 366", "0.1 0 0", "1 0.2 0.1", "50 1 1"]
                if self.rng.random() < 0.5:
                    lines.append("TargetCap = 5 5")
                sections.append((f"abstraction_rule_abstraction_{a['number']}", lines))
        return sections

    # ------------------------------------------------------------------------------- control file
    def output(self, name, code=None):
        """A grid and its write code"""
        rng = self.rng
        if code is None:
            # Few codes that write a file for each day, so that a run leaves few files.
            code = rng.choice([0, 0, 0, 1, 3, 10, 50, 300, 4, 1000, 2000, 33, 63])
            if rng.random() < 0.03:
                code = rng.choice([2, 5, 40, 80])
        return [f"out/{name}.grd", str(code)]

    def statistics(self, name, code=None):
        if code is None:
            code = self.rng.choice([0, 1001, 2001, 3001, 4024, 5001, 6001, 2003])
        return [f"out/{name}.txt {code}"]

    def result(self, name, state=False, stat=None):
        return self.output(name, 3 if state else None) + self.statistics(name, stat)

    def control_text(self, restart=False, unsplit=False):
        rng = self.rng = random.Random(self.text_seed)
        lines = [f"# a catchment of the family {self.family}", f"$set $step = {self.minutes}", ""]

        def section(name, *content):
            lines.append(f"[{name}]")
            for item in content:
                lines.extend(item if isinstance(item, list) else [str(item)])
            lines.append("")

        first, last = self.period()
        if self.restart and not unsplit:
            dates = self.dates()[self.lead:]
            if restart:
                first = dates[self.first_steps]
            else:
                last = dates[self.first_steps - 1]
        section("model_time", first[3], first[2], first[1], first[0], last[3], last[2], last[1],
                last[0])
        section("output_interval", rng.choice([0, 0, 6]), rng.choice([0, 1]), self.unit,
                1440 if self.hour_zero else 0)
        listed = sorted(rng.sample(sorted(self.code.values()), rng.randint(0, 2)))
        section("output_list", len(listed), *listed)
        section("coordinates", 46.6, 8.2, 15.0, 0)
        if self.regions > 1:
            section("region_transition_distance", rng.choice([500, 2000]))
        section("zone_grid", "in/zones.asc")
        section("elevation_model", "in/elevation.asc")
        section("standard_grids", len(self.standard),
                *[f"{path} {name} {fill}" for path, name, fill in self.standard])
        read = int(restart)
        variable = [("albedo", "albedo", 0.2), ("soil_storage", "soil_storage", 0.8),
                    ("capacity", "available_soil_moisture", 90)]
        if self.lake:
            variable.append(("ponding", "ponding_storage_top", 0))
        section("variable_grids", len(variable), *[
            [f"out/{file}.grd {name} 0 {start}", rng.choice(["3", "13", "53", "303"]), str(read)]
            for file, name, start in variable])
        self.state = [f"out/{file}.grd" for file, _, _ in variable]
        section("meteo_data_count", len(self.names))
        section("meteo_names", *self.names)
        for name in self.names:
            section(name, *self._variable(name))
        section("precipitation_correction", self.correction, 0.5, 1.05, 0.01, 1.2, 0.04)
        self._surface(section, read)
        self._soil(section, read)
        self._river(section)
        self._tables(section)
        section("substance_transport", 0)
        return "\n".join(lines) + "\n"

    def _variable(self, name):
        rng = self.rng
        entry, method = self.weather_files[name], self.methods[name]
        low, high = LIMITS[name]
        stations = entry["stations"]
        if entry["columns"]:
            stations += f" AdditionalColumns={entry['columns']}"
        content = [method, stations]
        if method in (6, 8):
            content.append(entry["gradients"] + (f" AdditionalColumns={entry['columns']}"
                                                 if entry["columns"] else ""))
        content += entry["regressions"]
        ledger = name == "precipitation"
        content += self.output(name) + [1] + self.statistics(name, 2001 if ledger else None)
        anisotropy = (rng.uniform(-80, 80), rng.uniform(0.3, 1)) \
            if self.wide("interpolation", 0.1) else (0, 1)
        content += [9998, rng.choice([1, 2, 2, 3, 0.5]), rng.choice([0, 0.3, 1]),
                    rng.choice([30000, 90000]), f"{anisotropy[0]:.1f}", f"{anisotropy[1]:.2f}",
                    low, low, high, high]
        if name not in self.scenarios:
            return content + [0]
        kind = self.scenarios[name]
        content += [1, kind]
        if kind in (5, 6):
            return content + entry["scenario_grids"]
        rows = rng.randint(1, 3)
        content.append(rows)
        for k in range(rows):
            if kind == 1:
                values = [round(rng.uniform(-2, 3), 2) for _ in range(12)]
            elif kind == 3:
                values = [round(rng.uniform(-10, 10), 1) for _ in range(12)]
            else:
                values = [round(rng.uniform(0.9, 1.1), 3) for _ in range(12)]
            x = self.xll + rng.uniform(0, self.ncols * self.cellsize)
            y = self.yll + rng.uniform(0, self.nrows * self.cellsize)
            content.append(f"{x:.0f} {y:.0f} " + " ".join(map(str, values)))
        return content

    def _surface(self, section, read):
        r, e, s = self.radiation, self.evaporation, self.snow
        rng = self.rng
        section("radiation_correction", r["on"], "$step", r["method"],
                *self.output("corrected_temperature"), r["spread"],
                *self.output("radiation_factor"), *self.output("shadow"), r["interval"],
                r["substeps"])
        section("evapotranspiration", e["on"], "$step", e["method"],
                "0.5 0.6 0.8 1.1 1.2 1.3 1.2 1.1 1.0 0.9 0.7 0.5",
                "0.20 0.20 0.21 0.29 0.29 0.28 0.26 0.25 0.22 0.22 0.20 0.20",
                rng.choice([0.6, 1.0]), *self.result("etp"), *self.result("etr", stat=2001),
                *self.result("evap"), *self.result("evar"),
                *self.result("snow_evaporation", stat=2001), *self.result("eip"),
                *self.statistics("radiation"), "0.23 1.77 -2.28 1.28", "0.072 -0.808 2.112 -0.239",
                "0.8 0.05", rng.choice([0, 2000]),
                "3.3 4.4 6.1 7.9 9.4 10.0 9.9 9.0 7.8 6.0 4.2 3.2", "0.5 0.1")
        snow_grids = ["rain", "snowfall", "snow_days", "snow_age"]
        section("snow_model", s["on"], "$step", s["method"], 1.0, 1.0, 0.0, 0.1, 0.3, 2.8, 1.2,
                0.3, 0.001, 2.0, 4.2, 0.45, 0.88,
                *[line for name in snow_grids for line in self.result(name, state=True)],
                *self.statistics("albedo"), *self.result("snow_outflow"),
                *self.result("snow_melt"), *self.output("snow_solid", 3),
                *self.output("snow_liquid", 3), *self.statistics("snow_storage", 2001),
                *self.output("snow_storage", 3), read)
        self.state += [f"out/{name}.grd" for name in snow_grids] + [
            "out/snow_solid.grd", "out/snow_liquid.grd", "out/snow_storage.grd"]
        if self.glacier:
            section("ice_firn", self.glacier_method, 6.0, 5.0, 3.8, 1.8, 0.0002, 0.0006, 0.0001,
                    0.0003, rng.choice([0, 2]), 15, 5, 0.1, 0.5, 0.1, *self.result("firn_melt"),
                    *self.result("ice_melt"), *self.statistics("glacier_runoff"))
        i = self.interception
        section("interception_model", i["on"], "$step", i["method"], *self.result("throughfall"),
                *self.result("ei"), *self.result("si", state=True, stat=2001), 0.2, read)
        self.state.append("out/si.grd")
        self.state += [f"out/si_Layer_{k + 1}.grd" for k in range(self.layers)]
        if self.lake or rng.random() < 0.2:
            section("lake_model", self.lake_switch, self.lake_method, 0.08, 0.001, read)

    def _soil(self, section, read):
        rng = self.rng
        section("infiltration_model", self.infiltration, "$step",
                *self.result("infiltration_excess"),
                *self.output("saturated"), rng.choice([0, 0.4, 1]))
        state = ["sd", "suz", "sif", "sbia", "nfkia", "ssp"]
        grids = [line for name in state for line in self.output(name, 3)]
        grids += self.output("qd") + self.output("qi")
        stats = [self.statistics(name, 2001 if name in ("qd", "qbb", "runoff", "suz", "sif", "sd")
                                 else None)[0]
                 for name in ("qd", "qi", "qb", "qbb", "runoff", "sb", "suz", "sif", "sd")]
        codes = sorted(self.code.values())
        columns = codes if rng.random() < 0.5 else sorted(rng.sample(codes[:-1], 1)) + [codes[-1]]
        self.soil_columns = columns
        self.k_direct = [rng.choice([0, 2, 8, 24]) for _ in columns]
        self.k_delayed = [rng.choice([100, 300, 1500]) for _ in columns]
        rows = {
            "m": [rng.choice([0.01, 0.03, 0.05]) for _ in columns], "Tkorr": [1e-6] * len(columns),
            "Kkorr": [1] * len(columns), "k_QD": self.k_direct, "SHmax": [30] * len(columns),
            "k_QI": [60] * len(columns), "k_QBB": self.k_delayed, "alpha": [0.02] * len(columns),
            "QBB0": [0.01] * len(columns), "SIF0": [2] * len(columns),
            "SD0": [rng.choice([0.2, 0.9, 1.5]) for _ in columns],
            "Pgrenz": [4] * len(columns), "rk": [0.3] * len(columns),
            "QDsnow": [0.2] * len(columns)}
        section("soil_model", 1, "$step", self.soil_method, *grids, "out/peak_qd.grd", *stats,
                " ".join(map(str, columns)),
                *[" ".join(map(str, values)) + f"  # {key}" for key, values in rows.items()],
                self.soil_read if read else 0, "out/state.txt")
        self.state += [f"out/{name}.grd" for name in state] + ["out/state.txt"]

    def _river(self, section):
        rng = self.rng
        gauges = [f"{code} {k + 1}" for k, code in enumerate(self.gauges)]
        section("routing_model", self.routing, "$step",
                f"1 {rng.choice([3000, 8000])} {rng.choice([30, 60])} {rng.choice([1, 2, 6])}",
                *self.statistics("discharge", rng.choice([2001, 4001, 0])), "in/observed.txt",
                len(gauges), *gauges, min(3, self.steps // 4), *self.network())
        for name, lines in self.rules():
            section(name, *lines)

    def _tables(self, section):
        rng = self.rng
        entries = []
        for k, code in enumerate(self.landuse_codes):
            method = self.cover_methods[k]
            depth = round(rng.uniform(0.3, 1.5), 2)
            # Roots that grow in spring and withdraw in autumn, or keep one depth.
            shape = rng.choice([[1] * 5, [0.4, 0.7, 1, 1, 0.5], [1, 0.6, 0.3, 0.8, 1]])
            depths = [round(max(0.05, depth * share), 2) for share in shape]
            if method == 1:
                entries.append(f"{code} plant{k} 0.2 " + " ".join(str(rng.choice([60, 90, 120]))
                                                                   for _ in range(12))
                               + " 110 150 250 280  1 3 3 2  0.1 0.2 0.2 0.1  0.8 0.9 0.9 0.7  "
                               + " ".join(map(str, depths[:4])))
                continue
            word = ["VariableDayCount", "DynamicPhenology_1", "DynamicPhenology_2",
                    "DynamicPhenology_3"][method - 2]
            days = {2: [15, 110, 150, 250, 350], 3: [15, -110, 150, 250, 350],
                    4: [15, -110, 150, 250, 350], 5: [1, 110, 150, 250, 366]}[method]
            text = [f"{code} plant{k} {{ method = {word};",
                    "  RootDist = 1; TReduWet = 0.95; HReduDry = 3.5;"]
            if rng.random() < 0.5:
                text.append(f"  IntercepCap = {rng.choice([0.1, 0.3])};")
            text.append("  JulDays = " + " ".join(map(str, days)) + ";")
            if method in (3, 4):
                text.append("  F* = 30; DP1_t1_dorm = 60; DP1_T_Bf = 0; JDReset_TStart = 1; "
                            "maxStartJDforDP1 = 150;")
            if method == 5:
                text.append("  DP1_t1_dorm = 60; DP1_T_Bf = 0; JDReset_TStart = 1; "
                            "maxStartJDforDP1 = 150;")
                text.append("  ForcingThreshold = 0 50 150 400 800;")
            if method == 4:
                text.append("  DP2_t0_dorm = 305; DP2_t1_dorm = 50; DP2_T_Bf = 5; DP2_T_Bc = 3.5; "
                            "DP2_Par_a = 100; DP2_Par_b = -0.01;")
            if rng.random() < 0.3:
                text.append("  StartVegetationPeriodForBalance = 2; "
                            "StopVegetationPeriodForBalance = 4;")
            n = len(days)
            text += [f"  Albedo = {' '.join(['0.18'] * n)};", f"  LAI = 1 2 {k + 3} 3 1;",
                     "  VCF = 0.7 0.8 0.9 0.9 0.7;", "  Z0 = 0.05 0.1 0.3 0.2 0.05;",
                     f"  RootDepth = {' '.join(map(str, depths[:n]))};",
                     "  AltDep = 0 0.01 0.01 -0.01 0;", "  rsc = 90 70 50 60 90;"]
            if rng.random() < 0.6:
                text += ["  rs_interception = 20 20 20 20 20;",
                         "  rs_evaporation = 300 300 300 300 300;"]
            entries.append("\n".join(text + ["}"]))
        section("landuse_table", len(entries), *entries)
        section("soil_table", 3, "4 loam 18 40 4e-6 300", "6 clay 22 36 3e-7 450",
                "9 debris 10 32 5e-5 100")
        if self.multilayer:
            covers = []
            top = self.landuse_codes
            for k, code in enumerate(self.cover_codes):
                # The first cover has every layer; the others lack some of those below the top.
                layers = [top[k]] + [top[1 + j] if k == 0 or (k + j) % 2 == 0 else NODATA
                                     for j in range(2, self.layers + 1)]
                covers.append(f"{code} cover{k} {{ Landuse_Layers = {', '.join(map(str, layers))}; "
                              f"k_extinct = 0.4; LAI_scale = 10; }}")
            section("multilayer_landuse", len(covers), *covers)

    def restart_text(self):
        """The control file of the run that goes on from the stored state"""
        return self.control_text(restart=True)

    def unsplit_text(self):
        """The control file of a restart's two runs as one"""
        return self.control_text(unsplit=True)


def rng_days(catchment):
    return 3 + catchment.steps % 5


def draw(rng, family):
    return Catchment(rng, family)
